import 'fake-indexeddb/auto';
import { describe, expect, it } from 'vitest';
import { objectStore } from './idb';
import { browserOnlineSignal } from './online';
import { singleFlight } from './single-flight';

function gate() {
	let open!: () => void;
	const opened = new Promise<void>((resolve) => (open = resolve));
	return { opened, open };
}

describe('singleFlight', () => {
	it('runs one at a time per key and queues one rerun for every ask made meanwhile', async () => {
		const log: string[] = [];
		const first = gate();
		let runs = 0;
		const run = singleFlight(async (key) => {
			const n = ++runs;
			log.push(`start ${key}${n}`);
			if (n === 1) await first.opened;
			log.push(`end ${key}${n}`);
			return n;
		});
		const a = run('x');
		const b = run('x');
		const c = run('x');
		const other = run('y');
		expect(b).toBe(c);
		await other;
		first.open();
		expect(await a).toBe(1);
		expect(await b).toBe(3);
		expect(log).toEqual(['start x1', 'start y2', 'end y2', 'end x1', 'start x3', 'end x3']);
		expect(await run('x')).toBe(4);
	});

	it('still runs the queued rerun after a failed run', async () => {
		const first = gate();
		let runs = 0;
		const run = singleFlight(async () => {
			if (++runs === 1) {
				await first.opened;
				throw new Error('no signal');
			}
			return runs;
		});
		const failing = run('x');
		const queued = run('x');
		first.open();
		await expect(failing).rejects.toThrow('no signal');
		expect(await queued).toBe(2);
	});
});

describe('online signal', () => {
	it('reads the navigator and calls back on "online" until unsubscribed', () => {
		const nav = { onLine: false };
		const target = new EventTarget();
		const signal = browserOnlineSignal(nav, target);
		let calls = 0;
		const stop = signal.onOnline(() => calls++);
		expect(signal.isOnline()).toBe(false);
		nav.onLine = true;
		target.dispatchEvent(new Event('online'));
		stop();
		target.dispatchEvent(new Event('online'));
		expect([signal.isOnline(), calls]).toEqual([true, 1]);
	});
});

describe('object store', () => {
	it('puts, lists by index and deletes', async () => {
		const store = objectStore<{ key: string; formId: string; n: number }>({
			database: 'offline-test',
			version: 1,
			store: 'things',
			keyPath: 'key',
			indexes: ['formId']
		});
		await store.put({ key: 'a', formId: 'f1', n: 1 });
		await store.put({ key: 'b', formId: 'f1', n: 2 });
		await store.put({ key: 'c', formId: 'f2', n: 3 });
		await store.put({ key: 'a', formId: 'f1', n: 4 });
		expect((await store.allByIndex('formId', 'f1')).map((r) => r.n)).toEqual([4, 2]);
		await store.delete('a');
		expect((await store.allByIndex('formId', 'f1')).map((r) => r.key)).toEqual(['b']);
	});

	it('opens again on the next use after a failed open', async () => {
		// A database already at a newer version refuses the open.
		const newer = await new Promise<IDBDatabase>((resolve) => {
			const request = indexedDB.open('offline-retry', 2);
			request.onsuccess = () => resolve(request.result);
		});
		newer.close();
		const store = objectStore<{ key: string }>({ database: 'offline-retry', version: 1, store: 'things', keyPath: 'key', indexes: [] });
		await expect(store.get('a')).rejects.toMatchObject({ name: 'VersionError' });
		await new Promise((resolve) => (indexedDB.deleteDatabase('offline-retry').onsuccess = resolve));
		await store.put({ key: 'a' });
		expect(await store.get('a')).toEqual({ key: 'a' });
	});
});
