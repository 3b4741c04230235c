import { describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import type { Listener, VoiceCall, VoiceDevice } from './device';
import { createVoicePhone } from './phone';

class FakeCall implements VoiceCall {
	listeners = new Map<string, Listener[]>();
	accept = vi.fn(() => this.emit('accept'));
	reject = vi.fn();
	disconnect = vi.fn(() => this.emit('disconnect'));
	mute = vi.fn();
	sendDigits = vi.fn();
	constructor(readonly parameters: { From?: string }) {}
	on(event: string, l: Listener) {
		this.listeners.set(event, [...(this.listeners.get(event) ?? []), l]);
	}
	emit(event: string, ...args: unknown[]) {
		for (const l of this.listeners.get(event) ?? []) (l as (...a: unknown[]) => void)(...args);
	}
}

function world(opts: { makeFails?: Error; sessionRinging?: boolean } = {}) {
	let now = 0;
	const listeners = new Map<string, (...a: unknown[]) => void>();
	const made: { token: string; options: unknown }[] = [];
	const device: VoiceDevice = {
		register: vi.fn(async () => listeners.get('registered')?.()),
		unregister: vi.fn(async () => {}),
		destroy: vi.fn(),
		updateToken: vi.fn(),
		on: (event, l) => void listeners.set(event, l as never)
	};
	const phone = createVoicePhone({
		token: async () => ({ token: 'tok', identity: 'me', expiresAt: '' }),
		maker: async () => (token, options) => {
			if (opts.makeFails) throw opts.makeFails;
			made.push({ token, options });
			return device;
		},
		now: () => now,
		sessionRinging: () => opts.sessionRinging ?? false
	});
	const ring = (from?: string) => {
		const call = new FakeCall(from ? { From: from } : {});
		listeners.get('incoming')?.(call);
		return call;
	};
	return { phone, device, made, ring, emit: (e: string, ...a: unknown[]) => listeners.get(e)?.(...a), at: (ms: number) => (now = ms) };
}

describe('the in-app phone', () => {
	it('registers a device on the Dublin edge with Opus first', async () => {
		const { phone, made } = world();
		await phone.start();
		expect(get(phone.state).status).toBe('ready');
		expect(made[0]).toEqual({ token: 'tok', options: { edge: ['dublin', 'roaming'], closeProtection: false, codecPreferences: ['opus', 'pcmu'] } });
	});

	it('a failed start and a device error read with the service code', async () => {
		const failed = world({ makeFails: Object.assign(new Error('No WebRTC'), { code: 31000 }) });
		await failed.phone.start();
		expect(get(failed.phone.state)).toMatchObject({ status: 'error', error: 'Calls in the app could not start: No WebRTC (Twilio 31000)' });
		const { phone, emit } = world();
		await phone.start();
		emit('error', { message: 'Lost the line', code: 'x' });
		expect(get(phone.state)).toMatchObject({ status: 'ready', error: 'Calls in the app hit a problem: Lost the line' });
	});

	it.each([
		[59_000, 'connecting'],
		[61_000, 'incoming']
	])('a call %i ms after the window opened is %s', async (after, state) => {
		const { phone, ring, at } = world();
		await phone.start();
		phone.openAutoAnswer();
		at(after);
		const call = ring('+447700900123');
		expect(get(phone.state).call?.state).toBe(state === 'connecting' ? 'open' : 'incoming');
		expect(call.accept).toHaveBeenCalledTimes(state === 'connecting' ? 1 : 0);
	});

	it('answers unasked while a dialler session rings the rep', async () => {
		const { phone, ring } = world({ sessionRinging: true });
		await phone.start();
		expect(ring().accept).toHaveBeenCalled();
	});

	it('declines a second call and keeps the first', async () => {
		const { phone, ring } = world();
		await phone.start();
		const first = ring('+447700900001');
		phone.answer();
		const second = ring();
		expect(second.reject).toHaveBeenCalled();
		expect(first.disconnect).not.toHaveBeenCalled();
		expect(get(phone.state)).toMatchObject({
			call: { state: 'open', from: '+447700900001' },
			error: 'A second call came in while you were on one, and was declined: from an unknown number'
		});
		expect(phone.sendDigits('1')).toBe(true);
		phone.hangUp();
		expect(phone.sendDigits('1')).toBe(false);
		expect(get(phone.state).call).toBeNull();
	});
});
