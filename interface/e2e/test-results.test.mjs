// The test-results editor in a real browser against the fake web service:
// saving after typing stops, keeping work without signal, and conflicts.

import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { AxeBuilder } from '@axe-core/playwright';
import { after, before, describe, it } from 'node:test';
import { startFakeWebsite } from './fake-website.mjs';
import { startHarness, until } from './harness.mjs';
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

	async function openRecord(id, fields = {}, colorScheme = 'light') {
		website.testResults.add({ id, jobNumber: id, revision: 1, values: { testDate: '', boards: [{ id: 'b1', role: 'new' }], circuits: [] }, ...fields });
		const session = authSession('engineer');
		const { context, page } = await harness.newPage({
			colorScheme,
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
	/** Values that pass every check, so the request can be submitted. */
	const sound = () => ({
		testDate: '2026-09-15',
		supply: {
			earthing: 'TN-C-S',
			phases: '1',
			polarityConfirmed: 'yes',
			ipfKa: '1.5',
			ze: '0.2',
			supplyDeviceBs: '1361',
			supplyDeviceRatingA: '100',
			mainSwitchLocation: 'Hall'
		},
		conductors: { earthingConductorCsa: '16' },
		boards: [{ id: 'b1', role: 'new', location: 'Hall', ways: '10', zdb: '0.21', spdType: 'T2', photoIds: ['photo-0'] }],
		circuits: [
			{
				id: 'c1',
				boardId: 'b1',
				number: '1',
				designation: 'Sockets',
				wiringType: 'A',
				testVoltageV: '500',
				liveCsa: '2.5',
				cpcCsa: '1.5',
				ocpdBs: '61009',
				ocpdType: 'B',
				ocpdRatingA: '32',
				ocpdKa: '6',
				rcdType: 'A',
				rcdIdnMa: '30',
				r1r2: '0.5',
				irLiveEarth: '>999',
				irLiveLive: '>999',
				polarity: 'yes',
				zs: '0.7',
				rcdTimeMs: '25',
				rcdTime5xMs: '15'
			}
		]
	});
	const writes = (id) => website.requests.filter((r) => r.method !== 'GET' && r.path.includes(`/test-results/${id}`));

	it('keeps an edit on the device and sends one save after the typing stops', async () => {
		const { context, page } = await openRecord('tr-save');
		await page.getByLabel('Test date').pressSequentially('2026-09-16', { delay: 50 });
		await page.getByText('Kept on this device.', { exact: true }).waitFor();
		await page.getByText('Saved.', { exact: true }).waitFor();
		assert.deepEqual(
			writes('tr-save').map((r) => [r.method, JSON.parse(r.body).values.testDate]),
			[['PUT', '2026-09-16']]
		);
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

	it('two board photos taken without signal wait, then go one by one, each once', async () => {
		const { context, page } = await openRecord('tr-photos');
		await context.setOffline(true);
		const pictures = ['first', 'second'].map((name) => ({
			name: `${name}.jpg`,
			mimeType: 'image/jpeg',
			buffer: Buffer.from(`jpeg bytes of the ${name} photo`)
		}));
		await page.getByLabel('Take or add board photos').setInputFiles(pictures);
		await page.getByText(', 2 waiting for signal').waitFor();
		await page.getByText('No signal: everything is kept on this device and sends when there is.').waitFor();
		await context.setOffline(false);
		await page.getByText('Saved.', { exact: true }).waitFor();
		await page.getByText('· 2 sent').waitFor();
		const sha = (bytes) => createHash('sha256').update(bytes).digest('hex');
		assert.deepEqual(
			website.testResults.photos.filter((p) => p.recordId === 'tr-photos').map((p) => [p.boardId, p.contentType, p.sha256]),
			pictures.map((p) => ['b1', 'image/jpeg', sha(p.buffer)])
		);
		assert.equal(writes('tr-photos').filter((r) => r.path.includes('/photos')).length, 2);
		await context.close();
	});

	it('a submission made without signal goes by itself when signal returns', async () => {
		const { context, page } = await openRecord('tr-submit', { values: sound() });
		await context.setOffline(true);
		await page.getByRole('button', { name: 'Submit test results' }).click();
		await page.getByText('No signal: it submits as soon as there is.').waitFor();
		assert.equal(website.testResults.records.get('tr-submit').status, 'draft');
		await context.setOffline(false);
		await page.getByText('Submitted. The office has it.').waitFor();
		await page.getByText('Submitted: read-only. The office can reopen it if something needs changing.').waitFor();
		assert.equal(website.testResults.records.get('tr-submit').status, 'submitted');
		await context.close();
	});

	it('a refused submission for a missing fault note shows its sentence', async () => {
		const { context, page } = await openRecord('tr-422', { values: sound() });
		website.answer('/api/solvaro/test-results/tr-422/submit', { status: 422, body: { error: 'fault_note_required' } });
		await page.getByRole('button', { name: 'Submit test results' }).click();
		await page.getByText('A reading is outside its limit: say what you found before submitting', { exact: true }).waitFor();
		assert.equal(website.testResults.records.get('tr-422').status, 'draft');
		await context.close();
	});

	it('on a conflict "Use the newer copy" drops the draft and shows the other device\'s values', async () => {
		const { context, page } = await openRecord('tr-newer');
		const record = website.testResults.records.get('tr-newer');
		Object.assign(record, { revision: 4, values: { ...record.values, boards: [{ id: 'b1', role: 'new', location: 'Garage' }] } });
		await page.getByLabel('Location', { exact: true }).fill('Loft');
		await page.getByText('A newer copy was saved on another device.').waitFor();
		await page.getByRole('button', { name: 'Use the newer copy' }).click();
		await until(async () => (await page.getByLabel('Location', { exact: true }).inputValue()) === 'Garage', 'the restored location');
		assert.equal(await page.evaluate(() => localStorage.getItem('kowa:test-results:draft:tr-newer')), null);
		assert.equal(writes('tr-newer').length, 1, 'only the refused save was sent');
		await context.close();
	});

	it('an edit made while a save is held is kept and sent after it', async () => {
		const { context, page } = await openRecord('tr-held');
		let release = () => {};
		const held = new Promise((resolve) => (release = resolve));
		let reached = () => {};
		const holding = new Promise((resolve) => (reached = resolve));
		let first = true;
		// The page's HTTP plugin fetches from the page, so the page's router can hold the first save.
		await page.route('**/api/solvaro/test-results/tr-held', async (route) => {
			if (route.request().method() === 'PUT' && first) {
				first = false;
				reached();
				await held;
			}
			await route.continue();
		});
		await page.getByLabel('Location', { exact: true }).fill('Hall');
		await holding;
		await page.getByLabel('Location', { exact: true }).fill('Hall cupboard');
		release();
		await page.getByText('Saved.', { exact: true }).waitFor();
		assert.equal(website.testResults.records.get('tr-held').values.boards[0].location, 'Hall cupboard');
		assert.equal(await page.getByLabel('Location', { exact: true }).inputValue(), 'Hall cupboard');
		assert.deepEqual(
			writes('tr-held').map((r) => JSON.parse(r.body).values.boards[0].location),
			['Hall', 'Hall cupboard']
		);
		await context.close();
	});

	for (const colorScheme of ['light', 'dark']) {
		it(`the list and a record pass axe, ${colorScheme}`, async () => {
			const { context, page } = await openRecord(
				`tr-axe-${colorScheme}`,
				{ values: { ...sound(), circuits: [{ ...sound().circuits[0], zs: '9' }] } },
				colorScheme
			);
			await page.getByText('A reading is outside its limit. Say what you found').waitFor();
			// The screen's own content; the layout around it has its own run.
			const serious = async (/** @type {string} */ screen) => {
				const { violations } = await new AxeBuilder({ page }).include(screen).withTags(['wcag2a', 'wcag2aa', 'wcag21aa']).analyze();
				return violations.filter((v) => v.impact === 'serious' || v.impact === 'critical').flatMap((v) => v.nodes.map((n) => `${v.id}: ${n.target.join(' ')}`));
			};
			assert.deepEqual(await serious('#main'), [], 'the record');
			await page.getByRole('link', { name: 'All test results' }).click();
			await page.getByRole('link', { name: new RegExp(`^tr-axe-${colorScheme} ·`) }).waitFor();
			assert.deepEqual(await serious('#main'), [], 'the list');
			await context.close();
		});
	}

	for (const [width, height] of [
		[1366, 768],
		[390, 844]
	]) {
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
