import { afterEach, describe, expect, it } from 'vitest';
import { WEBSITE_BASE } from '$lib/website/client';
import { bridgeCall, dial, heartbeat, writeUp } from './dialler/client';
import { fetchPolicy } from './dialler/policy';
import { DiallerError, useFetcher } from './request';
import { callLead, CallPhoneUnverifiedError, voiceToken } from './phone/settings';

interface Sent {
	method: string;
	path: string;
	key: string | null;
	body: unknown;
}

function answering(status: number, body: unknown) {
	const sent: Sent[] = [];
	useFetcher(async (url, init) => {
		const headers = new Headers(init.headers);
		sent.push({
			method: init.method ?? 'GET',
			path: url.slice(WEBSITE_BASE.length),
			key: headers.get('Idempotency-Key'),
			body: typeof init.body === 'string' ? JSON.parse(init.body) : init.body
		});
		return new Response(body === undefined ? '' : JSON.stringify(body), { status });
	});
	return sent;
}

afterEach(() => useFetcher(null));

describe('calling requests', () => {
	it('keys the writes that need it and encodes ids', async () => {
		const sent = answering(200, { attemptId: 'a9', leadId: null, ringing: 'your mobile' });
		expect(await dial('s/1?x', { number: '+447700900123' })).toEqual({ attemptId: 'a9', leadId: null });
		expect(await bridgeCall('+447700900123')).toBe('your mobile');
		await heartbeat('s 2');
		expect(sent.map((s) => [s.method, s.path, !!s.key])).toEqual([
			['POST', '/api/solvaro/dialler/sessions/s%2F1%3Fx/dial', true],
			['POST', '/api/solvaro/calls', true],
			['POST', '/api/solvaro/dialler/sessions/s%202/heartbeat', false]
		]);
		expect(sent[1].body).toEqual({ number: '+447700900123' });
		expect(sent[0].key).not.toBe(sent[1].key);
	});

	it('sends a call-back time only with a call back, and reads what the website did next', async () => {
		const sent = answering(200, { leadStatus: 'no_answer', next: { kind: 'refused', error: 'Outside hours', code: 'outside_hours' } });
		const done = await writeUp('a1', { disposition: 'no_answer', notes: 'x', callBackAt: '2026-01-15T10:00:00.000Z', next: true });
		expect(sent[0].body).toEqual({ disposition: 'no_answer', notes: 'x', next: true });
		expect(done.next).toEqual({ kind: 'refused', error: 'Outside hours', code: 'outside_hours' });
		await writeUp('a1', { disposition: 'call_back', notes: '', callBackAt: '2026-01-15T10:00:00.000Z', next: false });
		expect(sent[1].body).toMatchObject({ callBackAt: '2026-01-15T10:00:00.000Z' });
	});

	it.each([
		[409, { code: 'sip_unavailable', error: 'nope' }, 'Desk phones are not set up on the company line yet. Choose another phone in Settings › Dialler phone.'],
		[400, { code: 'other', message: 'The queue is empty' }, 'The queue is empty'],
		[502, undefined, 'Request failed: 502']
	])('a %i answer fails with the right words', async (status, body, message) => {
		answering(status, body);
		const error = await heartbeat('s1').catch((e) => e);
		expect(error).toBeInstanceOf(DiallerError);
		expect(error).toMatchObject({ name: 'DiallerError', status, message });
	});

	it('a lead call refused for an unlinked phone says to link it', async () => {
		answering(409, { code: 'call_phone_unverified' });
		const error = await callLead('L1').catch((e) => e);
		expect(error).toBeInstanceOf(CallPhoneUnverifiedError);
		expect(error.message).toBe('Link your phone first');
	});

	it.each([
		['a policy answer without policy', () => fetchPolicy(), { hours: 'x' }, 'The calling policy could not be read'],
		['an empty calling token', () => voiceToken(), { token: '', identity: 'me' }, 'The website sent no calling token']
	])('%s is refused', async (_, call, body, message) => {
		answering(200, body);
		await expect(call()).rejects.toThrow(message);
	});
});
