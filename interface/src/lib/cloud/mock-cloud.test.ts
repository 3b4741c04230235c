import { beforeEach, describe, expect, it } from 'vitest';
import { installMockCloud } from './mock-cloud.js';
import { limit, orderBy, where, type CloudDb, type CloudPort, type CloudQuerySnapshot } from './port';

// The cloud fake stands for the service in every test of the page, so what it
// refuses and how its listeners report changes are pinned here.

let port: CloudPort;
let cloud: ReturnType<typeof installMockCloud>;
let db: CloudDb;

const config = { apiKey: 'k', authDomain: 'p.firebaseapp.com', projectId: 'p', storageBucket: 'p.appspot.com' };

async function signedIn(documents: Record<string, unknown> = {}) {
	cloud = installMockCloud(window, {
		projects: { p: { accounts: [{ uid: 'u1', email: 'a@x.com', password: 'pw' }], documents } }
	});
	port = window.__SOLVARO_CLOUD__!;
	const app = port.initializeApp(config);
	const auth = port.initializeAuth(app);
	db = port.initializeFirestore(app, false);
	await port.signInWithEmailAndPassword(auth, 'a@x.com', 'pw');
	return { app, auth };
}

const code = (promise: Promise<unknown>) =>
	promise.then(
		() => 'resolved',
		(error) => error.code
	);
const tick = () => new Promise((resolve) => setTimeout(resolve, 0));

/** Every snapshot a query listener hears, as "type:id" changes. */
function heard(collection: string, constraints = [where('open', '==', true)], includeMetadata = false) {
	const snapshots: CloudQuerySnapshot[] = [];
	const errors: string[] = [];
	const stop = port.onQuery(
		db,
		collection,
		constraints,
		{ includeMetadata },
		(s) => snapshots.push(s),
		(e) => errors.push(e.code!)
	);
	const changes = () => snapshots.map((s) => s.changes.map((c) => `${c.type}:${c.document.id}`).join(','));
	return { snapshots, errors, stop, changes };
}

beforeEach(() => signedIn());

describe('queries', () => {
	beforeEach(() =>
		signedIn({
			'jobs/a': { n: 2, tags: ['x'], ix: { state: 'active' } },
			'jobs/b': { n: 1, tags: ['y'], ix: { state: 'active' } },
			'jobs/c': { tags: ['x'], ix: { state: 'gone' } },
			'jobs/a/notes/n1': { n: 9 }
		})
	);

	it.each([
		['==, dotted', [where('ix.state', '==', 'active')], ['a', 'b']],
		['array-contains', [where('tags', 'array-contains', 'x')], ['a', 'c']],
		['in', [where('n', 'in', [1, 9])], ['b']],
		['a range, both ends kept', [where('n', '>=', 1), where('n', '<=', 1)], ['b']],
		['a range of another kind matches nothing', [where('n', '>=', '0')], []],
		['orderBy leaves out documents without the field', [orderBy('n', 'desc')], ['a', 'b']],
		['limit takes the first in order', [orderBy('n', 'desc'), limit(1)], ['a']],
		['nothing', [], ['a', 'b', 'c']]
	])('%s', async (_, constraints, ids) => {
		const found = await port.getDocs(db, 'jobs', constraints as never);
		expect(found.documents.map((d) => d.id)).toEqual(ids);
		expect(await port.count(db, 'jobs', constraints as never)).toBe(ids.length);
	});

	it('seeds { $ts } as a timestamp and ranges over timestamps in order', async () => {
		await signedIn({ 'ev/a': { t: { $ts: 2000 } }, 'ev/b': { t: { $ts: 1000 } }, 'ev/c': { t: { $ts: 5000 } } });
		const found = await port.getDocs(db, 'ev', [where('t', '>=', port.timestamp(1000)), where('t', '<=', port.timestamp(2000)), orderBy('t')]);
		expect(found.documents.map((d) => d.id)).toEqual(['b', 'a']);
	});

	it.each([
		['a limit that is not a positive whole number', [limit(0)]],
		['a filter on an undefined value', [where('n', '==', undefined)]],
		['an empty "in" list', [where('n', 'in', [])]]
	])('refuses %s', async (_, constraints) => {
		expect(await code(port.getDocs(db, 'jobs', constraints as never))).toBe('invalid-argument');
	});

	it('fails a scripted query error on get and on an open listener', async () => {
		const listener = heard('jobs', []);
		await tick();
		cloud.failQueries('jobs', 'failed-precondition');
		await tick();
		expect(listener.errors).toEqual(['failed-precondition']);
		expect(cloud.openListeners).toBe(0);
		cloud.failQueries('jobs', 'unavailable');
		expect(await code(port.getDocs(db, 'jobs', []))).toBe('unavailable');
	});
});

describe('refusals', () => {
	it('refuses every call without a signed-in user of the project', async () => {
		const { auth } = await signedIn({ 'jobs/a': {} });
		await port.signOut(auth);
		expect(await code(port.getDoc(db, 'jobs/a'))).toBe('permission-denied');
		expect(await code(port.setDoc(db, 'jobs/b', {}))).toBe('permission-denied');
		const listener = heard('jobs', []);
		await tick();
		expect(listener.errors).toEqual(['permission-denied']);
	});

	it('refuses by the per-path rule', async () => {
		cloud.refuse('phase_submissions', ['read']);
		expect(await code(port.getDoc(db, 'phase_submissions/s1'))).toBe('permission-denied');
		expect(await code(port.setDoc(db, 'phase_submissions/s1', { a: 1 }))).toBe('resolved');
	});

	it.each([
		['undefined at depth', () => port.setDoc(db, 'x/1', { a: { b: undefined } }), /Unsupported field value: undefined \(found in field a\.b/],
		[
			'a server time in an array',
			() => port.setDoc(db, 'x/1', { a: [port.serverTimestamp()] }),
			/serverTimestamp\(\) is not currently supported inside arrays/
		],
		['a server time inside an array union', () => port.updateDoc(db, 'x/0', { a: port.arrayUnion({ at: port.serverTimestamp() }) }), /inside arrays/]
	])('refuses %s as invalid', async (_, write, message) => {
		cloud.setDocument('x/0', {});
		await expect(write()).rejects.toMatchObject({ code: 'invalid-argument', message: expect.stringMatching(message) });
		expect(cloud.document('x/1')).toBeUndefined();
	});

	it('refuses an update of a missing document', async () => {
		expect(await code(port.updateDoc(db, 'jobs/none', { a: 1 }))).toBe('not-found');
	});
});

describe('writes', () => {
	it('merges, updates dotted paths, unions arrays and stamps server time', async () => {
		cloud.setTime(Date.UTC(2026, 0, 1));
		await port.setDoc(db, 'jobs/a', { phases: { one: { status: 'open', n: 1 } }, tags: ['x'] });
		await port.setDoc(db, 'jobs/a', { phases: { two: { status: 'new' } } }, { merge: true });
		await port.updateDoc(db, 'jobs/a', {
			'phases.one.status': 'escalated',
			tags: port.arrayUnion('x', 'y'),
			updatedAt: port.serverTimestamp()
		});
		const doc = cloud.document('jobs/a')!;
		expect(doc.phases).toEqual({ one: { status: 'escalated', n: 1 }, two: { status: 'new' } });
		expect(doc.tags).toEqual(['x', 'y']);
		expect(doc.updatedAt.toMillis()).toBe(Date.UTC(2026, 0, 1));
		await port.setDoc(db, 'jobs/a', { only: true });
		expect(cloud.document('jobs/a')).toEqual({ only: true });
	});

	it('writes a batch all or none, and refuses more than 500 writes', async () => {
		await port.setDoc(db, 'docs/a', { n: 1 });
		await port.setDoc(db, 'docs/b', { n: 1 });
		const update = (path: string) => ({ kind: 'update' as const, path, data: { n: 2 } });
		expect(await code(port.writeBatch(db, [update('docs/a'), update('docs/missing')]))).toBe('not-found');
		expect(cloud.document('docs/a')).toEqual({ n: 1 });
		expect(
			await code(
				port.writeBatch(
					db,
					Array.from({ length: 501 }, () => update('docs/a'))
				)
			)
		).toBe('invalid-argument');
		await port.writeBatch(db, [update('docs/a'), { kind: 'delete', path: 'docs/b' }]);
		expect(cloud.documents('docs')).toEqual([{ id: 'a', data: { n: 2 } }]);
		await port.deleteDoc(db, 'docs/a');
		expect(cloud.documents('docs')).toEqual([]);
	});

	it('adds under automatic ids of twenty characters', async () => {
		const id = await port.addDoc(db, 'docs', { a: 1 });
		expect(id).toMatch(/^[A-Za-z0-9]{20}$/);
		expect(port.newDocId(db, 'docs')).not.toBe(id);
		expect(cloud.document(`docs/${id}`)).toEqual({ a: 1 });
	});
});

describe('listeners', () => {
	it('reports added, modified and removed, and nothing when nothing changed', async () => {
		cloud.setDocument('jobs/a', { open: true });
		const listener = heard('jobs');
		await tick();
		cloud.setDocument('jobs/b', { open: true });
		await tick();
		cloud.updateDocument('jobs/a', { note: 'x' });
		await tick();
		cloud.updateDocument('jobs/b', { open: false });
		cloud.setDocument('jobs/c', { open: false });
		await tick();
		cloud.setDocument('jobs/a', { open: true, note: 'x' });
		await tick();
		expect(listener.changes()).toEqual(['added:a', 'added:b', 'modified:a', 'removed:b']);
		listener.stop();
		expect(cloud.openListeners).toBe(0);
	});

	it('holds writes offline, shows them pending, and sends them when back online', async () => {
		const listener = heard('jobs', [], true);
		const doc: unknown[] = [];
		port.onDoc(
			db,
			'jobs/a',
			{},
			(d) => doc.push(d.exists),
			() => {}
		);
		await tick();
		cloud.setOffline(true);
		let sent = false;
		port.setDoc(db, 'jobs/a', { open: true }).then(() => (sent = true));
		await tick();
		expect(await code(port.getDoc(db, 'jobs/a', { fromServer: true }))).toBe('unavailable');
		expect((await port.getDoc(db, 'jobs/a')).metadata).toEqual({ hasPendingWrites: true, fromCache: true });
		expect([sent, cloud.heldWrites]).toEqual([false, 1]);
		cloud.setOffline(false);
		await tick();
		expect(sent).toBe(true);
		expect(listener.snapshots.map((s) => s.metadata.hasPendingWrites)).toEqual([false, true, false]);
		expect(doc).toEqual([false, true]);
	});

	it('holds writes under a path until released', async () => {
		cloud.setDocument('jobs/a', {});
		cloud.holdWrites('jobs');
		let done = false;
		port.updateDoc(db, 'jobs/a', { x: 1 }).then(() => (done = true));
		await port.setDoc(db, 'other/b', { y: 1 });
		await tick();
		expect(done).toBe(false);
		cloud.releaseWrites();
		await tick();
		expect(done).toBe(true);
	});
});

describe('a silent listener', () => {
	it('stays open without a snapshot or an error; a listener opened after it hears again', async () => {
		cloud.silence('jobs');
		const quiet = heard('jobs', []);
		cloud.setDocument('jobs/a', { open: true });
		await tick();
		expect([quiet.snapshots.length, quiet.errors.length]).toEqual([0, 0]);
		cloud.silence('jobs', false);
		const loud = heard('jobs', []);
		await tick();
		expect(loud.changes()).toEqual(['added:a']);
	});
});

describe('the user', () => {
	it('reloads, and fails a disabled account', async () => {
		const user = port.currentUser(port.getAuth(cloud.app))!;
		await user.reload();
		cloud.disableUser('u1');
		expect(await code(user.reload())).toBe('auth/user-disabled');
	});
});

describe('storage', () => {
	it('uploads with progress and gives a download address', async () => {
		const storage = port.getStorage(cloud.app);
		const upload = port.uploadResumable(storage, 'docs/u1/a b.pdf', new Blob(['0123456789']), {
			contentType: 'application/pdf',
			customMetadata: { userId: 'u1' }
		});
		const progress: number[] = [];
		upload.onProgress((p) => progress.push(p.bytesTransferred));
		await upload.done;
		expect(progress).toEqual([0, 5, 10]);
		expect(cloud.file('docs/u1/a b.pdf')).toEqual({
			size: 10,
			contentType: 'application/pdf',
			customMetadata: { userId: 'u1' },
			base64: btoa('0123456789')
		});
		expect(await port.downloadUrl(storage, 'docs/u1/a b.pdf')).toMatch(/\/o\/docs%2Fu1%2Fa%20b\.pdf\?alt=media&token=/);
		await port.deleteFile(storage, 'docs/u1/a b.pdf');
		expect(cloud.file('docs/u1/a b.pdf')).toBeUndefined();
		expect(await code(port.deleteFile(storage, 'docs/u1/a b.pdf'))).toBe('storage/object-not-found');
	});

	it('refuses a read or delete the rules refuse', async () => {
		const storage = port.getStorage(cloud.app);
		await port.uploadResumable(storage, 'tenants/t2/a.txt', new Blob(['1']), {}).done;
		cloud.refuse('tenants/t2');
		expect(await code(port.downloadUrl(storage, 'tenants/t2/a.txt'))).toBe('storage/unauthorized');
		expect(await code(port.deleteFile(storage, 'tenants/t2/a.txt'))).toBe('storage/unauthorized');
		expect(cloud.files()).toEqual(['tenants/t2/a.txt']);
	});

	it('refuses metadata that is not text', async () => {
		const storage = port.getStorage(cloud.app);
		const upload = port.uploadResumable(storage, 'docs/x', new Blob(['1']), { customMetadata: { size: 3 as never } });
		await expect(upload.done).rejects.toMatchObject({ code: 'storage/invalid-argument' });
	});
});
