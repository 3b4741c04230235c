// The pipeline screens in a real browser, against the cloud fake's lead index
// and customers and the fake web service: the leads list and board, a lead's
// page, the customers list and the sales jobs board with its installation jobs.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startFakeWebsite } from './fake-website.mjs';
import { salesJob } from './fake-website-pipeline.mjs';
import { CUSTOMERS, LEADS } from './pipeline-fixtures.mjs';
import { startHarness } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';

const WEBSITE = 'https://morvelenergy.co.uk';
const LONG = { timeout: 30_000 };

describe('pipeline screens', () => {
	let harness;
	before(async () => {
		harness = await startHarness();
	});
	after(async () => {
		await harness?.close();
	});

	/** A page signed in as `role` on `path`, its website the fake. */
	async function open(role, path, { setUp = () => {}, viewport, commands = {}, storage } = {}) {
		const website = await startFakeWebsite({ cloudUser: { project: 'halvern-v3', uid: `u-${role}` } });
		setUp(website);
		const own = authSession(role);
		const cloud = cloudScript([role], {
			documents: { ...LEADS, ...CUSTOMERS, [`users/${own.user_id}`]: { role } },
			restoredUser: { uid: own.user_id, email: own.user_email }
		});
		const { context, page } = await harness.newPage({
			...signedIn(own, { cloud, storage }),
			...(viewport && { viewport }),
			bridge: { http: { [WEBSITE]: website.origin }, commands: { 'plugin:opener|open_url': { ok: null }, ...commands } },
			reachable: [website.origin]
		});
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/(activity|dashboard|jobs)/, LONG);
		await clientGo(page, path);
		return {
			page,
			website,
			calls: (command) => page.evaluate((name) => window.__SOLVARO_MOCK__.calls.filter((c) => c.command === name).map((c) => c.args), command),
			async close() {
				await context.close();
				await website.close();
			}
		};
	}

	it('leads: a search shows matches outside the filters; a board move dims the card and a refused one rolls back', async () => {
		const { page, website, close } = await open('admin', '/leads?owner=mine', { viewport: { width: 1366, height: 768 } });
		await page.getByRole('link', { name: /Bo Ray/ }).waitFor(LONG);
		assert.equal(await page.getByRole('link', { name: /Ann Lee/ }).count(), 0, 'Ann is nobody’s yet');
		await page.getByRole('searchbox', { name: 'Search leads by name, email, phone or postcode' }).fill('07700');
		await page.getByText('1 match in No owner yet, shown because you searched').waitFor(LONG);
		await page.getByRole('link', { name: /Ann Lee/ }).waitFor();
		await page.getByRole('searchbox', { name: 'Search leads by name, email, phone or postcode' }).fill('');

		await page.getByRole('combobox', { name: 'Whose leads' }).selectOption('all');
		await page.getByRole('button', { name: 'Board' }).click();
		const column = (name) => page.locator('section.column', { has: page.getByRole('heading', { name: new RegExp(`^${name}`) }) });
		const ann = column('New').locator('li.card', { hasText: 'Ann Lee' });
		await ann.waitFor(LONG);
		assert.equal(await column('New').getByRole('button', { name: 'Move to previous stage' }).count(), 0);
		website.answer('/api/solvaro/leads/L1', { status: 500, body: { error: 'Database busy' }, delayMs: 1500 });
		await ann.getByRole('button', { name: 'Move to next stage' }).click();
		await column('First Call').locator('li.card.dimmed', { hasText: 'Ann Lee' }).waitFor(LONG);
		await page.getByText('Ann Lee was not moved: Database busy').waitFor(LONG);
		await column('New').locator('li.card:not(.dimmed)', { hasText: 'Ann Lee' }).waitFor(LONG);
		const patch = website.requests.find((r) => r.method === 'PATCH' && r.path === '/api/solvaro/leads/L1');
		assert.deepEqual(JSON.parse(patch.body), { status: 'first_call', previousStatus: 'new' });
		await close();
	});

	it('leads: the archive opens by itself after a search with no match, and says what the website refused', async () => {
		const { page, website, close } = await open('admin', '/leads', {
			setUp: (w) => w.answer('/api/solvaro/leads/search', { status: 403, body: { error: 'forbidden' } })
		});
		await page.getByRole('link', { name: /Bo Ray/ }).waitFor(LONG);
		await page.getByRole('searchbox', { name: 'Search leads by name, email, phone or postcode' }).fill('zed');
		await page.getByText('Your role cannot search the lead archive.').waitFor(LONG);
		await page.getByRole('heading', { name: 'Archive · every lead matching “zed”' }).waitFor();
		const asked = website.requests.filter((r) => r.path.startsWith('/api/solvaro/leads/search'));
		assert.deepEqual(
			asked.map((r) => r.path),
			['/api/solvaro/leads/search?q=zed']
		);
		await close();
	});

	it('leads: Convert asks first and a No keeps the status; a text sent again after a lost answer keeps its key, a changed one gets a new key', async () => {
		const { page, website, calls, close } = await open('admin', '/leads?owner=all', {
			viewport: { width: 1366, height: 768 },
			commands: { 'plugin:dialog|message': { ok: false } },
			setUp: (w) => w.pipeline.templates.push({ id: 't1', name: 'Thanks', channel: 'sms', subject: '', body: 'Hi {name}, thanks' })
		});
		await page.getByRole('link', { name: /Ann Lee/ }).click();
		const pane = page.getByRole('complementary', { name: 'Lead' });
		const status = pane.getByRole('combobox', { name: 'Lead status' });
		await status.waitFor(LONG);
		await status.selectOption('converted');
		await page.waitForFunction(() => window.__SOLVARO_MOCK__.calls.some((c) => c.command === 'plugin:dialog|message'), null, LONG);
		assert.deepEqual(await calls('plugin:dialog|message'), [
			{ message: 'Convert Ann Lee to a customer? This creates their customer record.', title: 'Convert lead', kind: 'warning', buttons: 'YesNo' }
		]);
		await page.waitForFunction(() => document.querySelector('aside select[aria-label="Lead status"]')?.value === 'new', null, LONG);
		assert.equal(website.requests.filter((r) => r.method === 'PATCH').length, 0);

		await pane.getByRole('button', { name: 'Text' }).click();
		await pane.getByRole('textbox', { name: 'Text' }).fill('Hello Ann');
		// The gateway loses the first answer.
		website.answer('/api/solvaro/leads/L1/sms', { status: 504, body: { error: 'The gateway timed out' } });
		await pane.getByRole('button', { name: /^Send from/ }).click();
		await pane.getByText('The gateway timed out').waitFor(LONG);
		await pane.getByRole('button', { name: /^Send from/ }).click();
		await pane.getByText('Text sent to 07700 900123 ✓').waitFor(LONG);
		const keys = website.requests.filter((r) => r.path === '/api/solvaro/leads/L1/sms').map((r) => r.headers['idempotency-key']);
		assert.equal(keys.length, 2);
		assert.ok(keys[0] && keys[0] === keys[1], 'the second send carries the first one’s key');
		assert.deepEqual(
			website.leads.sent.map((m) => m.body),
			[{ body: 'Hello Ann' }]
		);

		// A template's text changed by "Use first name" after a lost answer is a new message with its own key.
		await pane.getByRole('button', { name: 'Text', exact: true }).click();
		await pane.getByRole('combobox', { name: 'Template' }).selectOption({ label: 'Thanks' });
		assert.equal(await pane.getByRole('textbox', { name: 'Text' }).inputValue(), 'Hi Ann, thanks');
		website.answer('/api/solvaro/leads/L1/sms', { status: 504, body: { error: 'The gateway timed out' } });
		await pane.getByRole('button', { name: /^Send from/ }).click();
		await pane.getByText('The gateway timed out').waitFor(LONG);
		await pane.getByRole('checkbox', { name: 'Use first name' }).uncheck();
		assert.equal(await pane.getByRole('textbox', { name: 'Text' }).inputValue(), 'Hi, thanks');
		await pane.getByRole('button', { name: /^Send from/ }).click();
		// A sent text closes the composer.
		await pane.getByRole('textbox', { name: 'Text' }).waitFor({ state: 'detached', ...LONG });
		const templated = website.requests.filter((r) => r.path === '/api/solvaro/leads/L1/sms').slice(2);
		assert.equal(templated.length, 2);
		assert.notEqual(templated[0].headers['idempotency-key'], templated[1].headers['idempotency-key']);
		assert.deepEqual(website.leads.sent.at(-1).body, { body: 'Hi, thanks' });
		await close();
	});

	it("a lead link takes a role that sees People to the person; a sales rep reads a job's stage as text", async () => {
		// Sales reps reach jobs only through the people page's customers board.
		const { page, close } = await open('sales', '/leads/L1', {
			setUp: (w) => w.pipeline.jobs.push(salesJob('JOB-9', { installStage: 'book_install' })),
			storage: { 'kowa-people-view': JSON.stringify({ view: 'board', filter: 'customers' }) }
		});
		await page.waitForURL(/\/people\?lead=L1$/, LONG);
		await clientGo(page, '/people');
		await page
			.getByRole('region', { name: 'Jobs by install stage' })
			.getByRole('button', { name: /Customer JOB-9/ })
			.click(LONG);
		const detail = page.locator('article.detail');
		await detail.getByText('Book install').first().waitFor(LONG);
		assert.equal(await detail.getByRole('group', { name: 'Install stage' }).count(), 0, 'no stage choices for sales');
		assert.equal(await detail.getByRole('button', { name: 'Book install' }).count(), 0);
		await close();
	});

	it('sales jobs: an admin moves a job, opens Maps and makes the installation job once', async () => {
		const jobs = (w) => {
			w.pipeline.jobs.push(salesJob('JOB-7', { address: '12 Rue & Co, Leeds LS1' }), salesJob('JOB-8', { installStage: 'mystery', personName: '' }));
			w.pipeline.sales.set('JOB-7', {
				saleId: 's7',
				address: '12 Rue & Co, Leeds LS1',
				postcode: 'LS1 1AA',
				measures: [{ type: 'solar' }, { type: 'ev_charger' }],
				fieldJobs: []
			});
		};
		const admin = await open('admin', '/sales-jobs', { setUp: jobs });
		const { page, website } = admin;
		await page
			.getByRole('button', { name: /Customer JOB-7/ })
			.first()
			.click();
		const detail = page.locator('article.detail');
		await detail.getByRole('button', { name: 'Book install' }).click();
		await page.getByText('JOB-7 moved to Book install').waitFor(LONG);
		await page
			.getByRole('heading', { name: /Other stages/ })
			.first()
			.waitFor();
		await page
			.locator('.columns section', { has: page.getByRole('heading', { name: /^Book install/ }) })
			.getByRole('button', { name: /Customer JOB-7/ })
			.waitFor(LONG);

		await detail.getByRole('button', { name: 'Maps' }).click();
		await page.waitForFunction(() => window.__SOLVARO_MOCK__.calls.some((c) => c.command === 'plugin:opener|open_url'), null, LONG);
		assert.deepEqual(await admin.calls('plugin:opener|open_url'), [
			{ url: 'https://www.google.com/maps/search/?api=1&query=12%20Rue%20%26%20Co%2C%20Leeds%20LS1' }
		]);

		await detail.getByRole('button', { name: 'Create the installation job' }).click();
		await detail.getByText('Solar PV · EV Charger').waitFor(LONG);
		await detail.getByText('DNO / G99 notification needed').waitFor();
		const create = detail.getByRole('button', { name: 'Create', exact: true });
		assert.ok(await create.isDisabled(), 'no scaffolding answer yet');
		await detail.getByRole('radio', { name: 'No' }).first().check();
		await create.click();
		await detail.getByText('2 installation jobs made').waitFor(LONG);
		await detail.getByRole('link', { name: 'Photos and sign-off' }).first().waitFor(LONG);
		const [first] = website.pipeline.fieldJobRequests;
		assert.equal(first.body.site.dno, 'unsure');
		assert.equal(first.body.site.scaffoldNotes, '');
		assert.equal(first.body.measure, undefined);
		await admin.close();
	});

	it('sales jobs: a form sent again unchanged after a lost answer carries the same key and reads "Already made"', async () => {
		const admin = await open('admin', '/sales-jobs', { setUp: (w) => w.pipeline.jobs.push(salesJob('JOB-9')) });
		const { page, website } = admin;
		await page
			.getByRole('button', { name: /Customer JOB-9/ })
			.first()
			.click();
		const detail = page.locator('article.detail');
		await detail.getByRole('button', { name: 'Create the installation job' }).click();
		await detail.getByRole('combobox', { name: "What's installed" }).selectOption('heat_pump');
		assert.equal(await detail.getByText('DNO / G99 notification needed').count(), 0, 'a heat pump alone does not ask');
		await detail.getByRole('radio', { name: 'No' }).first().check();
		website.pipeline.loseFieldJobAnswers = 1;
		const create = detail.getByRole('button', { name: 'Create', exact: true });
		await create.click();
		await detail.getByText('The gateway timed out').waitFor(LONG);
		await create.click();
		await detail.getByText('Already made: nothing was changed').waitFor(LONG);
		await detail.getByRole('link', { name: 'Photos and sign-off' }).waitFor(LONG);
		const sent = website.pipeline.fieldJobRequests;
		assert.equal(sent.length, 2);
		assert.equal(sent[0].key, sent[1].key);
		assert.equal(sent[0].body.measure, 'heat_pump');
		await admin.close();
	});

	it('customers: tabs with counts, a search across them, and the customer in the side pane', async () => {
		const { page, close } = await open('admin', '/customers', { viewport: { width: 1366, height: 768 } });
		await page.getByRole('tab', { name: 'All · 1' }).waitFor(LONG);
		await page.getByRole('tab', { name: 'Archived · 1' }).waitFor();
		await page.getByRole('searchbox', { name: 'Search customers' }).fill('447700900789');
		await page.getByText('1 match across every customer · read only').waitFor();
		await page.getByRole('searchbox', { name: 'Search customers' }).fill('da');
		await page.getByText('1 match in Archived, shown because you searched').waitFor();
		await page.getByRole('searchbox', { name: 'Search customers' }).fill('');
		await page.getByRole('link', { name: /Cara Vale/ }).click();
		const pane = page.getByRole('complementary', { name: 'Customer' });
		await pane.getByText('Read only. Edit customers on the website admin. Vantory contact V-77.').waitFor(LONG);
		await pane.getByText('1 more lead is linked but not in the pipeline (archived or imported).').waitFor();
		await pane.getByRole('link', { name: 'Ann Lee' }).waitFor();
		assert.equal(page.url(), `${harness.origin}/customers`);
		await close();
	});

	for (const [width, height] of [
		[1366, 768],
		[390, 844]
	]) {
		it(`the pipeline screens fit ${width}×${height}`, async () => {
			const { page, close } = await open('admin', '/leads?owner=all', {
				viewport: { width, height },
				setUp: (w) =>
					w.pipeline.jobs.push(salesJob('JOB-7', { items: [{ label: 'Panels with a very long description of what they are', qty: 12, unitPrice: 450 }] }))
			});
			const fits = () => page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth);
			await page.getByRole('link', { name: /Ann Lee/ }).waitFor(LONG);
			assert.ok(await fits(), 'leads');
			await page.getByRole('button', { name: 'Board' }).click();
			await page.getByRole('heading', { name: /^First Call/ }).waitFor();
			assert.ok(await fits(), 'leads board');
			await clientGo(page, '/customers');
			await page.getByRole('link', { name: /Cara Vale/ }).click();
			await page.getByText('Read only. Edit customers on the website admin.', { exact: false }).waitFor(LONG);
			assert.ok(await fits(), 'customer');
			await clientGo(page, '/sales-jobs');
			await page
				.getByRole('button', { name: /Customer JOB-7/ })
				.first()
				.click();
			await page.getByRole('button', { name: 'Create the installation job' }).waitFor(LONG);
			assert.ok(await fits(), 'sales jobs');
			await page.screenshot({ path: `/tmp/pipeline-sales-jobs-${width}.png` });
			await close();
		});
	}
});
