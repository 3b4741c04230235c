// The quick estimate for a lead in a real browser against the fake web
// service: measuring the roof, the bill and its estimates, the price, the PDF
// saved through the desktop program's save dialog, saving to the lead past an
// address mismatch, the e-mail, and a roof that could not be measured.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { promisify } from 'node:util';
import { startFakeWebsite } from './fake-website.mjs';
import { startHarness } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';

const WEBSITE = 'https://morvelenergy.co.uk';
const sales = authSession('sales');
const ADDRESS = '14 Elm Close, Fareham PO16 7AA';

describe('roof designer: estimate for a lead', () => {
	let harness;
	let website;
	let dir;
	before(async () => {
		harness = await startHarness();
		website = await startFakeWebsite({ cloudUser: { project: 'halvern-v3', uid: sales.user_id } });
		website.roof.subjects['L-elm'] = { address: ADDRESS, name: 'Hana Hart', lat: 50.8512345, lng: -1.1798765 };
		dir = await mkdtemp(join(tmpdir(), 'solvaro-estimate-'));
	});
	after(async () => {
		await harness?.close();
		await website?.close();
		if (dir) await rm(dir, { recursive: true, force: true });
	});

	/** The estimator for a lead whose record holds a saved estimate with `saved`'s bill and rate. */
	async function open(path, saved = {}, commands = {}) {
		const cloud = cloudScript(['sales'], {
			restoredUser: { uid: sales.user_id, email: sales.user_email },
			documents: {
				[`users/${sales.user_id}`]: { role: 'sales' },
				'lead_index/L-elm': { collection: 'leads' },
				'leads/L-elm': { firstName: 'Hana', lastName: 'Hart', address: ADDRESS, rawData: { estimateStatus: 'checked', ...saved } }
			}
		});
		const { context, page } = await harness.newPage({
			...signedIn(sales, { cloud }),
			bridge: { http: { [WEBSITE]: website.origin }, commands },
			reachable: [website.origin]
		});
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/(activity|dashboard)/);
		await clientGo(page, path);
		return { context, page };
	}
	const estimates = () => website.estimator.asked.filter((a) => a.path.endsWith('/estimator/estimate')).length;

	it('measures the roof, prices it from the bill, and saves the PDF through the save dialog', async () => {
		const picked = join(dir, 'Estimate for Hana.pdf');
		const { context, page } = await open(
			'/roof/estimate?leadId=L-elm',
			{ annualBill: 50, unitRatePence: 30 },
			{
				'plugin:dialog|save': { ok: picked },
				'plugin:fs|write_file': { ok: null }
			}
		);
		await page.getByText(`${ADDRESS} · Hana Hart`).waitFor();
		const calculate = page.getByRole('button', { name: 'Calculate' });
		await page.waitForFunction(() => [...document.querySelectorAll('button')].some((b) => b.textContent?.trim() === 'Calculate' && !b.disabled));
		await calculate.click();
		await page.getByRole('heading', { name: 'The estimate' }).waitFor();
		// A saved bill of £50 is out of range, so the starting £963 is priced; the rate is the tariff's.
		assert.equal(await page.getByLabel('Roughly what do they spend on electricity a year?').inputValue(), '963');
		assert.equal(await page.getByLabel('Their unit rate, pence per kWh').inputValue(), '24.86');
		await page.getByText('10 panels · 4.6 kWp').waitFor();
		// The roof plan lights the ten priced panels of the twelve that fit.
		await page.getByRole('img', { name: 'Roof plan with 10 panels' }).waitFor();
		assert.equal(await page.locator('svg.plan .panel:not(.lit)').count(), 2);
		await page.getByText('£5,850').first().waitFor();
		await page.getByText('No VAT: home solar and batteries are zero-rated until 31 March 2027.').waitFor();
		await page.getByRole('button', { name: 'More panels' }).click();
		await page.getByText('12 panels · 5.5 kWp').waitFor();

		const before = estimates();
		const bill = page.getByLabel('Roughly what do they spend on electricity a year?');
		await bill.fill('99');
		await bill.press('Enter');
		await page.getByText('Enter a yearly bill between £100 and £20,000.').waitFor();
		await bill.fill('2000');
		await bill.press('Enter');
		await page.getByText('That’s about 8,045 kWh of electricity a year.').waitFor();
		assert.equal(estimates(), before + 1, 'the £99 bill asked for no estimate');

		await page.getByRole('button', { name: 'Export for the client' }).click();
		await page.getByText('Saved Estimate for Hana.pdf.').waitFor();
		const calls = await page.evaluate(() =>
			window.__SOLVARO_MOCK__.calls.filter((c) => c.command.startsWith('plugin:dialog') || c.command.startsWith('plugin:fs'))
		);
		const save = calls.find((c) => c.command === 'plugin:dialog|save');
		assert.equal(save.args.options.defaultPath, 'Solar estimate 14 Elm Close.pdf');
		const write = calls.find((c) => c.command === 'plugin:fs|write_file');
		assert.deepEqual(write.args, { path: picked });
		await writeFile(picked, Buffer.from(write.body));
		await promisify(execFile)('qpdf', ['--check', picked]);
		const exported = website.estimator.exports.at(-1);
		assert.deepEqual([exported.panels, exported.batteries, exported.annualBillPounds, exported.shown.lit.length], [12, 0, 2000, 12]);
		assert.equal(exported.scene.view.sun, 'photo');
		await context.close();
	});

	it('saves to the lead past an address mismatch only when told to, then e-mails it', async () => {
		website.estimator.leadAddress = '12 Elm Close, Fareham PO16 7AA';
		const { context, page } = await open('/roof/estimate?leadId=L-elm', { annualBill: 1800, unitRatePence: 30 });
		await page.waitForFunction(() => [...document.querySelectorAll('button')].some((b) => b.textContent?.trim() === 'Calculate' && !b.disabled));
		await page.getByRole('button', { name: 'Calculate' }).click();
		await page.getByRole('heading', { name: 'The estimate' }).waitFor();
		assert.equal(await page.getByLabel('Roughly what do they spend on electricity a year?').inputValue(), '1800');
		await page.getByRole('button', { name: 'Save to lead' }).click();
		await page.getByText('The addresses don’t match.').waitFor();
		await page.getByText(`The lead is at 12 Elm Close, Fareham PO16 7AA, but this estimate is for ${ADDRESS}.`).waitFor();
		assert.equal(website.estimator.saves.length, 0);
		await page.getByRole('button', { name: 'Save it anyway' }).click();
		await page.getByText(/^Saved to Hana Hart: 10 panels, £\d+\.$/).waitFor();
		assert.equal(website.estimator.saves.at(-1).confirmAddress, true);
		await page.getByRole('button', { name: 'Email it to them' }).click();
		await page.getByText('Emailed to hana.hart@example.com').waitFor();
		// A change of battery clears the saved result.
		await page.getByRole('button', { name: 'No battery' }).click();
		await page.getByRole('button', { name: 'Save to lead' }).waitFor();
		website.estimator.leadAddress = '';
		await context.close();
	});

	/** Taps the plan being edited at a point of the photo, in metres, on whatever is drawn there. */
	const tapPlan = (page, x, y) =>
		page.evaluate(
			([x, y]) => {
				const svg = document.querySelector('svg.plan.editing');
				svg.scrollIntoView({ block: 'center' });
				const at = new DOMPoint(x, y).matrixTransform(svg.getScreenCTM());
				const target = document.elementFromPoint(at.x, at.y);
				target.dispatchEvent(new MouseEvent('click', { bubbles: true, clientX: at.x, clientY: at.y }));
			},
			[x, y]
		);

	it('places panels by hand and prices that layout', async () => {
		const { context, page } = await open('/roof/estimate?leadId=L-elm');
		await page.waitForFunction(() => [...document.querySelectorAll('button')].some((b) => b.textContent?.trim() === 'Calculate' && !b.disabled));
		await page.getByRole('button', { name: 'Calculate' }).click();
		await page.getByRole('heading', { name: 'The estimate' }).waitFor();
		await page.getByRole('button', { name: 'Change the panels on the roof' }).click();
		await page.getByRole('button', { name: 'Edit panels' }).click();
		await page.getByRole('heading', { name: 'Place the panels' }).waitFor();
		await page.getByText('12 panels placed').waitFor();
		for (const n of [12, 11, 10]) await page.getByRole('button', { name: `Panel ${n}: tap to remove it` }).click();
		await page.getByText('9 panels placed').waitFor();

		// One panel on the west slope the layout left out is too few for a string; a second on top of it is refused.
		await tapPlan(page, 13, 19.75);
		await page.getByText('Each part of the roof with panels needs at least 3 of them, one string for the inverter.').waitFor();
		await tapPlan(page, 13, 20.5);
		await page.getByText('That overlaps a panel already there. Remove it first, or place it beside it.').waitFor();
		await tapPlan(page, 13, 19.75);
		await page.getByText('9 panels placed').waitFor();
		assert.equal(await page.getByText('needs at least 3 of them').count(), 0);

		// Off the outlined faces the panel faces the way chosen; at the foot of the south face it is too near the edge.
		await page.getByRole('group', { name: 'Where the survey missed the roof, it faces' }).getByRole('button', { name: 'West', exact: true }).click();
		await tapPlan(page, 20, 28);
		await page.getByText('priced from typical figures for that direction. (1 now)').waitFor();
		await tapPlan(page, 21, 21.5);
		await page.getByText('1 panel is closer than 40 cm to the edge of the roof (outlined in amber). MCS needs that gap; the surveyor will check.').waitFor();
		await page.getByRole('button', { name: 'Undo last' }).click();
		await page.getByText('10 panels placed').waitFor();
		assert.equal(await page.getByText('closer than 40 cm').count(), 0);
		for (const n of [9, 8]) await page.getByRole('button', { name: `Panel ${n}: tap to remove it` }).click();
		await page.getByText('8 panels placed').waitFor();

		await page.getByRole('button', { name: 'Done' }).click();
		await page.getByText('8 panels placed by hand: 7 on the south-facing side (35° slope) and 1 on the west-facing side (35° slope).').waitFor();
		const layout = website.estimator.asked.findLast((a) => a.path.endsWith('/estimator/layout')).body;
		assert.deepEqual([layout.panels.map((p) => p.face), layout.offFace], [[0, 0, 0, 0, 0, 0, 0, null], 'West']);
		await page.getByRole('button', { name: 'Back', exact: true }).click();
		await page.getByText('8 panels · 3.6 kWp').waitFor();
		await page.getByRole('img', { name: 'Roof plan with 8 panels' }).waitFor();
		await page.getByRole('button', { name: 'Save to lead' }).click();
		await page.getByText(/^Saved to Hana Hart/).waitFor();
		assert.equal(website.estimator.saves.at(-1).scene.handPlaced, true);

		// The automatic layout comes back; a layout on an expired measurement is not priced.
		await page.getByRole('button', { name: 'Change the panels on the roof' }).click();
		await page.getByRole('button', { name: 'Back to the automatic layout' }).click();
		await page.getByText('12 panels fit: 12 on the south-facing side (35° slope), clear of the edges as the MCS rules require.').waitFor();
		await page.getByRole('button', { name: 'Edit panels' }).click();
		await page.getByText('12 panels placed').waitFor();
		website.estimator.expire();
		await page.getByRole('button', { name: 'Done' }).click();
		await page.getByText('The roof measurement has expired. Go back and measure the roof again.').waitFor();
		await page.getByRole('button', { name: 'Cancel' }).click();
		await page.getByRole('heading', { name: 'Here’s the roof' }).waitFor();
		await context.close();
	});

	it('takes a direction when the roof cannot be measured, and asks for a lead first', async () => {
		website.estimator.found = 'none';
		const { context, page } = await open('/roof/estimate?leadId=L-elm');
		await page.waitForFunction(() => [...document.querySelectorAll('button')].some((b) => b.textContent?.trim() === 'Calculate' && !b.disabled));
		await page.getByRole('button', { name: 'Calculate' }).click();
		await page.getByRole('heading', { name: 'We couldn’t measure this roof from the air' }).waitFor();
		await page.getByText('Google has no aerial survey of this roof yet. Say which way the main roof faces', { exact: false }).waitFor();
		await page.getByRole('button', { name: 'Next: the bill' }).click();
		await page.getByText('Pick the way the main roof faces, or “Not sure”.').waitFor();
		await page.getByRole('button', { name: 'South-east' }).click();
		await page.getByRole('button', { name: 'Next: the bill' }).click();
		await page.getByRole('heading', { name: 'The electricity bill' }).waitFor();
		await page.getByText('Typical home · 3,874 kWh a year').waitFor();
		await page.getByRole('button', { name: 'See the price' }).click();
		await page.getByRole('heading', { name: 'The estimate' }).waitFor();
		assert.equal(website.estimator.asked.find((a) => a.path.endsWith('/estimator/roof') && a.body.direction)?.body.direction, 'South East');
		assert.equal(await page.getByRole('button', { name: 'Change the panels on the roof' }).count(), 0);
		website.estimator.found = 'roof';
		const back = page.locator('#main header').first().getByRole('button').first();
		assert.equal((await back.innerText()).trim(), 'Back to the lead');

		await clientGo(page, '/roof/estimate');
		await page.getByText('Open the estimator from a lead.').waitFor();
		await context.close();
	});
});
