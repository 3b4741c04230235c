import { describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import { SalesApiFailure } from '$lib/sales-data/api/failure';
import type { SalesBackend } from '$lib/sales-data/api/types';
import { BUSY_TEXT, createCallBar, type CallTarget } from './call-bar';

const ann: CallTarget = { personKey: 'p-ann', name: 'Ann', number: '+447700900001' };
const bob: CallTarget = { personKey: 'p-bob', name: 'Bob', number: '+447700900002' };
const cat: CallTarget = { personKey: 'p-cat', name: 'Cat', number: '+447700900003' };

function world(opts: { placeFails?: Error[]; stepLeft?: boolean; recordFails?: boolean } = {}) {
	let now = 1_000_000;
	const failures = [...(opts.placeFails ?? [])];
	const change = (nextStep: unknown) => ({ sales: { nextStep }, view: {}, owner: null });
	const api = {
		placeCall: vi.fn(async () => {
			const f = failures.shift();
			if (f) throw f;
			return { callId: 'c1', ringing: 'your mobile', simulated: false };
		}),
		recordOutcome: vi.fn(async (_key: string, _body: unknown, _o?: unknown) => {
			if (opts.recordFails) throw new Error('offline');
			return change(opts.stepLeft ? { at: 'x' } : null);
		}),
		setNextStep: vi.fn(async () => change(null))
	};
	const announce = vi.fn();
	let keys = 0;
	const bar = createCallBar({ api: () => api as unknown as SalesBackend, now: () => now, newKey: () => `k${++keys}`, announce });
	return { bar, api, announce, tick: (ms: number) => (now += ms) };
}

describe('the sales call bar', () => {
	it('writes up a spoken call with its talk time, then calls the next of the list', async () => {
		const { bar, api, announce, tick } = world();
		await bar.callList([ann, bob, cat]);
		expect(get(bar.state)).toMatchObject({ phase: 'on_call', target: ann, position: 1, queueSize: 3, ringing: 'your mobile' });
		tick(95_400);
		bar.hangUp();
		bar.chooseOutcome('spoke');
		await bar.save({ at: '2026-01-15T10:00:00.000Z', how: 'call', agreed: true }, '  wants a quote ');
		expect(api.recordOutcome).toHaveBeenCalledWith(
			'p-ann',
			{ outcome: 'spoke', callId: 'c1', talkSec: 95, note: 'wants a quote', nextStep: { at: '2026-01-15T10:00:00.000Z', how: 'call', agreed: true } },
			{ idempotencyKey: 'k1' }
		);
		expect(api.setNextStep).not.toHaveBeenCalled();
		expect(announce).toHaveBeenCalledWith('p-ann', expect.anything());
		expect(get(bar.state)).toMatchObject({ phase: 'on_call', target: bob, position: 2, queueSize: 3 });
	});

	it('sends no talk time for a missed call, and clears a step the enquiry kept', async () => {
		const { bar, api } = world({ stepLeft: true });
		await bar.place(ann);
		bar.hangUp();
		bar.chooseOutcome('no_answer');
		await bar.save(null, '');
		expect(api.recordOutcome.mock.calls[0][1]).toEqual({ outcome: 'no_answer', callId: 'c1' });
		expect(api.setNextStep).toHaveBeenCalledWith('p-ann', null, { idempotencyKey: 'k1-clear' });
		expect(get(bar.state).phase).toBe('idle');
	});

	it('refuses a second call while the first is to be written up, leaving the first untouched', async () => {
		const { bar, api } = world();
		await bar.place(ann);
		bar.hangUp();
		bar.chooseOutcome('busy');
		const before = get(bar.state);
		expect(await bar.place(bob)).toBe(false);
		expect(bar.askToCall(bob)).toBe(false);
		expect(get(bar.state)).toEqual({ ...before, error: BUSY_TEXT });
		expect(get(bar.pending)).toBeNull();
		expect(api.placeCall).toHaveBeenCalledTimes(1);
	});

	it('keeps an unlinked call and its list, and places the same call once linked', async () => {
		const unlinked = new SalesApiFailure('Link your phone', 'server', 409, null, 'call_phone_unverified');
		const { bar, api } = world({ placeFails: [unlinked] });
		await bar.callList([ann, bob, cat]);
		expect(get(bar.state)).toMatchObject({ phase: 'idle', error: '', linkFor: { target: ann, queue: [bob, cat] } });
		await bar.retryAfterLink();
		expect(api.placeCall).toHaveBeenLastCalledWith('p-ann', '+447700900001');
		expect(get(bar.state)).toMatchObject({ phase: 'on_call', target: ann, queue: [bob, cat], position: 1, queueSize: 3, linkFor: null });
	});

	it('says why a call failed, and why a write-up was not saved', async () => {
		const { bar } = world({ placeFails: [new Error('No line')], recordFails: true });
		await bar.place(ann);
		expect(get(bar.state)).toMatchObject({ phase: 'idle', error: "The call couldn't be placed: No line" });
		await bar.place(ann);
		bar.hangUp();
		bar.chooseOutcome('spoke');
		expect(await bar.save(null, '')).toBe(false);
		expect(get(bar.state)).toMatchObject({ phase: 'outcome', error: 'Not saved: offline', outcome: 'spoke' });
	});

	it('confirms a pending call, stops a list where it stands, and dismisses only before the call is up', async () => {
		const { bar } = world();
		bar.askToCall(ann);
		expect(get(bar.pending)).toEqual(ann);
		await bar.confirm();
		expect(get(bar.pending)).toBeNull();
		bar.dismiss();
		expect(get(bar.state).phase).toBe('on_call');
		bar.hangUp();
		bar.chooseOutcome('spoke');
		await bar.save(null, '');
		await bar.callList([ann, bob, cat]);
		bar.stopList();
		expect(get(bar.state)).toMatchObject({ queue: [], queueSize: 1 });
	});
});
