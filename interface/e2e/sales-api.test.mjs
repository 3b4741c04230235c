// The live sales client in a real browser, on a bare page holding only it,
// signed in against the fake website: a long list read a page at a time, a
// write that lands while a list is being read, and an upload whose
// completion is busy twice.

import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { after, before, describe, it } from 'node:test';
import { buildBarePage } from './bare-page.mjs';
import { startFakeWebsite } from './fake-website.mjs';
import { startHarness } from './harness.mjs';
import { signedIn } from './native-session.mjs';
import { authSession, cloudScript, PASSWORD } from '../src/lib/native/mock-replies.js';

const V2 = '/api/solvaro/v2/';

describe('the sales client in a browser', () => {
	let folder;
	let harness;
	before(async () => {
		folder = await buildBarePage(new URL('./sales-api-page/', import.meta.url));
		harness = await startHarness({ folder });
	});
	after(async () => {
		await harness?.close();
		if (folder) rmSync(folder, { recursive: true, force: true });
	});

	/** The bare page signed in as an admin, its website (and upload host) the fake holding `people` people. */
	async function open(people) {
		const website = await startFakeWebsite({ cloudUser: { project: 'halvern-v3', uid: 'u-admin' } });
		website.sales.seed(people);
		const own = authSession('admin');
		const { context, page } = await harness.newPage({
			...signedIn(own, { cloud: cloudScript(['admin']) }),
			bridge: {
				http: { 'https://morvelenergy.co.uk': website.origin, 'https://storage.googleapis.com': website.origin },
				commands: { 'plugin:app|version': { ok: '1.4.0' } }
			},
			reachable: [website.origin]
		});
		try {
			await page.goto(`${harness.origin}/`);
			await page.evaluate(({ email, password }) => window.__signIn(email, password, 'morvel-direct'), { email: own.user_email, password: PASSWORD });
		} catch (error) {
			// A failed sign-in must not leave the browser and the fake open, or the file never ends.
			await context.close();
			await website.close();
			throw error;
		}
		return {
			page,
			website,
			lists: () => website.requests.filter((r) => r.path.startsWith(`${V2}people?`)).map((r) => r.path),
			async close() {
				await context.close();
				await website.close();
			}
		};
	}

	it('reads 250 wanted people as pages of 100, 100 and 50', async () => {
		const { page, lists, close } = await open(300);
		const read = await page.evaluate(async () => {
			const { rows, nextCursor, counts } = await window.__sales.people({ limit: 250, owner: 'mine' });
			return { rows: rows.length, last: rows.at(-1)?.personKey, nextCursor, counts };
		});
		assert.deepEqual(lists(), [
			`${V2}people?limit=100&owner=mine`,
			`${V2}people?cursor=100&limit=100&owner=mine`,
			`${V2}people?cursor=200&limit=50&owner=mine`
		]);
		assert.deepEqual(read, { rows: 250, last: 'm:07700900250', nextCursor: '250', counts: { new: 300 } });
		await close();
	});

	it('reads a list once more when a write lands while it is being read, so the older answer never wins', async () => {
		const { page, website, lists, close } = await open(3);
		const held = website.sales.holdNextList();
		const reading = page.evaluate(async () => (await window.__sales.people({ owner: 'mine' })).rows.map((r) => r.sales.stage));
		await held.arrived;
		await page.evaluate(() => window.__sales.setStage('m:07700900001', { stage: 'won' }));
		held.release();
		assert.deepEqual(await reading, ['won', 'new', 'new']);
		assert.equal(lists().length, 2);
		await close();
	});

	it('waits out two busy answers to an upload’s completion, then has the file', async () => {
		const { page, website, close } = await open(1);
		website.sales.busyCompletions = 2;
		const sent = await page.evaluate(async () => {
			const started = performance.now();
			const description = { kind: 'plan', name: 'Plan.pdf', contentType: 'application/pdf', size: 4 };
			const file = await window.__sales.uploadFile('m:07700900001', description, new Uint8Array([37, 80, 68, 70]));
			return { name: file.name, tookMs: performance.now() - started };
		});
		assert.equal(sent.name, 'Plan.pdf');
		assert.equal(website.sales.completions, 3);
		// The client waits 500 ms, then 1,500 ms, before asking again.
		assert.ok(sent.tookMs >= 1_900, `${sent.tookMs} ms`);
		const [upload] = website.sales.uploads;
		assert.deepEqual([...upload.bytes], [37, 80, 68, 70]);
		assert.equal(upload.headers.authorization, undefined);
		await close();
	});
});
