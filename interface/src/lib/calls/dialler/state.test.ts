import { describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import { DiallerError } from '../request';
import { createDialler, OPEN_EACH_LEAD_KEY } from './state';

function world(opts: { beats?: (Error | null)[]; running?: () => Promise<string | null>; saved?: string | null; failWatch?: string } = {}) {
	const listeners = new Map<string, { next: (d: unknown) => void; fail: (e: Error) => void }>();
	const beats = [...(opts.beats ?? [])];
	const ticks: (() => void)[] = [];
	const stored = new Map<string, string>(opts.saved ? [[OPEN_EACH_LEAD_KEY, opts.saved]] : []);
	const beat = vi.fn(async () => {
		const b = beats.shift();
		if (b) throw b;
	});
	const d = createDialler({
		watch: (path, next, fail) => {
			if (opts.failWatch) {
				fail(new Error(opts.failWatch));
				return () => {};
			}
			listeners.set(path, { next, fail });
			return () => listeners.delete(path);
		},
		beat,
		running: opts.running ?? (async () => null),
		every: (_ms, run) => {
			ticks.push(run);
			return () => ticks.splice(ticks.indexOf(run), 1);
		},
		storage: () => ({ getItem: (k) => stored.get(k) ?? null, setItem: (k, v) => void stored.set(k, v) })
	});
	const write = (path: string, data: unknown) => listeners.get(path)?.next(data);
	const settle = () => new Promise((r) => setTimeout(r, 0));
	return { d, write, listeners, ticks, beat, stored, settle };
}

const session = (status: string, more: Record<string, unknown> = {}) => ({ uid: 'u1', status, queue: ['a', 'b'], ...more });

describe('following a dialler session', () => {
	it('follows the session and its current attempt, asking once per attempt to open its lead', async () => {
		const { d, write, listeners, settle } = world();
		d.follow('s 1', 'your mobile');
		expect(get(d.state)).toMatchObject({ sessionId: 's 1', ringing: 'your mobile' });
		write('dial_sessions/s%201', session('ringing'));
		expect(get(d.state).ringing).toBe('your mobile');
		write('dial_sessions/s%201', session('on_call', { currentAttemptId: 'a1' }));
		expect(get(d.state).ringing).toBe('');
		write('call_attempts/a1', { leadId: 'L1', number: '+447700900123' });
		write('call_attempts/a1', { leadId: 'L1', number: '+447700900123', answeredAt: '2026-01-01T10:00:00Z' });
		expect(d.takeLeadRequest()).toEqual({ attemptId: 'a1', leadId: 'L1' });
		expect(d.takeLeadRequest()).toBeNull();
		write('dial_sessions/s%201', session('wrap_up', { currentAttemptId: null, lastAttemptId: 'a1' }));
		expect(listeners.has('call_attempts/a1')).toBe(true);
		write('dial_sessions/s%201', session('dialling', { currentAttemptId: 'a2' }));
		expect(listeners.has('call_attempts/a1')).toBe(false);
		expect(get(d.state).attempt).toBeNull();
		write('call_attempts/a2', { leadId: '', number: '+447700900999', kind: 'manual' });
		expect(d.takeLeadRequest()).toBeNull();
		write('dial_sessions/s%201', { status: 'ringing' });
		expect(get(d.state).session?.status).toBe('dialling');
		await settle();
	});

	it('beats at once and every 15 s; a gone session reads as ended and the beats stop', async () => {
		const gone = new DiallerError('Gone', 410, '');
		const { d, ticks, beat, settle } = world({ beats: [null, new Error('offline'), null, gone] });
		d.follow('s1', '');
		await settle();
		expect(beat).toHaveBeenCalledTimes(1);
		ticks[0]();
		await settle();
		expect(get(d.state).heartbeatError).toBe('The website did not hear from the app: offline');
		ticks[0]();
		await settle();
		expect(get(d.state).heartbeatError).toBe('');
		ticks[0]();
		await settle();
		expect(get(d.state).session?.status).toBe('ended');
		expect(ticks).toHaveLength(0);
		d.clearEnded();
		expect(get(d.state).sessionId).toBeNull();
	});

	it('an ended session document stops the beats', async () => {
		const { d, write, ticks } = world();
		d.follow('s1', '');
		write('dial_sessions/s1', session('ended', { endedReason: 'line_hung_up' }));
		expect(ticks).toHaveLength(0);
	});

	it('says when the session cannot be followed', () => {
		const { d } = world({ failWatch: 'Not connected to the database yet' });
		d.follow('s1', '');
		expect(get(d.state).followError).toBe('Lost sight of the dialler session: Not connected to the database yet');
	});

	it('resumes a running session once until reset, and reports a failed check', async () => {
		const running = vi.fn(async () => 's9');
		const { d } = world({ running });
		await d.resume();
		await d.resume();
		expect(running).toHaveBeenCalledTimes(1);
		expect(get(d.state).sessionId).toBe('s9');
		d.reset();
		expect(get(d.state).sessionId).toBeNull();
		const failing = world({ running: async () => Promise.reject(new Error('no website')) });
		await failing.d.resume();
		expect(get(failing.d.state).followError).toBe('Could not check for a running dialler session: no website');
	});

	it('keeps the open-each-lead choice; anything but "off" means yes', () => {
		expect(get(world({ saved: 'garbage' }).d.openEachLead)).toBe(true);
		const { d, stored } = world({ saved: 'off' });
		expect(get(d.openEachLead)).toBe(false);
		d.setOpenEachLead(true);
		expect(stored.get(OPEN_EACH_LEAD_KEY)).toBe('on');
	});
});
