import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { installMockBridge } from '$lib/native/mock-bridge.js';
import { installMockCloud } from '$lib/cloud/mock-cloud.js';
import { authSession, cloudScript, firebaseConfig, PASSWORD } from '$lib/native/mock-replies.js';
import { until } from '$lib/testing/until';
import { startFakeWebsite } from '../../../../e2e/fake-website.mjs';
import { freshSession } from '$lib/testing/fresh-session';

// The first import compiles the whole module graph: done once, outside every case's time limit.
await import('$lib/session');
await import('./requests');

let website: Awaited<ReturnType<typeof startFakeWebsite>>;

beforeAll(async () => (website = await startFakeWebsite()));
afterAll(() => website.close());

beforeEach(() => {
	website.requests.length = 0;
	installMockBridge(window, {
		commands: {
			login: { ok: authSession('sales') },
			get_firebase_config: { ok: firebaseConfig },
			'plugin:app|version': { ok: '1.4.0' }
		},
		http: { 'https://morvelenergy.co.uk': website.origin }
	});
	const cloud = installMockCloud(window, cloudScript(['sales']));
	website.accept = (token: string) => token === cloud.currentIdToken();
});

afterEach(() => {
	vi.useRealTimers();
	delete window.__SOLVARO_CLOUD__;
});

async function signedIn() {
	vi.resetModules();
	const session = await freshSession();
	const requests = await import('./requests');
	await session.login('sales@morvelenergy.co.uk', PASSWORD, 'morvel-direct');
	await until(session.webviewSignedIn, Boolean);
	return requests;
}

const sends = () => website.requests.filter((r) => r.path.endsWith('/sms') || r.path.endsWith('/email'));
const turn = () => new Promise((resolve) => setImmediate(resolve));

/** Waits, on real turns of the event loop, until `n` sends arrived and the sender sleeps on its one timer. */
async function sleepingAfter(n: number) {
	while (sends().length < n || vi.getTimerCount() !== 1) await turn();
}

describe('sending with retry', () => {
	it('goes on after a lost answer and a 409 "already being processed", under one key', async () => {
		const { sendWithRetry } = await signedIn();
		vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
		vi.spyOn(console, 'warn').mockImplementation(() => {});
		website.leads.dropAnswers(1);
		const sent = sendWithRetry('text', 'lead/1', { body: 'Hello' });
		await sleepingAfter(1);
		website.leads.busyAnswers(1);
		await vi.advanceTimersByTimeAsync(1_499);
		expect(sends()).toHaveLength(1);
		await vi.advanceTimersByTimeAsync(1);
		await sleepingAfter(2);
		await vi.advanceTimersByTimeAsync(3_999);
		expect(sends()).toHaveLength(2);
		await vi.advanceTimersByTimeAsync(1);
		await expect(sent).resolves.toEqual({ ok: true, messageId: 'm1' });
		expect(sends().map((r) => r.path)).toEqual(Array(3).fill('/api/solvaro/leads/lead%2F1/sms'));
		expect(new Set(website.leads.keys).size).toBe(1);
		expect(website.leads.keys[0]).toMatch(/^[0-9a-f-]{36}$/);
		expect(website.leads.sent).toHaveLength(1);
		expect(console.warn).toHaveBeenCalledWith('[Leads] text send attempt 1 got no answer:', expect.anything());
	});

	it('gives up after three lost answers with the text, and sends nothing a fourth time', async () => {
		const { sendWithRetry, noReplyText } = await signedIn();
		vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
		vi.spyOn(console, 'warn').mockImplementation(() => {});
		vi.spyOn(console, 'error').mockImplementation(() => {});
		website.leads.sent.length = 0;
		website.leads.dropAnswers(3);
		const sent = sendWithRetry('email', 'l2', { subject: 'Hi', body: 'Hello' });
		const failed = expect(sent).rejects.toThrow(
			"No reply from the server, so the email may or may not have been sent. Check the lead's activity before sending it again."
		);
		await sleepingAfter(1);
		await vi.advanceTimersByTimeAsync(1_500);
		await sleepingAfter(2);
		await vi.advanceTimersByTimeAsync(4_000);
		await failed;
		expect(noReplyText('text')).toContain('so the text may');
		await vi.advanceTimersByTimeAsync(60_000);
		expect(sends()).toHaveLength(3);
		expect(website.leads.sent.filter((s) => s.leadId === 'l2')).toHaveLength(1);
	});

	it('fails at once on a first 409 and on other refusals', async () => {
		const { sendWithRetry } = await signedIn();
		website.leads.busyAnswers(1);
		await expect(sendWithRetry('text', 'l3', { body: 'x' })).rejects.toThrow('Request already being processed');
		website.answer('/api/solvaro/leads/l3/sms', { status: 422, body: { error: 'invalid', message: 'That number cannot take texts' } });
		await expect(sendWithRetry('text', 'l3', { body: 'x' })).rejects.toThrow('That number cannot take texts');
		expect(sends()).toHaveLength(2);
	});
});

describe('lead requests', () => {
	it('updates, adds and lists activities, and reads GoTo calls', async () => {
		const requests = await signedIn();
		await expect(requests.updateLead('a b', { status: 'contacted' })).resolves.toEqual({ updatedAt: '2026-09-16T10:00:00.000Z' });
		expect(website.requests.at(-1)).toMatchObject({ method: 'PATCH', path: '/api/solvaro/leads/a%20b' });
		await requests.addLeadActivity('l1', { type: 'note', text: 'Rang' });
		await expect(requests.leadActivities('l1')).resolves.toEqual([{ type: 'note', text: 'Rang' }]);
		website.leads.gotoCalls.set('l1', [{ id: 'c1', direction: 'outbound', outcome: 'NORMAL', staff: ['Ann'] }]);
		await expect(requests.leadGoToCalls('l1')).resolves.toMatchObject({ calls: [{ id: 'c1', direction: 'outbound', staff: ['Ann'] }] });
		website.answer('/api/solvaro/leads/l1/goto-calls', { status: 502, body: { error: 'GoTo down' } });
		await expect(requests.leadGoToCalls('l1')).rejects.toThrow('GoTo calls could not be loaded (502)');
	});

	it('treats a reply that is no JSON object as a failure', async () => {
		const requests = await signedIn();
		website.answer('/api/solvaro/leads/l1', { status: 200, body: '[1,2]' });
		await expect(requests.updateLead('l1', {})).rejects.toThrow('Request failed: 200');
		website.answer('/api/solvaro/leads/l1/activities', { status: 500, body: 'oops' });
		await expect(requests.leadActivities('l1')).rejects.toThrow('Request failed: 500');
	});

	it('holds a site image as an object address, and gives none on any failure', async () => {
		const requests = await signedIn();
		const image = await requests.leadSiteImage('l1', 'satellite');
		expect(image?.url).toMatch(/^blob:/);
		expect(website.requests.at(-1)?.path).toBe('/api/admin/leads/l1/survey-image?type=satellite');
		image?.release();
		website.answer('/api/admin/leads/l1/survey-image', { status: 404, body: { error: 'No image' } });
		await expect(requests.leadSiteImage('l1', 'streetview')).resolves.toBeNull();
	});
});
