import { describe, expect, it } from 'vitest';
import { callError, invitationText, minutesLeft, readGrant, readStartedCall, readStoredCall, storedCallKey } from './client';

const grant = { callId: 'c1', role: 'staff', peerToken: 't', otherPresent: false, cursor: 0, expiresAtMs: 10, otherName: '' };

describe('call service answers', () => {
	it.each([
		[409, { error: 'full', message: 'Open elsewhere' }, 'full', 'Open elsewhere'],
		[401, {}, 'unauthorized', 'Request refused (401)'],
		[429, null, 'limited', 'Request refused (429)'],
		[503, { error: 'nonsense' }, 'unavailable', 'Request refused (503)'],
		[418, {}, 'bad_request', 'Request refused (418)']
	])('%i %j is %s', (status, body, code, message) => {
		expect(callError(status, body)).toMatchObject({ code, message, status });
	});

	it('refuses a grant or start answer missing a field as a 502 it did not understand', () => {
		expect(readGrant(grant).callId).toBe('c1');
		expect(() => readGrant({ ...grant, cursor: '0' })).toThrow("The server's answer was not understood (grant)");
		expect(() => readStartedCall(grant)).toThrow(
			expect.objectContaining({ code: 'unavailable', status: 502, message: "The server's answer was not understood (start)" })
		);
	});
});

describe('stored calls and the invitation', () => {
	const storage = () => {
		const m = new Map<string, string>();
		return { getItem: (k: string) => m.get(k) ?? null, setItem: (k: string, v: string) => void m.set(k, v), removeItem: (k: string) => void m.delete(k), m };
	};
	it('keeps a valid call and removes an expired or unreadable one', () => {
		const s = storage();
		const call = { callId: 'c1', joinUrl: 'https://acme.test/j/x', code: '123456', joinExpiresAtMs: 50, expiresAtMs: 100 };
		s.setItem(storedCallKey('L1'), JSON.stringify(call));
		expect(readStoredCall(s, 'L1', 99)).toEqual(call);
		expect(readStoredCall(s, 'L1', 100)).toBeNull();
		expect(s.m.has(storedCallKey('L1'))).toBe(false);
		s.setItem(storedCallKey('L2'), '{not json');
		expect(readStoredCall(s, 'L2', 0)).toBeNull();
		expect(s.m.size).toBe(0);
	});

	it('counts whole minutes up and words the invitation', () => {
		expect([minutesLeft(61_000, 0), minutesLeft(1, 0), minutesLeft(0, 0)]).toEqual([2, 1, 0]);
		expect(invitationText('Acme', 'https://acme.test/j/x', '123456', 1)).toBe(
			"Here's the link for your video call with Acme: https://acme.test/j/x\nIt opens in your phone's browser, with nothing to install.\nOr go to acme.test/call and enter 123456.\nIt works for the next 1 minute."
		);
		expect(invitationText('Acme', 'not a link', '1', 5)).not.toContain('/call');
	});
});
