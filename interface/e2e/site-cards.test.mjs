// A lead's site cards in a real browser: in the lead beside the leads list
// (with its Vantory card, for a role that manages leads) and in the person
// panel's details (without it, for a sales rep), against the cloud fake's
// lead and the fake web service's site images.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startFakeWebsite } from './fake-website.mjs';
import { salesRow } from './fake-website-sales.mjs';
import { startHarness } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';

const WEBSITE = 'https://morvelenergy.co.uk';
const LONG = { timeout: 30_000 };

/** A lead the website has measured, priced, sent to Vantory and staged there. */
const SITE_LEAD = {
	ix: { listState: 'active' },
	firstName: 'Sid',
	lastName: 'Roofe',
	phone: '07700 900555',
	address: '2 Hill Rise',
	postcode: 'LS9 1AB',
	status: 'new',
	createdAt: '2026-09-10T09:00:00.000Z',
	vantoryForwardStatus: 'sent',
	vantoryLeadNumber: 4411,
	vantoryForwardedAt: '2026-09-14T13:05:00.000Z',
	vantoryStage: { kind: 'opportunity', board: 'Sales', stage: 'Survey booked', outcome: 'in_progress', since: '2026-09-11T09:00:00.000Z' },
	rawData: {
		latitude: 53.8,
		longitude: -1.55,
		systemSizeKwp: 4.2,
		panelCount: 10,
		solarRoofAreaM2: 38,
		orientation: 'South',
		shading: 'light',
		reportUrl: 'http://reports.test/plain.pdf',
		estimateStatus: 'expired',
		estimateSource: 'yield table',
		estimatePanels: 8,
		estimateKwp: 3.4,
		estimatePrice: 6100,
		estimatePriceBreakdown: 'panels 4200, scaffold 1900 (two sides)'
	}
};
const DOCUMENTS = { 'lead_index/S1': SITE_LEAD, 'leads/S1': SITE_LEAD };

describe('site cards', () => {
	let harness;
	before(async () => {
		harness = await startHarness();
	});
	after(async () => {
		await harness?.close();
	});

	/** A page signed in as `role` on `path`, its website a fake whose street view answers 404. */
	async function open(role, path) {
		const website = await startFakeWebsite({ cloudUser: { project: 'halvern-v3', uid: `u-${role}` } });
		website.answer('/api/admin/leads/S1/survey-image', { status: 404, body: { error: 'No image' } });
		const own = authSession(role);
		const cloud = cloudScript([role], {
			documents: { ...DOCUMENTS, [`users/${own.user_id}`]: { role } },
			restoredUser: { uid: own.user_id, email: own.user_email }
		});
		const { context, page } = await harness.newPage({
			...signedIn(own, { cloud }),
			viewport: { width: 1366, height: 768 },
			bridge: { http: { [WEBSITE]: website.origin }, commands: { 'plugin:opener|open_url': { ok: null } } },
			reachable: [website.origin]
		});
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/(activity|dashboard|my-work)/, LONG);
		await clientGo(page, path);
		return {
			page,
			website,
			opened: () => page.evaluate(() => window.__SOLVARO_MOCK__.calls.filter((c) => c.command === 'plugin:opener|open_url').map((c) => c.args.url)),
			async close() {
				await context.close();
				await website.close();
			}
		};
	}

	/** One image of the two (the other was refused), the site's facts and the unchecked estimate. */
	async function seesCards(scope) {
		const site = scope.getByRole('region', { name: 'Site' });
		await site.getByRole('img', { name: /of the property$/ }).waitFor(LONG);
		assert.equal(await site.getByRole('img').count(), 1, 'the refused image is left out');
		await site.getByText('4.2 kWp · 10 panels').waitFor();
		await site.getByText('38 m²').waitFor();
		assert.equal(await site.getByRole('button', { name: 'Proposal PDF' }).count(), 0, 'a plain-http report is not offered');
		const estimate = scope.getByRole('region', { name: 'Morvel estimate' });
		await estimate.getByText("Not checked: the estimate's roof token had expired").waitFor();
		await estimate.getByText('Roof not measured').waitFor();
		await estimate.getByText('Scaffold (two sides)').waitFor();
		return site;
	}

	it('a lead beside the list shows where it stands in Vantory, the site and the estimate; Maps opens the satellite view', async () => {
		const { page, website, opened, close } = await open('admin', '/leads?owner=all');
		try {
			await page.getByRole('link', { name: /Sid Roofe/ }).click();
			const pane = page.getByRole('complementary', { name: 'Lead' });
			const vantory = pane.getByRole('region', { name: 'Vantory' });
			await vantory.getByText('Vantory 4411 sent 14 Sep 14:05').waitFor(LONG);
			await vantory.getByText('Survey booked · Sales').waitFor();
			await vantory.getByText('Being worked').waitFor();
			const site = await seesCards(pane);
			assert.equal(await pane.getByRole('link', { name: 'Solar estimate' }).getAttribute('href'), '/roof/estimate?leadId=S1');
			await site.getByRole('button', { name: 'Open in Maps' }).click();
			await page.waitForFunction(() => window.__SOLVARO_MOCK__.calls.some((c) => c.command === 'plugin:opener|open_url'), null, LONG);
			assert.deepEqual(await opened(), ['https://www.google.com/maps/@?api=1&map_action=map&center=53.8,-1.55&zoom=20&basemap=satellite']);
			const images = website.requests.filter((r) => r.path.startsWith('/api/admin/leads/S1/survey-image')).map((r) => r.path);
			assert.deepEqual(images.sort(), ['/api/admin/leads/S1/survey-image?type=satellite', '/api/admin/leads/S1/survey-image?type=streetview']);
		} finally {
			await close();
		}
	});

	it("a sales rep sees the person's site in their details without the Vantory card; a person with no lead has no site section", async () => {
		const { page, website, close } = await open('sales', '/activity');
		try {
			website.sales.people.push(
				salesRow(551, { name: 'Sid Roofe', leadId: 'S1', leadCollection: 'leads' }),
				salesRow(552, { name: 'Cus Tomer', leadId: '', leadCollection: 'leads', address: '', postcode: '' })
			);
			await clientGo(page, `/people/${encodeURIComponent('m:07700900551')}?tab=details`);
			const details = page.locator('main');
			await details.getByRole('heading', { name: 'Roof and site' }).waitFor(LONG);
			await seesCards(details);
			assert.equal(await details.getByRole('link', { name: 'Design the roof' }).getAttribute('href'), '/roof/locate?leadId=S1');
			assert.equal(await details.getByRole('region', { name: 'Vantory' }).count(), 0, 'only admins see the Vantory card here');

			await clientGo(page, `/people/${encodeURIComponent('m:07700900552')}?tab=details`);
			// The person shown before had the same sections: wait for this one's own page.
			await page.locator('main').getByRole('heading', { name: 'Cus Tomer' }).waitFor(LONG);
			await page.locator('main').getByRole('heading', { name: 'Contact and status' }).waitFor(LONG);
			assert.equal(await page.getByRole('heading', { name: 'Roof and site' }).count(), 0);
		} finally {
			await close();
		}
	});
});
