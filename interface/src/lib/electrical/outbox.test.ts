import 'fake-indexeddb/auto';
import { Blob as NodeBlob } from 'node:buffer';
import { describe, expect, it } from 'vitest';
import { ApiTimeoutError } from '$lib/website/errors';
import { testResultsClient, TestResultsError, type Fetcher } from './client';
import { deviceDrafts } from './drafts';
import { runOutbox } from './outbox';
import { photoStore } from './photo-store';
import { readValues } from './values';

const reply = (status: number, body: unknown) => new Response(body === undefined ? null : JSON.stringify(body), { status });
const record = { id: 'r1', kind: 'napit-eic', status: 'draft', revision: 3, values: {}, check: {}, canEdit: true };

describe('test-results client', () => {
	const failing =
		(error: unknown): Fetcher =>
		async () => {
			throw error;
		};
	const answering =
		(status: number, body?: unknown): Fetcher =>
		async () =>
			reply(status, body);

	it.each<[string, Fetcher, (c: ReturnType<typeof testResultsClient>) => Promise<unknown>, string, string]>([
		['no signal', failing(new TypeError('fetch failed')), (c) => c.open('r1'), 'offline', 'No signal: it will send when there is'],
		['time-out', failing(new ApiTimeoutError('u', 20_000)), (c) => c.open('r1'), 'offline', 'The website took too long to answer'],
		[
			'not signed in',
			failing(new Error('Not signed in. Sign out and back in, then try again.')),
			(c) => c.open('r1'),
			'refused',
			'Not signed in. Sign out and back in, then try again.'
		],
		['403', answering(403), (c) => c.list(false), 'refused', 'Your account cannot open these test results'],
		['409', answering(409), (c) => c.save('r1', readValues({}), 3), 'stale', 'A newer copy was saved elsewhere'],
		['423', answering(423), (c) => c.submit('r1', 3, ''), 'locked', 'Submitted: ask the office to reopen it'],
		['list 500', answering(500), (c) => c.list(true), 'server', 'The website could not list the test results'],
		[
			'unknown kind',
			answering(200, { items: [{ ...record, kind: 'napit-eicr' }] }),
			(c) => c.list(true),
			'server',
			'The website sent a list the app cannot read'
		],
		[
			'unknown status',
			answering(200, { items: [{ ...record, status: 'done' }] }),
			(c) => c.list(true),
			'server',
			'The website sent a list the app cannot read'
		],
		['open 404', answering(404), (c) => c.open('r1'), 'refused', 'This request is not one of yours'],
		['open 500', answering(500), (c) => c.open('r1'), 'server', 'The website could not open the form'],
		['no revision', answering(200, { ...record, revision: undefined }), (c) => c.open('r1'), 'server', 'The website sent a form the app cannot read'],
		['no check', answering(200, { ...record, check: undefined }), (c) => c.open('r1'), 'server', 'The website sent a form the app cannot read'],
		['save without revision', answering(200, {}), (c) => c.save('r1', readValues({}), 3), 'server', 'The website could not save the form'],
		['photo without id', answering(200, { revision: 4 }), (c) => c.addPhoto('r1', 'b1', new Blob(['x'])), 'server', 'The website could not store the photo'],
		[
			'fault note',
			answering(422, { error: 'fault_note_required', check: { errors: 1 } }),
			(c) => c.submit('r1', 3, ''),
			'incomplete',
			'A reading is outside its limit: say what you found before submitting'
		],
		['incomplete', answering(422, { error: 'missing' }), (c) => c.submit('r1', 3, ''), 'incomplete', 'Some readings or photos are still missing'],
		['submit 500', answering(500), (c) => c.submit('r1', 3, ''), 'server', 'The website could not submit the form'],
		['reopen 500', answering(500), (c) => c.reopen('r1', 'Zs'), 'server', 'The website could not reopen the form']
	])('%s', async (_, fetcher, call, kind, message) => {
		const error = (await call(testResultsClient(fetcher)).catch((e) => e)) as TestResultsError;
		expect(error).toBeInstanceOf(TestResultsError);
		expect([error.kind, error.message]).toEqual([kind, message]);
	});

	it('sends the photo as raw bytes with its type, and JSON saves with their revision', async () => {
		const seen: { url: string; init: RequestInit }[] = [];
		const client = testResultsClient(async (url, init = {}) => {
			seen.push({ url, init });
			return reply(200, url.includes('/photos') ? { photo: { id: 'p9' }, revision: 5 } : { revision: 4 });
		});
		expect(await client.save('r/1', readValues({ testDate: '2025-06-10' }), 3)).toBe(4);
		expect(await client.addPhoto('r/1', 'b 1', new Blob([new Uint8Array([1, 2, 3])], { type: 'image/png' }))).toEqual({ photoId: 'p9', revision: 5 });
		expect(await client.addPhoto('r/1', 'b1', new Blob([new Uint8Array([7])]))).toMatchObject({ photoId: 'p9' });
		expect(seen[0].url).toMatch(/\/api\/solvaro\/test-results\/r%2F1$/);
		expect(JSON.parse(seen[0].init.body as string)).toMatchObject({ revision: 3, values: { testDate: '2025-06-10' } });
		expect(seen[1].url).toMatch(/\/test-results\/r%2F1\/photos\?board=b%201$/);
		expect([...(seen[1].init.body as Uint8Array)]).toEqual([1, 2, 3]);
		expect(seen[1].init.headers).toEqual({ 'Content-Type': 'image/png' });
		expect(seen[2].init.headers).toEqual({ 'Content-Type': 'image/jpeg' });
	});
});

describe('device drafts', () => {
	it('ignores a stored draft that is not JSON or not a draft', () => {
		localStorage.setItem('kowa:test-results:draft:r1', '{not json');
		localStorage.setItem('kowa:test-results:draft:r2', JSON.stringify({ values: {} }));
		const drafts = deviceDrafts();
		expect(drafts.draft('r1')).toBeNull();
		expect(drafts.draft('r2')).toBeNull();
		drafts.writeDraft('r1', { values: readValues({ notes: 'x' }), baseRevision: 2, savedAt: 't', rebase: true });
		expect(drafts.draft('r1')).toMatchObject({ baseRevision: 2, rebase: true, values: { notes: 'x' } });
	});
});

describe('outbox', () => {
	function world(overrides: { save?: (revision: number) => Promise<number>; submit?: () => Promise<unknown> } = {}) {
		const calls: string[] = [];
		let photoN = 0;
		const client = {
			save: async (_id: string, values: { notes: string }, revision: number) => {
				calls.push(`save ${values.notes} @${revision}`);
				return overrides.save ? overrides.save(revision) : revision + 1;
			},
			addPhoto: async (_id: string, boardId: string, blob: Blob) => {
				calls.push(`photo ${boardId} ${await blob.text()}`);
				if ((await blob.text()) === 'bad') throw new TestResultsError('offline', 'No signal: it will send when there is');
				return { photoId: `p${++photoN}`, revision: 10 + photoN };
			},
			submit: async (_id: string, revision: number, note: string) => {
				calls.push(`submit @${revision} ${note}`);
				return overrides.submit ? overrides.submit() : {};
			}
		};
		const drafts = deviceDrafts();
		const photos = photoStore();
		return { calls, drafts, photos, parts: { client: client as never, drafts, photos } };
	}
	const id = () => `r${Math.random().toString(36).slice(2)}`;
	// The page's Blob of the test environment does not survive IndexedDB's clone; Node's does, as a browser's does.
	const picture = (text: string) => new NodeBlob([text]) as unknown as Blob;

	it('sends the draft, then each photo once, then the submission', async () => {
		const { calls, drafts, photos, parts } = world();
		const r = id();
		drafts.writeDraft(r, { values: readValues({ notes: 'n' }), baseRevision: 3, savedAt: '' });
		await photos.add(r, 'b1', '1', picture('one'));
		await photos.add(r, 'b1', '2', picture('two'));
		drafts.writeWaitingSubmission(r, { faultNote: 'Found it' });
		const report = await runOutbox(parts, r, 3);
		expect(calls).toEqual(['save n @3', 'photo b1 one', 'photo b1 two', 'submit @12 Found it']);
		expect(report).toEqual({
			revision: 13,
			uploaded: [
				{ boardId: 'b1', photoId: 'p1' },
				{ boardId: 'b1', photoId: 'p2' }
			],
			submitted: true,
			error: null
		});
		expect([drafts.draft(r), drafts.waitingSubmission(r), await photos.list(r)]).toEqual([null, null, []]);
		calls.length = 0;
		await runOutbox(parts, r, 13);
		expect(calls).toEqual([]);
	});

	it('stops at the first failure and keeps the photos not sent', async () => {
		const { calls, photos, parts } = world();
		const r = id();
		await photos.add(r, 'b1', '1', picture('one'));
		await photos.add(r, 'b1', '2', picture('bad'));
		await photos.add(r, 'b1', '3', picture('three'));
		const report = await runOutbox(parts, r, 3);
		expect(report.error?.kind).toBe('offline');
		expect(report.uploaded).toHaveLength(1);
		expect(calls).toEqual(['photo b1 one', 'photo b1 bad']);
		expect((await photos.list(r)).map((p) => p.key)).toEqual([`${r}:b1:2`, `${r}:b1:3`]);
	});

	it('keeps an edit made while the draft was being saved, on the new revision', async () => {
		const r = id();
		const { drafts, parts } = world({
			save: async (revision) => {
				drafts.writeDraft(r, { values: readValues({ notes: 'newer' }), baseRevision: revision, savedAt: '' });
				return revision + 1;
			}
		});
		drafts.writeDraft(r, { values: readValues({ notes: 'older' }), baseRevision: 3, savedAt: '' });
		drafts.writeWaitingSubmission(r, { faultNote: '' });
		const report = await runOutbox(parts, r, 3);
		expect(report).toMatchObject({ revision: 4, submitted: false });
		expect(drafts.draft(r)).toMatchObject({ baseRevision: 4, values: { notes: 'newer' } });
		expect(drafts.waitingSubmission(r)).not.toBeNull();
	});

	it('drops a submission refused as incomplete but keeps one that met no signal', async () => {
		for (const [kind, kept] of [
			['incomplete', false],
			['offline', true]
		] as const) {
			const r = id();
			const { drafts, parts } = world({ submit: async () => Promise.reject(new TestResultsError(kind, 'x')) });
			drafts.writeWaitingSubmission(r, { faultNote: '' });
			expect((await runOutbox(parts, r, 3)).error?.kind).toBe(kind);
			expect(drafts.waitingSubmission(r) !== null).toBe(kept);
		}
	});

	it('leaves the draft on a conflict', async () => {
		const r = id();
		const { drafts, parts } = world({ save: () => Promise.reject(new TestResultsError('stale', 'A newer copy was saved elsewhere')) });
		drafts.writeDraft(r, { values: readValues({ notes: 'mine' }), baseRevision: 3, savedAt: '' });
		expect((await runOutbox(parts, r, 3)).error?.kind).toBe('stale');
		expect(drafts.draft(r)?.values.notes).toBe('mine');
	});
});
