import 'fake-indexeddb/auto';
import { File as NodeFile } from 'node:buffer';
import { writable } from 'svelte/store';
import { describe, expect, it } from 'vitest';
import { ApiTimeoutError } from '$lib/website/errors';
import { FormsError, formsClient, type FormsClient } from './client';
import { formsCache } from './cache';
import { draftStore, type Draft } from './draft-store';
import { fileStore } from './file-store';
import { hasFormsStore, type FormsAudience } from './has-forms';
import { formsOutbox } from './outbox';
import { PENDING_PREFIX, type FileRef } from './engine';

// The test page's File does not survive IndexedDB's clone; Node's does, as a browser's does.
const file = (text: string, name: string, type?: string) => new NodeFile([text], name, type ? { type } : {}) as unknown as File;
const reply = (status: number, body?: unknown) => new Response(body === undefined ? 'not json' : JSON.stringify(body), { status });
const definition = {
	schema: 1,
	id: 'f1',
	version: 2,
	title: 'Site check',
	roles: ['engineer'],
	sections: [{ id: 's', fields: [{ id: 'photos', type: 'photo' }] }]
};
const submission = (clientId: string) => ({ id: `sub-${clientId}`, formId: 'f1', status: 'submitted', version: 2, title: 'Site check', clientId });

function memoryStorage(): Storage {
	const map = new Map<string, string>();
	return {
		get length() {
			return map.size;
		},
		key: (i) => [...map.keys()][i] ?? null,
		getItem: (k) => map.get(k) ?? null,
		setItem: (k, v) => void map.set(k, String(v)),
		removeItem: (k) => void map.delete(k),
		clear: () => map.clear()
	};
}

let database = 0;
const freshFiles = () => {
	const name = `kowa-forms-test-${++database}`;
	return fileStore(() => ({ open: (_: string, v?: number) => indexedDB.open(name, v) }) as unknown as IDBFactory);
};

describe('forms client', () => {
	const clientAnswering = (answer: () => Promise<Response>, storage = memoryStorage()) =>
		formsClient({ fetcher: answer, put: answer, cache: formsCache(storage) });

	it.each<[string, () => Promise<Response>, string, string, boolean?]>([
		['no reply', async () => Promise.reject(new TypeError('fetch failed')), 'offline', 'No signal: it will go when there is.'],
		['time-out', async () => Promise.reject(new ApiTimeoutError('u', 20_000)), 'offline', 'No reply from the server after 20s'],
		['401', async () => reply(401, { error: 'Sign in again', message: 'ignored' }), 'refused', 'Sign in again'],
		['403 message', async () => reply(403, { error: '', message: 'Not for your role' }), 'refused', 'Not for your role'],
		['404', async () => reply(404, {}), 'unavailable', 'The website answered 404.'],
		['409', async () => reply(409, { error: 'Changed by the office' }), 'stale', 'Changed by the office'],
		['400', async () => reply(400), 'invalid', 'The website answered 400.'],
		[
			'422 with check',
			async () => reply(422, { error: 'Fix it', check: { errors: [{ path: { section: 's', field: 'photos' }, message: 'Add a photo.' }], warnings: [] } }),
			'invalid',
			'Fix it',
			true
		],
		['423', async () => reply(423, { message: 'Locked' }), 'locked', 'Locked'],
		['418', async () => reply(418, { error: 7 }), 'server', 'The website answered 418.']
	])('%s', async (_, answer, kind, message, checked) => {
		const error = (await clientAnswering(answer)
			.submit('f1', 2, 'c', null, {})
			.catch((e) => e)) as FormsError;
		expect([error.kind, error.message]).toEqual([kind, message]);
		if (checked) expect(error.check).toEqual({ errors: [{ level: 'error', path: { section: 's', field: 'photos' }, message: 'Add a photo.' }], warnings: [] });
		else expect(error.check).toBeNull();
	});

	it('answers the list and definitions from the device only without signal', async () => {
		const storage = memoryStorage();
		let answer = async () => reply(200, { forms: [{ id: 'f1', version: 2, title: 'Site check' }] });
		const client = formsClient({ fetcher: () => answer(), cache: formsCache(storage) });
		const offline = async () => Promise.reject(new TypeError('fetch failed'));

		answer = offline;
		await expect(client.listForms()).rejects.toMatchObject({ kind: 'offline' });
		answer = async () => reply(200, { forms: [{ id: 'f1', version: 2, title: 'Site check' }] });
		expect((await client.listForms()).fromCache).toBe(false);
		answer = async () => reply(200, { definition });
		await client.getDefinition('f1');
		answer = offline;
		expect(await client.listForms()).toMatchObject({ fromCache: true, forms: [{ id: 'f1', title: 'Site check' }] });
		expect(await client.getDefinition('f1')).toEqual({ definition, fromCache: true });
		await expect(client.getDefinition('f1', 1)).rejects.toMatchObject({ kind: 'offline' });
		answer = async () => reply(500, {});
		await expect(client.listForms()).rejects.toMatchObject({ kind: 'server' });

		// A kept copy that is too new for this build, or no longer reads, is no answer.
		storage.setItem('kowa:forms:def:f1:current', JSON.stringify({ ...definition, schema: 2 }));
		storage.setItem('kowa:forms:list', '{"forms":');
		answer = offline;
		await expect(client.getDefinition('f1')).rejects.toMatchObject({ kind: 'unavailable', message: 'Update the app to open this form.' });
		await expect(client.listForms()).rejects.toMatchObject({ kind: 'offline' });
	});

	it('refuses replies that lack what the app needs', async () => {
		const c = (body: unknown) => clientAnswering(async () => reply(200, body));
		await expect(c({ definition: { ...definition, schema: '1' } }).getDefinition('f1')).rejects.toMatchObject({
			kind: 'server',
			message: 'The website sent a form this app can’t read.'
		});
		for (const body of [{ uploadUrl: 'http://files.test/u', file: { path: 'a' } }, { uploadUrl: 'https://files.test/u' }, { file: { path: 'a' } }]) {
			await expect(c(body).requestUpload('c', 'a.jpg', 'image/jpeg', 3)).rejects.toMatchObject({
				kind: 'server',
				message: 'The website did not say where to send the file.'
			});
		}
		expect(await c({ uploadUrl: 'https://files.test/u', file: { path: 'up/a' } }).requestUpload('c', 'a.jpg', 'image/jpeg', 3)).toEqual({
			uploadUrl: 'https://files.test/u',
			file: { path: 'up/a', name: 'a.jpg', contentType: 'image/jpeg', size: 3 }
		});
		await expect(c({ submission: { id: 's' } }).submit('f1', 2, 'c', null, {})).rejects.toMatchObject({
			message: 'The website’s reply had no submission in it.'
		});
		expect(await c({}).findJob('X')).toBeNull();
		expect(await clientAnswering(async () => reply(404, {})).findJob('AB-1234')).toBeNull();
		await expect(clientAnswering(async () => reply(500, {})).findJob('AB-1234')).rejects.toMatchObject({ kind: 'server' });
	});
});

/** The website's forms service in memory: uploads by address, submissions kept once per client id. */
/** A request held at a step: `reached` settles when one arrives there, `release` lets it go on. */
interface Hold {
	reached: Promise<void>;
	reach: () => void;
	released: Promise<void>;
	release: () => void;
}

function fakeService() {
	const uploads: { url: string; bytes: string }[] = [];
	const submissions = new Map<string, { answers: unknown }>();
	const puts: string[] = [];
	const hold: { put?: Hold; submit?: Hold } = {};
	const holdAt = (step: 'put' | 'submit'): Hold => {
		const held = {} as Hold;
		held.reached = new Promise((resolve) => (held.reach = resolve));
		held.released = new Promise((resolve) => (held.release = resolve));
		return (hold[step] = held);
	};
	const wait = async (held: Hold | undefined) => {
		held?.reach();
		await held?.released;
	};
	let failPut = 0;
	let resubmitStatus = 200;
	const fetcher = async (url: string, init: RequestInit = {}) => {
		const body = typeof init.body === 'string' ? JSON.parse(init.body) : null;
		if (url.endsWith('/forms/uploads')) {
			const n = uploads.length + 1;
			uploads.push({ url: `https://files.test/${n}`, bytes: '' });
			return reply(200, { uploadUrl: `https://files.test/${n}`, file: { path: `up/${n}/${body.name}` } });
		}
		if (url.endsWith('/submissions') && init.method === 'POST') {
			await wait(hold.submit);
			if (!submissions.has(body.clientId)) submissions.set(body.clientId, { answers: body.answers });
			return reply(200, { submission: submission(body.clientId) });
		}
		if (init.method === 'PUT') {
			if (resubmitStatus !== 200) return reply(resubmitStatus, { error: 'The office changed it meanwhile.' });
			return reply(200, { submission: submission('re') });
		}
		return reply(404, {});
	};
	const put = async (url: string, init: { body?: unknown }) => {
		puts.push(url);
		await wait(hold.put);
		if (failPut > 0 && --failPut === 0) throw new TypeError('link dropped');
		const upload = uploads.find((u) => u.url === url)!;
		upload.bytes = new TextDecoder().decode(init.body as Uint8Array);
		return new Response(null, { status: 200 });
	};
	return {
		uploads,
		submissions,
		puts,
		holdAt,
		fetcher,
		put,
		dropPut: (n: number) => (failPut = n),
		refuseResubmit: (status: number) => (resubmitStatus = status)
	};
}

function outboxWorld() {
	const service = fakeService();
	const storage = memoryStorage();
	const files = freshFiles();
	const drafts = draftStore(storage, files);
	const client: FormsClient = formsClient({ fetcher: service.fetcher, put: service.put as never, cache: formsCache(storage) });
	let n = 0;
	const outbox = formsOutbox({ client, drafts, uuid: () => `u${++n}`, previewUrl: (b) => `blob:${b.size}`, revokeUrl: () => {} });
	const path = { section: 's', field: 'photos' };
	async function queuedDraft(clientId: string, photos: string[], at = '2026-09-16T10:00:00.000Z'): Promise<Draft> {
		const { answers } = await outbox.addFiles(
			clientId,
			{},
			path,
			photos.map((p) => file(p, `${p}.jpg`, 'image/jpeg'))
		);
		const draft: Draft = { clientId, formId: 'f1', version: 2, title: 'Site check', mode: 'new', job: null, answers, savedAt: at, queued: true };
		drafts.setDraft(draft);
		return draft;
	}
	const refs = (clientId: string) => ((drafts.getDraft(clientId)?.answers.s as Record<string, FileRef[]>)?.photos ?? []).map((r) => r.path);
	return { service, storage, files, drafts, outbox, path, queuedDraft, refs };
}

describe('forms outbox', () => {
	it('keeps what uploaded when the link drops at the second photo, then finishes once', async () => {
		const w = outboxWorld();
		await w.queuedDraft('c1', ['front', 'back']);
		w.service.dropPut(2);
		await expect(w.outbox.sendDraft('c1')).rejects.toMatchObject({ kind: 'offline', message: 'No signal: the photo will go when there is.' });
		expect(w.refs('c1')).toEqual(['up/1/front.jpg', `${PENDING_PREFIX}c1:u2`]);
		expect(w.drafts.getDraft('c1')).toMatchObject({ queued: true, lastError: 'No signal: the photo will go when there is.' });
		expect((await w.files.allByIndex('clientId', 'c1')).map((f) => f.name)).toEqual(['back.jpg']);

		expect(await w.outbox.sendDraft('c1')).toMatchObject({ id: 'sub-c1' });
		expect(w.service.submissions.get('c1')).toEqual({
			answers: { s: { photos: [expect.objectContaining({ path: 'up/1/front.jpg' }), expect.objectContaining({ path: 'up/3/back.jpg' })] } }
		});
		expect(w.service.uploads.map((u) => u.bytes)).toEqual(['front', '', 'back']);
		expect(w.service.puts.filter((u) => u === 'https://files.test/1')).toHaveLength(1);
		expect(await w.files.allByIndex('clientId', 'c1')).toEqual([]);
		expect(w.drafts.getDraft('c1')).toBeNull();
	});

	it('takes a draft off the queue when its photo is gone or the office changed it', async () => {
		const w = outboxWorld();
		await w.queuedDraft('lost', ['front']);
		await w.files.delete('lost:u1');
		await expect(w.outbox.sendDraft('lost')).rejects.toMatchObject({ kind: 'invalid' });
		expect(w.drafts.getDraft('lost')).toMatchObject({ queued: false, lastError: 'A photo kept on this device is missing: take it again, then send.' });

		w.drafts.setDraft({
			clientId: 're',
			formId: 'f1',
			version: 2,
			title: 'Site check',
			mode: 'resubmit',
			submissionId: 's9',
			revision: 3,
			job: null,
			answers: {},
			savedAt: '',
			queued: true
		});
		w.service.refuseResubmit(409);
		await expect(w.outbox.sendDraft('re')).rejects.toMatchObject({ kind: 'stale' });
		expect(w.drafts.getDraft('re')).toMatchObject({ queued: false, lastError: 'The office changed it meanwhile.' });
	});

	it('sends each file once when two sends are asked at once', async () => {
		const w = outboxWorld();
		await w.queuedDraft('c2', ['a', 'b']);
		const [first, second] = await Promise.all([w.outbox.sendDraft('c2'), w.outbox.sendDraft('c2')]);
		expect(first).toMatchObject({ id: 'sub-c2' });
		expect(second).toBeNull();
		expect(w.service.puts).toEqual(['https://files.test/1', 'https://files.test/2']);
		expect(w.service.submissions.size).toBe(1);
	});

	it('keeps a draft changed while its send is held', async () => {
		const w = outboxWorld();
		await w.queuedDraft('c3', ['a']);
		const upload = w.service.holdAt('put');
		const sending = w.outbox.sendDraft('c3');
		await upload.reached;
		// Typed during the upload: the reference swap keeps it, and it goes with the submission.
		const typed = w.drafts.getDraft('c3')!;
		w.drafts.setDraft({ ...typed, answers: { ...typed.answers, notes: { text: 'gas meter outside' } } });
		upload.release();
		await sending;
		expect(w.service.submissions.get('c3')?.answers).toMatchObject({ notes: { text: 'gas meter outside' } });

		await w.queuedDraft('c4', []);
		const submit = w.service.holdAt('submit');
		const held = w.outbox.sendDraft('c4');
		await submit.reached;
		w.drafts.setDraft({ ...w.drafts.getDraft('c4')!, answers: { notes: { text: 'after sending' } }, queued: false });
		submit.release();
		await held;
		expect(w.drafts.getDraft('c4')?.answers).toEqual({ notes: { text: 'after sending' } });
	});

	it('sends every queued draft, oldest first, and lists only readable drafts', async () => {
		const w = outboxWorld();
		await w.queuedDraft('new', [], '2026-09-16T12:00:00.000Z');
		await w.queuedDraft('old', [], '2026-09-16T08:00:00.000Z');
		w.drafts.setDraft({ ...(await w.queuedDraft('idle', [], '2026-09-16T09:00:00.000Z')), queued: false });
		w.storage.setItem('kowa:forms:draft:bad', JSON.stringify({ clientId: 'bad', formId: 'f1', version: '2', answers: {} }));
		w.storage.setItem('kowa:forms:draft:text', 'not json');
		expect(w.drafts.listDrafts().map((d) => d.clientId)).toEqual(['new', 'idle', 'old']);
		expect((await w.outbox.sendAllQueued()).map((s) => s.id)).toEqual(['sub-old', 'sub-new']);
		expect(w.drafts.listDrafts().map((d) => d.clientId)).toEqual(['idle']);
	});

	it('adds files after the existing ones and removes one with its stored copy and preview', async () => {
		const w = outboxWorld();
		const first = await w.outbox.addFiles('c5', {}, w.path, [file('x', 'a.jpg', 'image/jpeg')]);
		const second = await w.outbox.addFiles('c5', first.answers, w.path, [file('yy', 'b.pdf')]);
		const refs = (second.answers.s as Record<string, FileRef[]>).photos;
		expect(refs.map((r) => [r.path, r.contentType, r.size])).toEqual([
			[`${PENDING_PREFIX}c5:u1`, 'image/jpeg', 1],
			[`${PENDING_PREFIX}c5:u2`, 'application/octet-stream', 2]
		]);
		expect(second.previews).toEqual({});
		const previews = { ...first.previews };
		const left = await w.outbox.removeFileAnswer(second.answers, w.path, refs[0], previews);
		expect(previews).toEqual({});
		expect((await w.files.allByIndex('clientId', 'c5')).map((f) => f.key)).toEqual(['c5:u2']);
		expect(await w.outbox.removeFileAnswer(left, w.path, refs[1])).toEqual({ s: {} });
	});
});

describe('hasForms', () => {
	it('follows the user and drops an answer meant for an earlier one', async () => {
		const audience = writable<FormsAudience | null>(null);
		const pending: { who: string; resolve: (forms: unknown[]) => void; reject: () => void }[] = [];
		let current = '';
		const store = hasFormsStore(
			audience,
			() => new Promise((resolve, reject) => pending.push({ who: current, resolve: (forms) => resolve({ forms }), reject }))
		);
		const seen: boolean[] = [];
		const stop = store.subscribe((v) => seen.push(v));
		const engineer = (userId: string, hasWebsite = true): FormsAudience => ({ tenantId: 't', userId, role: 'engineer', hasWebsite });
		const settle = () => new Promise((r) => setTimeout(r));

		current = 'ann';
		audience.set(engineer('ann'));
		current = 'bob';
		audience.set(engineer('bob'));
		pending[0].resolve([{ id: 'f1' }]); // Ann's late answer
		await settle();
		expect(seen.at(-1)).toBe(false);
		pending[1].resolve([{ id: 'f1' }]);
		await settle();
		expect(seen.at(-1)).toBe(true);

		audience.set(engineer('bob', false));
		expect(seen.at(-1)).toBe(false);
		audience.set({ ...engineer('sue'), role: 'sales' });
		audience.set(engineer('cat'));
		pending.at(-1)!.reject();
		await settle();
		expect(seen.at(-1)).toBe(false);
		expect(pending).toHaveLength(3);
		stop();
	});
});
