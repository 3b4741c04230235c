// The date and time boxes in a browser on an American machine (its locale,
// its browser language): they read and take dates in British order, and
// what they read is what the page sends. The office logs a call with a note
// and sets a next step, and both read back from the website.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { salesRow } from './fake-website-sales.mjs';
import { startFakeWebsite } from './fake-website.mjs';
import { startHarness, until } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { personPath, writesOf } from './person-page.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';

process.env.LANG = process.env.LC_ALL = 'en_US.UTF-8';
const WEBSITE = 'https://morvelenergy.co.uk';
/** The UK clock's "16/12/2026 14:30" of an instant. */
const ukBox = (/** @type {number} */ ms) =>
	new Intl.DateTimeFormat('en-GB', {
		timeZone: 'Europe/London',
		day: '2-digit',
		month: '2-digit',
		year: 'numeric',
		hour: '2-digit',
		minute: '2-digit',
		hourCycle: 'h23'
	})
		.format(ms)
		.replace(',', '');

describe('date boxes on an American machine', () => {
	/** @type {any} */ let harness;
	/** @type {any} */ let website;
	before(async () => {
		harness = await startHarness();
		website = await startFakeWebsite({ cloudUser: { project: 'halvern-v3', uid: 'u-sales' } });
	});
	after(async () => {
		await harness?.close();
		await website?.close();
	});

	async function open(/** @type {string} */ path) {
		const session = authSession('sales');
		const cloud = cloudScript(['sales'], { restoredUser: { uid: session.user_id, email: session.user_email } });
		const { context, page } = await harness.newPage({
			...signedIn(session, { cloud }),
			bridge: { http: { [WEBSITE]: website.origin } },
			reachable: [website.origin],
			locale: 'en-US',
			timezoneId: 'America/New_York'
		});
		assert.equal(await page.evaluate(() => navigator.language), 'en-US');
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/(activity|dashboard|my-work|people)/);
		await clientGo(page, path);
		return { context, page };
	}

	it('logs a call at a British date and time, and the call and the next step read back', async () => {
		const key = 'm:07700900401';
		website.sales.people.push(salesRow(401, { name: 'Una Usher' }));
		const { context, page } = await open(personPath(key));
		try {
			await page.getByRole('button', { name: 'Log what happened' }).click();
			const when = page.getByLabel('When it happened');
			const shown = await when.inputValue();
			assert.ok([ukBox(Date.now() - 60_000), ukBox(Date.now())].includes(shown), `"When" reads ${shown}`);

			// American order is no date here; British order is.
			await when.fill('12/16/2026 10:00');
			assert.equal(await when.getAttribute('aria-invalid'), 'true');
			await when.fill('15/12/2026 9:05');
			assert.equal(await when.getAttribute('aria-invalid'), null);
			await page.getByLabel('Note (optional)').fill('Wants a battery quote');
			await page.getByRole('button', { name: /^Contacted/ }).click();
			await page
				.getByText(/Una: Contacted logged\. Stage moved from New to Connected\./)
				.first()
				.waitFor();
			const [logged] = writesOf(website, key, 'report');
			assert.deepEqual(logged.body, { kind: 'log', entry: 'contacted', note: 'Wants a battery quote', at: '2026-12-15T09:05:00.000Z' });

			await page.getByRole('button', { name: '· edit' }).click();
			const step = page.getByRole('form', { name: 'Next step' });
			await step.getByRole('textbox', { name: /^When/ }).fill('18/12/2026 14:30');
			await step.getByLabel('Note').fill('Send the quote');
			await step.getByRole('button', { name: 'Save' }).click();
			await until(() => writesOf(website, key, 'next-step').length > 0, 'the next step');
			const [set] = writesOf(website, key, 'next-step');
			assert.deepEqual(set.body, { at: '2026-12-18T14:30:00.000Z', how: 'call', agreed: false, note: 'Send the quote' });

			// Both read back from the website, when the person is opened again too.
			const nextLine = page.getByText(/^Next: Call .*14:30 · Send the quote/);
			await nextLine.waitFor();
			await clientGo(page, '/people');
			await clientGo(page, personPath(key));
			await nextLine.waitFor();
			await page.getByText('Wants a battery quote').first().waitFor();
			assert.equal(await page.getByText(/^(report|next-step)$/).count(), 0);
		} finally {
			await context.close();
		}
	});

	it('moves the calendar to a day typed in British order', async () => {
		website.calendar.caps = { me: 'u-sales', sources: ['survey'], salesOn: true };
		const { context, page } = await open('/calendar');
		try {
			const box = page.getByRole('textbox', { name: 'Pick a date' });
			assert.equal(await box.inputValue(), ukBox(Date.now()).slice(0, 10));
			await box.fill('25/12/2026');
			await box.blur();
			await page.locator('.period').getByText('21 - 27 Dec 2026').waitFor();
			assert.equal(await box.inputValue(), '25/12/2026');
		} finally {
			await context.close();
		}
	});
});
