// The activity page's Calls tab in a real browser against the fake web
// service's call log: day groups and paging, a long search cut to 80
// characters, the week strip's Missed tile as a filter, the number panel of a
// caller who asked not to be contacted, and the quiet refresh on focus, at
// most once a minute (Playwright's clock moves the minute).

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startFakeWebsite } from './fake-website.mjs';
import { startHarness } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';

const WEBSITE = 'https://morvelenergy.co.uk';
const MINUTE = 60_000;
const STOPPED = '+447700900111';

/** A call `minutes` ago; every third has no lead, the oldest is from a number that asked not to be contacted. */
function call(i, minutes, fields = {}) {
	const lead = i % 3 ? { id: `lead-${i}`, name: `Caller ${i}`, stage: 'new' } : null;
	return {
		id: `call-${i}`,
		at: new Date(Date.now() - minutes * MINUTE).toISOString(),
		way: i % 2 ? 'out' : 'in',
		answered: i % 4 !== 0,
		seconds: 60,
		outcome: '',
		number: `+4477009002${String(i).padStart(2, '0')}`,
		numberText: `07700 9002${String(i).padStart(2, '0')}`,
		who: { kind: 'person', key: 'u-sales', name: 'Sam Reed' },
		lead,
		hasSummary: false,
		contactStop: false,
		returned: null,
		...fields
	};
}

const figures = { callsIn: 30, callsOut: 30, answeredIn: 20, missedIn: 10, waiting: 2, rungBack: 5, talkSeconds: 3000, medianRingBackSeconds: 120 };

describe('calls tab', () => {
	let harness;
	let website;
	before(async () => {
		harness = await startHarness();
		website = await startFakeWebsite({ cloudUser: { project: 'halvern-v3', uid: 'u-sales' } });
		const calls = Array.from({ length: 59 }, (_, i) => call(i + 1, (i + 1) * 20));
		calls.push(call(60, 60 * 24 * 3, { lead: null, number: STOPPED, numberText: '07700 900111', contactStop: true, way: 'in', answered: false }));
		website.sales.calls = calls;
		website.sales.callStrip = {
			day: { from: new Date(Date.now() - 12 * 60 * MINUTE).toISOString(), to: new Date().toISOString(), figures },
			week: { from: new Date(Date.now() - 7 * 24 * 60 * MINUTE).toISOString(), to: new Date().toISOString(), figures },
			team: [{ key: 'u-sales', name: 'Sam Reed' }]
		};
	});
	after(async () => {
		await harness?.close();
		await website?.close();
	});

	async function open(viewport = { width: 1366, height: 768 }) {
		const session = authSession('sales');
		const cloud = cloudScript(['sales'], { restoredUser: { uid: session.user_id, email: session.user_email } });
		const { context, page } = await harness.newPage({
			...signedIn(session, { cloud }),
			bridge: { http: { [WEBSITE]: website.origin } },
			reachable: [website.origin]
		});
		await page.clock.install();
		await page.setViewportSize(viewport);
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/(activity|dashboard)/);
		await clientGo(page, '/activity?tab=calls');
		return { context, page };
	}
	const reads = () => website.sales.callQueries.filter((q) => !q.before).length;

	it("pages to the last call, cuts a long search to 80 characters, and filters by the week strip's Missed tile", async () => {
		const { context, page } = await open();
		try {
			await page.getByText('Every call, newest first. Nothing is narrowing this list.').waitFor();
			const rows = page.locator('.calls ul.rows > li');
			await page.getByRole('button', { name: 'Show earlier calls' }).scrollIntoViewIfNeeded();
			await page.getByText('That is every call.').waitFor();
			assert.equal(await rows.count(), 60);
			assert.ok((await page.locator('h3.day').count()) >= 2, 'calls are grouped by day');

			const search = page.getByRole('searchbox', { name: 'Search calls by name or number' });
			await search.fill('x'.repeat(100));
			await page.getByText('No calls match.').waitFor();
			assert.equal(website.sales.callQueries.at(-1).q, 'x'.repeat(80));
			await page.getByRole('button', { name: 'Clear', exact: true }).click();
			await page.getByText('Every call, newest first. Nothing is narrowing this list.').waitFor();

			const week = page.getByRole('region', { name: 'How the phones are doing' }).locator('.tiles').nth(1);
			const missed = week.getByRole('button', { name: /^Missed/ });
			await missed.click();
			await page
				.locator('.tiles')
				.nth(1)
				.getByRole('button', { name: /^Missed/, pressed: true })
				.waitFor();
			for (const chip of ['In', 'Missed', 'Last 7 days']) await page.getByRole('button', { name: `Remove ${chip}` }).waitFor();
			assert.deepEqual(website.sales.callQueries.at(-1), { dir: 'in', result: 'missed', range: '7d', limit: '50' });
		} finally {
			await context.close();
		}
	});

	it('offers only the company line for a caller who asked not to be contacted, and reads again on focus at most once a minute', async () => {
		const { context, page } = await open();
		try {
			await page.getByRole('button', { name: 'Show earlier calls' }).scrollIntoViewIfNeeded();
			await page.getByText('That is every call.').waitFor();
			await page.getByRole('button', { name: /07700 900111/ }).click();
			const panel = page.locator('.side');
			await panel.getByText('No lead carries this number · 1 call').waitFor();
			await panel.getByText('Call goes through the company line: it rings them only if they have rung us since, in the last 72 hours.').waitFor();
			assert.equal(
				await panel.getByRole('button', { name: 'Call', exact: true }).getAttribute('title'),
				'Rings your phone from the company line, then puts you through'
			);

			const before = reads();
			website.sales.calls.unshift(call(99, 0, { lead: { id: 'lead-99', name: 'Newest Caller', stage: 'new' } }));
			await page.evaluate(() => window.dispatchEvent(new Event('focus')));
			await page.clock.runFor(1_000);
			assert.equal(reads(), before, 'a focus within the minute reads nothing');
			await page.clock.fastForward(MINUTE);
			await page.evaluate(() => window.dispatchEvent(new Event('focus')));
			await page.getByRole('button', { name: /Newest Caller/ }).waitFor();
			assert.equal(reads(), before + 1);
			assert.equal(await page.locator('.calls ul.rows > li').count(), 61, 'the pages below the first are kept');
		} finally {
			website.sales.calls.shift();
			await context.close();
		}
	});
});
