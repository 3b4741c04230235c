// The activity page in a real browser against the fake web service: the hub's
// tabs and badges, the e-mail inbox with its thread and a reply that collides
// with a colleague's, the to-dos, the Conversations chips, order and search,
// an appointment request's Reply, the missed calls' call-back routes, and the
// older hub of users who do not see People.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startFakeWebsite } from './fake-website.mjs';
import { appointmentRequest } from './fake-website-calendar.mjs';
import { hubCounts } from './fake-website-hub.mjs';
import { inboxPerson } from './fake-website-activity.mjs';
import { startHarness } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';

const WEBSITE = 'https://morvelenergy.co.uk';
const ANN = 'e:ann/lee@home.test';
const ago = (minutes) => new Date(Date.now() - minutes * 60_000).toISOString();

/** A thread as the website sends one. */
function annThread(fields = {}) {
	return {
		...inboxPerson(ANN, { name: 'Ann Lee', email: 'ann@home.test', latestWords: 'Quote for a heat pump', waitingSinceMs: Date.now() - 40 * 60_000 }),
		latest: { subject: 'RE: Quote', source: 'email' },
		lead: { id: 'lead-7', name: 'Ann Lee', archived: true },
		thread: [
			{
				at: ago(45),
				message: { id: 'm1', source: 'email', mailbox: 'hello@acme.test', subject: 'RE: Quote', body: 'Is the <b>cylinder</b> included?', handled: false }
			},
			{ at: ago(44), event: { id: 'e1', kind: 'take', byName: 'Sam Taylor' } },
			{ at: ago(43), message: { id: 'm2', source: 'email', mailbox: 'info@acme.test', subject: 'Photos', body: '' } }
		],
		canEmail: true,
		senders: [{ id: 'hello', label: 'Hello', email: 'hello@acme.test' }],
		sender: 'hello',
		replying: [],
		...fields
	};
}

describe('activity page', () => {
	let harness;
	let website;
	before(async () => {
		harness = await startHarness();
		website = await startFakeWebsite({ cloudUser: { project: 'halvern-v3', uid: 'u-sales' } });
	});
	after(async () => {
		await harness?.close();
		await website?.close();
	});

	async function open(path, { role = 'sales', viewport = { width: 1366, height: 768 }, clock = false, commands = {} } = {}) {
		const session = authSession(role);
		const cloud = cloudScript([role], { restoredUser: { uid: session.user_id, email: session.user_email } });
		website.accept = (token) => token.startsWith('fake-id.halvern-v3.');
		const { context, page } = await harness.newPage({
			...signedIn(session, { cloud }),
			bridge: { http: { [WEBSITE]: website.origin }, commands },
			reachable: [website.origin]
		});
		if (clock) await page.clock.install();
		await page.setViewportSize(viewport);
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/(activity|dashboard)/);
		await clientGo(page, path);
		return { context, page };
	}

	it('shows the tabs with their badges, reads a thread and sends a colliding reply only with "Send anyway"', async () => {
		website.hub.counts = hubCounts({
			comms: { conversations: 3, chips: null, calls: 0, emailInbox: 120, stamps: { conversations: 1, calls: null, emailInbox: 's1' } }
		});
		website.activity.people = [
			inboxPerson(ANN, { name: 'Ann Lee', latestWords: 'Quote for a heat pump', waitingSinceMs: Date.now() - 40 * 60_000, timesWritten: 2 })
		];
		website.activity.threads.set(ANN, annThread());
		website.activity.colliding.add(ANN);
		website.activity.emailReading = false;
		const { context, page } = await open('/activity?tab=email-inbox');
		try {
			const tabs = page.getByRole('tablist', { name: 'Communications' });
			await tabs.getByRole('tab', { name: 'Email inbox, 120 waiting', selected: true }).waitFor();
			assert.equal(await tabs.getByText('99+').count(), 1);
			await page.getByText(/^waiting 4\d min · has now written 2 times$/).waitFor();
			await page.getByText('Pick someone to read their thread and reply.').waitFor();

			await page.getByRole('button', { name: /^Ann Lee/ }).click();
			await page.waitForURL(/person=e%3Aann%2Flee%40home\.test/);
			const thread = page.getByRole('region', { name: 'Thread' });
			await thread.getByText('Is the <b>cylinder</b> included?').waitFor();
			await thread.getByText('Sam Taylor took it').waitFor();
			assert.equal(await thread.getByText(/^Enquiry:/).count(), 0, 'an archived lead shows no Enquiry line');

			await thread.getByRole('button', { name: 'Show email' }).click();
			await thread.getByText("Email reading isn't set up yet").waitFor();

			assert.equal(await thread.getByRole('textbox', { name: 'Subject' }).inputValue(), 'RE: Quote');
			await thread.getByRole('textbox', { name: 'Message' }).fill('Yes, the cylinder is included.');
			await thread.getByRole('button', { name: 'Send', exact: true }).click();
			await thread.getByText('Sam Taylor replied to them 2 minutes ago. Nothing was sent.').waitFor();
			assert.equal(website.activity.replies.length, 0);

			await thread.getByRole('button', { name: 'Send anyway' }).click();
			await page.getByText('Email sent').waitFor();
			assert.equal(website.activity.replies.length, 1);
			const [sent] = website.activity.replies;
			assert.deepEqual(sent.body, { subject: 'RE: Quote', body: 'Yes, the cylinder is included.', sender: 'hello', seen: 'seen-1', anyway: true });
			const posts = website.requests.filter((r) => r.method === 'POST' && r.path.endsWith('/reply'));
			assert.equal(posts.length, 2);
			assert.ok(posts.every((r) => r.headers['idempotency-key']));
			assert.notEqual(posts[0].headers['idempotency-key'], posts[1].headers['idempotency-key']);
			assert.equal(await thread.getByRole('textbox', { name: 'Message' }).inputValue(), '');
		} finally {
			website.activity.colliding.clear();
			website.activity.emailReading = true;
			await context.close();
		}
	});

	it('ticks off a to-do and keeps the Conversations panel when coming back to it', async () => {
		website.hub.counts = hubCounts();
		website.activity.me = authSession('admin').user_id;
		website.activity.todos.set(website.activity.me, [
			{ id: 'td/1', what: 'Ring Ann about the grant', group: 'Follow-ups', uid: website.activity.me, dueAt: ago(-60 * 24) }
		]);
		const { context, page } = await open('/activity', { role: 'admin' });
		try {
			await page.getByRole('heading', { name: 'Open to-dos (1)' }).waitFor();
			await page.getByRole('checkbox', { name: 'Mark done: Ring Ann about the grant' }).check();
			await page.getByRole('heading', { name: 'Open to-dos (1)' }).waitFor({ state: 'detached' });
			const done = website.requests.find((r) => r.method === 'POST' && r.path.includes('/done'));
			assert.match(done.path, /\/v2\/me\/todos\/td%2F1\/done$/);
			assert.ok(done.headers['idempotency-key']);

			const tabs = page.getByRole('tablist', { name: 'Communications' });
			await tabs.getByRole('tab', { name: 'Calls' }).click();
			await page.waitForURL(/tab=calls/);
			await tabs.getByRole('tab', { name: 'Conversations' }).click();
			await page.getByRole('heading', { name: 'Open to-dos (1)' }).waitFor({ state: 'detached' });
			assert.equal(website.requests.filter((r) => r.path.startsWith('/api/solvaro/v2/me/todos?')).length, 1, 'the kept panel is not read again');
		} finally {
			await context.close();
		}
	});

	it('gives a user who sees only Conversations no tablist, and the older hub', async () => {
		const { context, page } = await open('/activity?show=stats', { role: 'engineer', viewport: { width: 390, height: 844 } });
		try {
			await page.getByRole('heading', { name: 'Messages are on Team' }).waitFor();
			assert.equal(await page.getByRole('tablist', { name: 'Communications' }).count(), 0);
			assert.equal(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth), true);
		} finally {
			await context.close();
		}
	});

	// The older hub's title and tabs by role: roles that manage leads get Activity with its tabs.
	const FOR_LEADS = ['For you', 'Your activity', 'Team inbox', 'Messages'];
	for (const [role, title, tabs] of [
		['staff', 'Activity', FOR_LEADS],
		['manager', 'Activity', FOR_LEADS],
		['engineer', 'Messages', []]
	]) {
		it(`titles the older hub "${title}" for ${role}, with ${tabs.length ? 'its tabs' : 'no tabs'}`, async () => {
			website.hub.counts = hubCounts();
			const { context, page } = await open('/activity', { role });
			try {
				await page.getByRole('heading', { level: 1, name: title, exact: true }).waitFor();
				assert.deepEqual(await page.getByRole('tablist', { name: 'Activity' }).getByRole('tab').allInnerTexts(), tabs);
			} finally {
				await context.close();
			}
		});
	}

	it('lists requests first, replies to a request with its suggested words, answers an e-mail by e-mail, stores the order and finds words in messages', async () => {
		website.hub.counts = hubCounts();
		website.sales.seed(3);
		const [wendy, nina, rita] = website.sales.people;
		Object.assign(wendy, {
			name: 'Wendy Wait',
			email: 'wendy@home.test',
			view: { waitingOnUs: true },
			lastEvent: { type: 'message.in', channel: 'email', direction: 'in', occurredAt: ago(30), body: 'Is the <b>cylinder</b> included?' }
		});
		Object.assign(nina, { name: 'Nina New' });
		Object.assign(rita, { name: 'Rita Request' });
		website.quotes.workGroups = [
			{ group: 'missed_and_waiting', items: [{ row: wendy, why: 'Emailed us' }] },
			{ group: 'new', items: [{ row: nina, why: 'New enquiry' }] }
		];
		website.calendar.requests = [
			appointmentRequest('rq-1', {
				personKey: rita.personKey,
				leadId: rita.leadId,
				name: 'Rita Request',
				phone: rita.phone,
				kind: 'virtual',
				createdAt: ago(10)
			})
		];
		website.sales.messages = [
			{
				personKey: wendy.personKey,
				name: 'Wendy Wait',
				event: { id: 'ev-w', type: 'message.in', channel: 'email', occurredAt: ago(30), body: 'Is the <b>cylinder</b> included?' }
			}
		];
		const { context, page } = await open('/activity', { clock: true });
		try {
			const show = page.getByRole('group', { name: 'Show' });
			await show.getByRole('button', { name: /^Requests/, pressed: true }).waitFor();
			await page.getByRole('button', { name: 'Reply to Rita Request' }).click();
			const side = page.locator('.side');
			const composer = side.getByRole('textbox').last();
			await page.waitForFunction(() => [...document.querySelectorAll('.side textarea')].some((t) => t.value.startsWith('Hi Rita, your video survey with ')));
			assert.match(await composer.inputValue(), /is booked for the time we agreed\. Reply here if you need to change it\.$/);

			await show.getByRole('button', { name: /^Waiting/ }).click();
			await page.getByRole('button', { name: 'Reply to Wendy Wait' }).click();
			await side.getByRole('textbox', { name: 'Subject' }).waitFor();

			await page
				.getByRole('group', { name: 'Order' })
				.getByRole('button', { name: /^Oldest/ })
				.click();
			assert.equal(await page.evaluate(() => localStorage.getItem('kowa.activity.order')), 'oldest');
			await show.getByRole('button', { name: /^New/ }).click();
			await page
				.getByRole('group', { name: 'Order' })
				.getByRole('button', { name: /^Oldest/, pressed: true })
				.waitFor();

			await page.getByRole('searchbox', { name: 'Search anything: name, number, postcode, words…' }).fill('cylinder');
			const results = page.getByRole('region', { name: 'Search results' });
			await results.getByRole('heading', { name: 'In messages' }).waitFor();
			assert.equal(await results.locator('mark').textContent(), 'cylinder');
			assert.match(await results.locator('.snippet').textContent(), /^Is the <b>cylinder<\/b> included\?$/);
			assert.equal(await results.locator('.snippet b').count(), 0, 'a message body shows as text');

			// The hub's counts, read on their clock, move the tab's stamp: the lists are read again quietly.
			await page.getByRole('searchbox', { name: 'Search anything: name, number, postcode, words…' }).fill('');
			await show.getByRole('button', { name: /^Waiting/ }).click();
			website.quotes.workGroups[0].items.push({
				row: { ...nina, personKey: 'm:07700900999', name: 'Late Larry', view: { waitingOnUs: true } },
				why: 'Rang us'
			});
			website.hub.counts = hubCounts({
				comms: { conversations: 2, chips: null, calls: 0, emailInbox: 0, stamps: { conversations: 2, calls: null, emailInbox: null } }
			});
			await page.clock.fastForward(30_000);
			await page.getByText('Late Larry', { exact: true }).first().waitFor();
		} finally {
			website.quotes.workGroups = [];
			website.calendar.requests = [];
			website.sales.messages = [];
			await context.close();
		}
	});

	it('calls back a caller who asked not to be contacted through the company line, and anyone else from the phone', async () => {
		website.hub.counts = hubCounts();
		const missed = (id, from, fields = {}) => ({ id, kind: 'call', from, withheld: false, receivedAt: ago(20), summary: '', ...fields });
		website.hub.inbox = {
			items: [
				missed('in-stop', '+447700900111', { contactStop: { reason: 'Asked us to stop calling', at: '2026-12-01T09:30:00Z' } }),
				missed('in-free', '+447700900222')
			],
			waiting: { call: 2, text: 0, message: 0, total: 2 },
			stopsRead: true
		};
		website.calls.phone = { ...website.calls.phone, phone: '+447700900999' };
		const { context, page } = await open('/activity?chip=missed', { commands: { 'plugin:opener|open_url': { ok: null } } });
		const opened = () => page.evaluate(() => window.__SOLVARO_MOCK__.calls.filter((c) => c.command === 'plugin:opener|open_url').map((c) => c.args.url));
		try {
			const stopped = page.locator('.call-inbox li').filter({ hasText: '07700 900111' });
			await stopped.getByTitle('Do not contact · Asked us to stop calling · since 1 Dec 09:30').waitFor();
			await stopped
				.getByText(
					'Asked us to stop calling · since 1 Dec 09:30. Call back goes through the company line: it rings them only if they have rung us since, in the last 72 hours.'
				)
				.waitFor();
			assert.equal(await page.getByText("The website couldn't say who asked not to be contacted", { exact: false }).count(), 0);
			const free = page.locator('.call-inbox li').filter({ hasText: '07700 900222' });
			assert.equal(await free.getByRole('button', { name: 'Call back' }).getAttribute('title'), null, 'a caller free to ring is rung from the phone');

			await stopped.getByRole('button', { name: 'Call back' }).click();
			await page.getByText('Ringing +447700900999. Answer it to be put through.').waitFor();
			await stopped.waitFor({ state: 'detached' });
			assert.deepEqual(website.calls.bridged.at(-1), { number: '+447700900111' });
			assert.deepEqual(await opened(), [], 'the stopped caller is never rung from the phone');

			await free.getByRole('button', { name: 'Call back' }).click();
			await free.waitFor({ state: 'detached' });
			assert.deepEqual(await opened(), ['tel:+447700900222']);
			assert.deepEqual(
				website.hub.marks.map((m) => [m.id, m.calledBack]),
				[
					['in-stop', true],
					['in-free', true]
				]
			);
		} finally {
			website.hub.inbox = { items: [], waiting: { call: 0, text: 0, message: 0, total: 0 }, stopsRead: false };
			await context.close();
		}
	});
});
