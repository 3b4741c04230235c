// The test-results editor in a real browser against the fake web service:
// saving after typing stops, keeping work without signal, and conflicts.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startFakeWebsite } from './fake-website.mjs';
import { startHarness } from './harness.mjs';
import { nativeSession } from './native-session.mjs';
import { authSession, cloudScript, firebaseConfig, morvelDirect, PASSWORD } from '../src/lib/native/mock-replies.js';

const WEBSITE = 'https://morvelenergy.co.uk';

describe('test results', () => {
	let harness;
	let website;
	before(async () => {
		harness = await startHarness();
		website = await startFakeWebsite();
		website.accept = () => true;
	});
	after(async () => {
		await harness?.close();
		await website?.close();
	});

	async function openRecord(id, fields = {}) {
		website.testResults.add({ id, jobNumber: id, revision: 1, values: { testDate: '', boards: [{ id: 'b1', role: 'new' }], circuits: [] }, ...fields });
		const session = authSession('engineer');
		const { context, page } = await harness.newPage({
			native: nativeSession,
			nativeArg: { sessions: [session], password: PASSWORD, config: firebaseConfig, companies: [morvelDirect], signedIn: session },
			cloud: cloudScript(['engineer'], { restoredUser: { uid: session.user_id, email: session.user_email } }),
			bridge: { http: { [WEBSITE]: website.origin } },
			reachable: [website.origin]
		});
		// A restored session lands on the dashboard; the record is opened as a user opens it, from the list.
		await page.goto(`${harness.origin}/`);
		await page.getByRole('link', { name: 'Test results' }).first().click();
		await page.getByRole('link', { name: new RegExp(`^${id} ·`) }).click();
		await page.getByLabel('Test date').waitFor();
		return { context, page };
	}
	const writes = (id) => website.requests.filter((r) => r.method !== 'GET' && r.path.includes(`/test-results/${id}`));

	it('keeps an edit on the device and sends one save after the typing stops', async () => {
		const { context, page } = await openRecord('tr-save');
		await page.getByLabel('Test date').pressSequentially('2026-09-16', { delay: 50 });
		await page.getByText('Kept on this device.', { exact: true }).waitFor();
		await page.getByText('Saved.', { exact: true }).waitFor();
		assert.deepEqual(writes('tr-save').map((r) => [r.method, JSON.parse(r.body).values.testDate]), [['PUT', '2026-09-16']]);
		await context.close();
	});

	it('without signal keeps the edit and sends it when signal returns', async () => {
		const { context, page } = await openRecord('tr-offline');
		await context.setOffline(true);
		await page.getByLabel('Location', { exact: true }).fill('Hall');
		await page.getByText('No signal: everything is kept on this device and sends when there is.').waitFor();
		assert.equal(writes('tr-offline').length, 0);
		await context.setOffline(false);
		await page.getByText('Saved.', { exact: true }).waitFor();
		assert.equal(website.testResults.records.get('tr-offline').values.boards[0].location, 'Hall');
		await context.close();
	});

	it('on a conflict offers the choices, and "Keep my changes" sends on the newer revision', async () => {
		const { context, page } = await openRecord('tr-stale');
		website.testResults.records.get('tr-stale').revision = 5;
		await page.getByLabel('Location', { exact: true }).fill('Loft');
		await page.getByText('A newer copy was saved on another device.').waitFor();
		await page.getByRole('button', { name: 'Keep my changes' }).click();
		await page.getByLabel('Location', { exact: true }).fill('Loft hatch');
		await page.getByText('Saved.', { exact: true }).waitFor();
		const record = website.testResults.records.get('tr-stale');
		assert.equal(record.values.boards[0].location, 'Loft hatch');
		// The kept draft goes at once on the newer revision (6), the next edit after it (7).
		assert.equal(record.revision, 7);
		await context.close();
	});

	for (const [width, height] of [[1366, 768], [390, 844]]) {
		it(`fits ${width}×${height} without sideways scrolling`, async () => {
			const { context, page } = await openRecord(`tr-fit-${width}`, {
				values: { boards: [{ id: 'b1', role: 'new' }], circuits: [{ id: 'c1', boardId: 'b1', designation: 'Kitchen sockets', zs: '2' }] }
			});
			await page.setViewportSize({ width, height });
			await page.getByText('Way ? · Kitchen sockets').waitFor();
			assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth));
			await page.screenshot({ path: `/tmp/test-results-${width}.png`, fullPage: false });
			await context.close();
		});
	}
});
