import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import { installMockBridge } from '$lib/native/mock-bridge.js';
import { installMockCloud } from '$lib/cloud/mock-cloud.js';
import { authSession, cloudScript, firebaseConfig, PASSWORD } from '$lib/native/mock-replies.js';
import { until } from '$lib/testing/until';
import { startFakeWebsite } from '../../../../e2e/fake-website.mjs';
import { salesRoutes, salesRow } from '../../../../e2e/fake-website-sales.mjs';
import { freshSession } from '$lib/testing/fresh-session';

await import('$lib/session');
await import('./live');

let website: Awaited<ReturnType<typeof startFakeWebsite>>;

beforeAll(async () => (website = await startFakeWebsite()));
afterAll(() => website.close());

beforeEach(() => {
	website.requests.length = 0;
	website.sales = salesRoutes();
	website.sales.seed(3);
	installMockBridge(window, {
		commands: {
			login: { ok: authSession('admin') },
			get_firebase_config: { ok: firebaseConfig },
			'plugin:app|version': { ok: '1.4.0' }
		},
		http: { 'https://morvelenergy.co.uk': website.origin, 'https://storage.googleapis.com': website.origin }
	});
	const cloud = installMockCloud(window, cloudScript(['admin']));
	website.accept = (token: string) => token === cloud.currentIdToken();
});

const V2 = '/api/solvaro/v2/';
const waits: number[] = [];

async function signedIn() {
	vi.resetModules();
	const session = await freshSession();
	const { LiveSalesBackend, defaultTransport } = await import('./live');
	const { salesScreensState } = await import('./state');
	await session.login('admin@morvelenergy.co.uk', PASSWORD, 'morvel-direct');
	await until(session.webviewSignedIn, Boolean);
	waits.length = 0;
	let n = 0;
	const live = new LiveSalesBackend({
		...defaultTransport(),
		sleep: async (ms) => void waits.push(ms),
		newKey: () => `key-${++n}`
	});
	return { live, salesScreensState };
}

const sent = (pathStart: string) => website.requests.filter((r) => r.path.startsWith(pathStart));

describe('reading people', () => {
	it('reads 250 wanted rows as pages of 100, 100 and 50 and keeps the first counts', async () => {
		const { live } = await signedIn();
		website.sales.seed(300);
		const page = await live.people({ limit: 250, owner: 'mine' });
		expect(sent(`${V2}people?`).map((r) => r.path)).toEqual([
			`${V2}people?limit=100&owner=mine`,
			`${V2}people?cursor=100&limit=100&owner=mine`,
			`${V2}people?cursor=200&limit=50&owner=mine`
		]);
		expect(page.rows).toHaveLength(250);
		expect(page.rows[249].personKey).toBe('m:07700900250');
		expect(page).toMatchObject({ nextCursor: '250', counts: { new: 300 } });
	});

	it('drops rows without a key, and stops at a cursor that comes round again', async () => {
		const { live } = await signedIn();
		const rows = [salesRow(1), { name: 'No key' }, 'junk', salesRow(2)];
		website.answer(`${V2}people`, { body: { rows, nextCursor: 'c1', counts: { new: 2 } } }, { body: { rows: [salesRow(3)], nextCursor: 'c1' } });
		const page = await live.people({ limit: 500 });
		expect(page.rows.map((r) => r.personKey)).toEqual(['m:07700900001', 'm:07700900002', 'm:07700900003']);
		expect(sent(`${V2}people`)).toHaveLength(2);
	});

	it('sends a key with a slash and an @ as one encoded segment that arrives whole', async () => {
		const { live } = await signedIn();
		website.sales.people.push(salesRow(9, { personKey: 'e:a/b@x.io' }));
		const person = await live.person('e:a/b@x.io');
		expect(person.personKey).toBe('e:a/b@x.io');
		expect(sent(`${V2}people/`)[0].path).toBe(`${V2}people/e%3Aa%2Fb%40x.io`);
		expect(sent(`${V2}people/`)[0].body).toBe('');
	});

	it('asks for "mine" when "everyone" is refused with 400', async () => {
		const { live } = await signedIn();
		website.answer(`${V2}needs-you`, { status: 400, body: { error: 'invalid', message: 'No' } }, { body: { groups: [] } });
		await expect(live.needsYou('everyone')).resolves.toEqual({ groups: [] });
		expect(sent(`${V2}needs-you`).map((r) => r.path)).toEqual([`${V2}needs-you?view=everyone`, `${V2}needs-you?view=mine`]);
	});
});

describe('failed answers', () => {
	// [path asked, status, body, code, message, serverCode, screens state after]
	const cases: [string, number, unknown, string, string, string, string][] = [
		[
			'/api/solvaro/dialler/policy',
			403,
			{ code: 'sip_unavailable', error: 'no' },
			'forbidden',
			'Desk phones are not set up on the company line yet. Choose another phone in Settings › Dialler phone.',
			'sip_unavailable',
			'unknown'
		],
		[
			'/api/solvaro/dialler/policy',
			409,
			{ code: 'chosen_list_unavailable' },
			'chosen_list_unavailable',
			"The website isn't calling chosen lists yet (its sales model isn't live), so nothing was rung.",
			'chosen_list_unavailable',
			'unknown'
		],
		['/api/solvaro/dialler/policy', 500, { error: 'Dialler down' }, 'server', 'Dialler down', '', 'unknown'],
		[`${V2}people/p1/events/e1/email`, 503, null, 'email_unavailable', "Email reading isn't set up yet", '', 'unknown'],
		[`${V2}people/p1/events/e1/email`, 404, 'Not Found', 'email_unavailable', "Email reading isn't set up yet", '', 'unknown'],
		[`${V2}people/p1/files`, 404, null, 'files_unavailable', "Files on a person aren't on the website yet", '', 'unknown'],
		[`${V2}people/p1/files`, 404, { error: 'not_found', message: 'Nobody with that key' }, 'not_found', 'Nobody with that key', '', 'unknown'],
		[`${V2}calls`, 404, null, 'not_deployed', "The call log isn't on the website yet", '', 'unknown'],
		[`${V2}reps`, 503, { error: 'forbidden' }, 'switched_off', "The new sales screens aren't switched on yet on the website", '', 'off'],
		[`${V2}appointment-requests`, 409, { error: 'invalid', handledBy: 'Priya' }, 'already_handled', 'Already handled by Priya', '', 'unknown'],
		[`${V2}appointment-requests`, 409, {}, 'already_handled', 'Already handled by someone else', '', 'unknown'],
		[
			`${V2}people/p1/messages`,
			409,
			{ error: 'recently_contacted', message: 'Sam contacted them a few minutes ago', by: 'Sam', at: 3, reason: 'fresh' },
			'recently_contacted',
			'Sam contacted them a few minutes ago',
			'fresh',
			'unknown'
		],
		[`${V2}surveys`, 404, null, 'handover_unavailable', "Handing over isn't on the website yet", '', 'unknown'],
		[`${V2}search`, 404, null, 'not_deployed', "The new sales screens aren't switched on yet on the website", '', 'off'],
		[`${V2}changes`, 404, null, 'not_deployed', "The new sales screens aren't switched on yet on the website", '', 'unknown'],
		[`${V2}reps`, 401, { message: 'Who are you?' }, 'unauthorised', 'Who are you?', '', 'unknown'],
		[`${V2}reps`, 500, '<html>', 'server', 'The website answered 500', '', 'unknown']
	];

	it.each(cases)('%s answering %i %j', async (path, status, body, code, message, serverCode, state) => {
		const { live, salesScreensState } = await signedIn();
		// A 401 is asked again once with a fresh token.
		website.answer(path, ...Array(status === 401 ? 2 : 1).fill({ status, body }));
		const call: Record<string, () => Promise<unknown>> = {
			'/api/solvaro/dialler/policy': () => live.callingRules(),
			[`${V2}people/p1/events/e1/email`]: () => live.emailBody('p1', 'e1'),
			[`${V2}people/p1/files`]: () => live.files('p1'),
			[`${V2}calls`]: () => live.calls({}),
			[`${V2}reps`]: () => live.reps(),
			[`${V2}appointment-requests`]: () => live.appointmentRequests('pending'),
			[`${V2}people/p1/messages`]: () => live.sendMessage('p1', { channel: 'sms', body: 'Hi' }),
			[`${V2}surveys`]: () => live.surveys(),
			[`${V2}search`]: () => live.search('x'),
			[`${V2}changes`]: () => live.changes('2026-01-01T00:00:00Z')
		};
		const failure = await call[path]().catch((e) => e);
		expect(failure).toMatchObject({ name: 'SalesApiFailure', code, message, serverCode, status });
		expect(get(salesScreensState)).toBe(state);
	});

	it('switches the screens off on a 503 and on again with the next success', async () => {
		const { live, salesScreensState } = await signedIn();
		website.answer(`${V2}reps`, { status: 503 });
		await expect(live.reps()).rejects.toMatchObject({ code: 'switched_off' });
		expect(get(salesScreensState)).toBe('off');
		website.answer(`${V2}reps`, { body: { reps: [{ uid: 'rep-ann', name: 'Ann' }] } });
		await expect(live.reps()).resolves.toMatchObject({ reps: [{ uid: 'rep-ann' }] });
		expect(get(salesScreensState)).toBe('on');
	});

	it('reads a calling policy, and refuses one without its policy object', async () => {
		const { live } = await signedIn();
		const policy = { days: [1, 2], startMinute: 540, endMinute: 1080, retryGapHours: 24, attemptCap: 4, ringSeconds: 25 };
		website.answer('/api/solvaro/dialler/policy', { body: { hours: 'Mon–Tue 09:00–18:00', policy } }, { body: { hours: 'x' } });
		await expect(live.callingRules()).resolves.toEqual({
			days: [1, 2],
			startMinute: 540,
			endMinute: 1080,
			retryGapHours: 24,
			attemptCap: 4,
			hours: 'Mon–Tue 09:00–18:00'
		});
		await expect(live.callingRules()).rejects.toMatchObject({ code: 'server', message: 'The calling rules could not be read' });
	});
});

describe('sending', () => {
	it('turns a time-out, removed access and an unreachable site into their failures', async () => {
		const { LiveSalesBackend, defaultTransport } = await import('./live');
		const { ApiTimeoutError, AccessRemovedError } = await import('$lib/website/errors');
		const throwing = (error: unknown) => new LiveSalesBackend({ ...defaultTransport(), fetch: () => Promise.reject(error) });
		await expect(throwing(new ApiTimeoutError('x', 20_000)).reps()).rejects.toMatchObject({ code: 'timeout', message: 'No reply from the server after 20s' });
		await expect(throwing(new AccessRemovedError()).reps()).rejects.toMatchObject({ code: 'forbidden', status: 401 });
		await expect(throwing(new TypeError('connection refused')).reps()).rejects.toMatchObject({
			code: 'network',
			message: "The website couldn't be reached: connection refused"
		});
	});

	it("puts an idempotency key on keyed writes only, the caller's when given, and a repeat gets the first answer", async () => {
		const { live } = await signedIn();
		const key = 'm:07700900001';
		const first = await live.setStage(key, { stage: 'won' }, { idempotencyKey: 'mine-1' });
		const again = await live.setStage(key, { stage: 'lost' }, { idempotencyKey: 'mine-1' });
		await live.recordOutcome(key, { outcome: 'no_answer' });
		await live.sendMessage(key, { channel: 'note', body: 'Hi' });
		const writes = website.requests.filter((r) => r.method === 'POST');
		expect(writes.map((r) => r.headers['idempotency-key'])).toEqual(['mine-1', 'mine-1', 'key-1', undefined]);
		expect(writes.every((r) => r.headers['content-type'] === 'application/json')).toBe(true);
		expect(again).toEqual(first);
		expect(website.sales.writes.map((w) => w.action)).toEqual(['stage', 'outcome', 'messages']);
	});
});

describe('calling', () => {
	it('refuses 201 people before asking anything, and nobody at all', async () => {
		const { live } = await signedIn();
		const ids = Array.from({ length: 201 }, (_, i) => `lead-${i}`);
		await expect(live.startCalling(ids, true)).rejects.toMatchObject({ code: 'invalid', message: 'A session calls at most 200 people; pick fewer' });
		await expect(live.startCalling([], true)).rejects.toMatchObject({ message: 'Pick someone to call' });
		expect(website.requests).toHaveLength(0);
	});

	it('starts nothing when the queue would ring a lead that was not chosen', async () => {
		const { live } = await signedIn();
		website.sales.queueExtra = ['lead-99'];
		await expect(live.startCalling(['lead-1'], false)).rejects.toMatchObject({
			code: 'server',
			message: "The website's dialler doesn't take a chosen list yet, so nothing was started (it would have rung other leads)"
		});
		expect(website.sales.sessions).toHaveLength(0);
		website.sales.queueExtra = [];
		await expect(live.startCalling(['lead-1', 'lead-2'], true)).resolves.toEqual({ sessionId: 'session-1', ringing: 'Person 1', queued: 2, simulated: false });
		expect(website.sales.sessions).toEqual([{ leadIds: ['lead-1', 'lead-2'], autoNext: true }]);
	});

	it('names the first hold when nobody can be called, and previews in batches of 200', async () => {
		const { live } = await signedIn();
		website.answer('/api/solvaro/dialler/queue', { body: { leads: [{ id: 7 }], held: [{ leadId: 'lead-1', reason: 'Outside Calling Hours' }] } });
		await expect(live.startCalling(['lead-1'], false)).rejects.toMatchObject({ message: 'None of them can be called right now (outside calling hours)' });
		const ids = Array.from({ length: 450 }, (_, i) => `lead-${i}`);
		const preview = await live.previewCalling(ids);
		expect(preview.callable).toEqual(ids);
		expect(
			sent('/api/solvaro/dialler/queue')
				.slice(1)
				.map((r) => JSON.parse(r.body).leadIds.length)
		).toEqual([200, 200, 50]);
	});
});

describe('uploading a file', () => {
	const description = { kind: 'plan', name: 'Plan.pdf', contentType: 'application/pdf', size: 4 };
	const bytes = new Uint8Array([37, 80, 68, 70]);

	it('describes it, PUTs the bytes without the bearer, then completes it', async () => {
		const { live } = await signedIn();
		website.sales.uploadHeaders = { 'Content-Type': 'application/pdf', 'x-goog-meta-n': 7, 'x-goog-meta-who': 'admin' };
		const progress: [number, number][] = [];
		const file = await live.uploadFile('m:07700900001', description, bytes, (a, b) => progress.push([a, b]));
		expect(file).toMatchObject({ name: 'Plan.pdf', contentType: 'application/pdf' });
		expect(progress).toEqual([
			[0, 4],
			[4, 4]
		]);
		const [upload] = website.sales.uploads;
		expect([...upload.bytes]).toEqual([...bytes]);
		expect(upload.headers).toMatchObject({ 'content-type': 'application/pdf', 'x-goog-meta-who': 'admin' });
		expect(upload.headers).not.toHaveProperty('authorization');
		expect(upload.headers).not.toHaveProperty('x-goog-meta-n');
	});

	it('waits twice on a completion that answers 409, then fails with the third 409', async () => {
		const { live } = await signedIn();
		website.sales.busyCompletions = 3;
		await expect(live.uploadFile('m:07700900001', description, bytes)).rejects.toMatchObject({ status: 409, message: 'Upload not finished yet' });
		expect(waits).toEqual([500, 1_500]);
		expect(website.sales.completions).toBe(3);
		website.sales.busyCompletions = 2;
		await expect(live.uploadFile('m:07700900001', description, bytes)).resolves.toMatchObject({ name: 'Plan.pdf' });
	});

	it('refuses a plain-http upload address before any byte leaves, and a 422 completion', async () => {
		const { live } = await signedIn();
		website.sales.uploadOrigin = 'http://storage.googleapis.com';
		await expect(live.uploadFile('m:07700900001', description, bytes)).rejects.toMatchObject({ message: "The website's upload link isn't a secure address" });
		expect(website.sales.uploads).toHaveLength(0);
		website.sales.uploadOrigin = 'https://storage.googleapis.com';
		website.answer(`${V2}people/m%3A07700900001/files/file-x/complete`, { status: 422 });
		website.answer(`${V2}people/m%3A07700900001/files`, { body: { fileId: 'file-x', uploadUrl: 'https://storage.googleapis.com/bucket/person-files/file-x' } });
		await expect(live.uploadFile('m:07700900001', description, bytes)).rejects.toMatchObject({ code: 'invalid', message: "That file didn't match its type" });
	});
});
