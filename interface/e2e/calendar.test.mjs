// The calendar in a real browser: a sales user with the company's website
// (filters, the requests and their dialog, a colleague's confirm first) and
// a subcontractor, who sees only his own diary from the cloud fake.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { appointmentRequest } from './fake-website-calendar.mjs';
import { startFakeWebsite } from './fake-website.mjs';
import { startHarness } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';

const WEBSITE = 'https://morvelenergy.co.uk';
const HOUR = 3_600_000;
// Noon today (UTC, so 12:00 or 13:00 in the UK): the items sit on today in week view whatever the date.
const noon = new Date(new Date().setUTCHours(12, 0, 0, 0)).getTime();
const iso = (ms) => new Date(ms).toISOString();

describe('calendar', () => {
	let harness;
	before(async () => {
		harness = await startHarness();
	});
	after(() => harness?.close());

	async function open(session, cloud, website) {
		const { context, page } = await harness.newPage({
			...signedIn(session, { cloud }),
			...(website ? { bridge: { http: { [WEBSITE]: website.origin } }, reachable: [website.origin] } : {})
		});
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/(dashboard|activity)/);
		await clientGo(page, '/calendar');
		await page
			.locator('#main')
			.getByRole('heading', { name: /^Calendar/, level: 1 })
			.waitFor();
		return { context, page };
	}

	it('shows a sales user the website schedule with filters, and books a request', async () => {
		const website = await startFakeWebsite({ cloudUser: { project: 'halvern-v3', uid: 'u-sales' } });
		try {
			const cal = website.calendar;
			cal.caps = { me: 'u-sales', sources: ['survey', 'install'], salesOn: true };
			cal.items.push(
				{
					id: 's1',
					source: 'survey',
					type: 'home_survey',
					title: 'Hart survey',
					startAt: iso(noon - 2 * HOUR),
					endAt: iso(noon - HOUR),
					withPeople: [{ uid: 'u-sales', name: 'Sal Sales' }]
				},
				{
					id: 'i1',
					source: 'install',
					type: 'solar_install',
					title: 'Roof array',
					startAt: iso(noon),
					endAt: iso(noon + 2 * HOUR),
					status: 'cancelled',
					withPeople: [{ uid: 'u-ann', name: 'Ann Fitter' }]
				},
				{ id: 'v1', source: 'visit', title: 'Look at the loft', startAt: iso(noon + HOUR) }
			);
			cal.blocks.push({
				id: 'b1',
				uid: 'u-bo',
				name: 'Bo Builder',
				startAt: iso(noon + HOUR),
				endAt: iso(noon + 3 * HOUR),
				reason: 'Dentist',
				repeat: 'weekly'
			});
			cal.failed = ['install'];
			const booking = appointmentRequest('r1', { name: 'Hana Hart', preferredAt: iso(noon + 24 * HOUR) });
			const taken = appointmentRequest('r2', { name: 'Ivo Ince', kind: 'virtual', channel: 'whatsapp', by: { kind: 'assistant' } });
			cal.requests.push(booking, taken);

			const { context, page } = await open(
				authSession('sales'),
				cloudScript(['sales'], { restoredUser: { uid: 'u-sales', email: 'sales@morvelenergy.co.uk' } }),
				website
			);
			const main = page.locator('#main');
			await main.getByRole('button', { name: /Hart survey/ }).waitFor();
			assert.equal(await main.getByRole('button', { name: /Roof array/ }).count(), 0, 'cancelled items are hidden at first');
			await main.getByText('Installs could not be read. Everything else is shown.').waitFor();

			const whose = main.getByLabel('Whose calendar');
			assert.deepEqual(await whose.locator('option').allTextContents(), ['Everyone', 'Me', 'Unassigned (1)', 'Ann Fitter', 'Bo Builder']);
			await whose.selectOption({ label: 'Unassigned (1)' });
			await main.getByRole('button', { name: /Hart survey/ }).waitFor({ state: 'detached' });
			await main.getByRole('button', { name: /Look at the loft/ }).waitFor();
			await whose.selectOption({ label: 'Everyone' });
			await main.getByLabel('Show cancelled').check();
			await main.getByRole('button', { name: /Roof array.*Cancelled/ }).waitFor();
			await main.getByRole('button', { name: /^Bo Builder off .*: Dentist$/ }).click();
			const off = page.getByRole('dialog', { name: 'Time off' });
			await off.getByText('Every week').waitFor();
			await off.getByRole('button', { name: 'Close' }).click();
			await off.waitFor({ state: 'detached' });

			// Booking Hana's request: the dialog's words follow her time and kind; the website gets one keyed confirm.
			await main
				.getByRole('region', { name: /Requests/ })
				.getByText('via WhatsApp assistant')
				.waitFor();
			await main.getByRole('button', { name: "Confirm Hana Hart's appointment" }).click();
			const dialog = page.getByRole('dialog', { name: "Confirm Hana Hart's appointment" });
			assert.match(await dialog.getByLabel("The confirmation they're sent").inputValue(), /^Hi Hana, your home survey with Morvel Direct is booked for /);
			await dialog.getByRole('button', { name: 'Confirm', exact: true }).click();
			await page.getByText(/^Booked: \w{3} \d{1,2} \w{3}, \d{2}:\d{2}$/).waitFor();
			await dialog.waitFor({ state: 'detached' });
			assert.equal(cal.answers.length, 1);
			assert.equal(cal.answers[0].body.kind, 'onsite');
			assert.equal(Date.parse(cal.answers[0].body.at), noon + 24 * HOUR);

			// A colleague got to Ivo's first: the notice, and only Close.
			Object.assign(taken, { status: 'confirmed', handledByName: 'Sam Reed' });
			await main.getByRole('button', { name: "Confirm Ivo Ince's appointment" }).click();
			const late = page.getByRole('dialog', { name: "Confirm Ivo Ince's appointment" });
			await late.getByLabel('Day and time').fill('2030-06-03T10:00');
			await late.getByRole('button', { name: 'Confirm', exact: true }).click();
			await late.getByText('Already handled by Sam Reed').waitFor();
			assert.deepEqual(
				(await late.getByRole('button').allTextContents()).map((t) => t.trim()),
				['Close']
			);
			await late.getByRole('button', { name: 'Close' }).click();
			await late.waitFor({ state: 'detached' });
			await context.close();
		} finally {
			await website.close();
		}
	});

	it('shows a subcontractor only his own diary from the document store', async () => {
		const at = (ms) => ({ $ts: ms });
		const cloud = cloudScript(['subcontractor'], {
			restoredUser: { uid: 'u-subcontractor', email: 'subcontractor@morvelenergy.co.uk' },
			documents: {
				'users/u-subcontractor': { role: 'subcontractor', approvalStatus: 'approved' },
				'calendar_events/e1': { title: 'Boiler swap', eventType: 'installation', subcontractorId: 'u-subcontractor', startTime: at(noon - 3 * HOUR) },
				'calendar_events/e2': { title: 'Someone else’s visit', eventType: 'site_visit', subcontractorId: 'u-other', startTime: at(noon) }
			}
		});
		const { context, page } = await open(authSession('subcontractor'), cloud, null);
		const main = page.locator('#main');
		await main.getByRole('button', { name: /Boiler swap/ }).waitFor();
		assert.equal(await main.getByRole('button', { name: /Someone else/ }).count(), 0);
		assert.equal(await main.getByLabel('Whose calendar').count(), 0);
		await main.getByRole('button', { name: /Boiler swap/ }).click();
		await page.getByRole('dialog', { name: 'Installation' }).getByText('UK time').waitFor();
		await context.close();
	});
});
