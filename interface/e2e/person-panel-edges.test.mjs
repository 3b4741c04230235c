// The person panel's finer rules in a real browser against the fake web
// service: scrolling and reloading the conversation, what a surveyor and the
// stage menu offer, and the rules that hang on the clock (Playwright's).

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { startFakeWebsite } from './fake-website.mjs';
import { clientGo } from './native-session.mjs';
import { salesRow } from './fake-website-sales.mjs';
import { until } from './harness.mjs';
import { personPanelSuite, personPath, writesOf } from './person-page.mjs';

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const iso = (ms) => new Date(ms).toISOString();

describe('person panel edges', () => {
	const suite = personPanelSuite();
	const open = suite.open;
	const conversation = (page) => page.getByRole('log', { name: 'Conversation' });
	/** How far the conversation's scroll area is from its bottom, in pixels. */
	const fromBottom = (page) =>
		conversation(page).evaluate((log) => {
			const area = /** @type {HTMLElement} */ (log.parentElement);
			return area.scrollHeight - area.scrollTop - area.clientHeight;
		});
	const atTheBottom = (page) =>
		page.waitForFunction(() => {
			const area = document.querySelector('[role="log"]')?.parentElement;
			return !!area && area.scrollHeight - area.scrollTop - area.clientHeight <= 48;
		});
	const scrollTo = (page, top) =>
		conversation(page).evaluate((log, to) => {
			const area = /** @type {HTMLElement} */ (log.parentElement);
			area.scrollTop = to === 'up300' ? area.scrollHeight - area.clientHeight - 300 : to;
		}, top);
	/** Where a message's bubble stands from the top of the scroll area. */
	const offsetOf = (page, text) =>
		conversation(page)
			.getByText(text, { exact: true })
			.evaluate((node) => {
				const area = /** @type {HTMLElement} */ (node.closest('[role="log"]')?.parentElement);
				return node.getBoundingClientRect().top - area.getBoundingClientRect().top;
			});

	it('collapses the header scrolled up, shows "New ↓" for a message the cache brings, and keeps the place while older events load', async () => {
		const key = 'm:07700900401';
		suite.website.sales.people.push(salesRow(401, { name: 'Rhea Reader' }));
		const start = Date.now() - 3 * HOUR;
		suite.website.sales.events.set(
			key,
			Array.from({ length: 60 }, (_, i) => ({
				id: `ev-${i + 1}`,
				type: i % 2 ? 'message.out' : 'message.in',
				channel: 'sms',
				occurredAt: iso(start + i * MINUTE),
				by: i % 2 ? { kind: 'person', uid: 'u-sales', name: 'Sam Sales' } : { kind: 'customer' },
				body: `Message ${i + 1}`
			}))
		);
		suite.website.sales.timelinePage = 30;
		const { context, page } = await open(personPath(key), { viewport: { width: 1366, height: 768 } });
		try {
			await conversation(page).getByText('Message 60', { exact: true }).waitFor();
			await atTheBottom(page);
			await scrollTo(page, 'up300');
			await page.getByRole('button', { name: 'Rhea Reader' }).and(page.getByTitle('Show everything about them')).waitFor();
			await page.getByRole('button', { name: 'Log what happened' }).waitFor({ state: 'detached' });

			// The change feed names them; the cache fetches them again and the panel follows it.
			suite.website.sales.events
				.get(key)
				.push({ id: 'ev-fresh', type: 'message.in', channel: 'sms', occurredAt: iso(Date.now()), by: { kind: 'customer' }, body: 'Fresh reply' });
			suite.website.sales.changed = [key];
			await page.evaluate(() => window.dispatchEvent(new Event('focus')));
			await conversation(page).getByText('Fresh reply', { exact: true }).waitFor({ state: 'attached' });
			await page.getByRole('button', { name: 'New ↓' }).waitFor();
			assert.ok((await fromBottom(page)) > 48, 'the view does not jump to the newest');

			await page.getByRole('button', { name: 'New ↓' }).click();
			await page.getByRole('button', { name: 'New ↓' }).waitFor({ state: 'detached' });
			await page.getByRole('button', { name: 'Log what happened' }).waitFor();
			await atTheBottom(page);

			// The first page now starts at Message 32; reaching the top reads the page before it.
			await scrollTo(page, 40);
			await page.waitForFunction(() => document.querySelector('[role="log"]')?.parentElement?.scrollTop === 40);
			const place = (await offsetOf(page, 'Message 32')) + 40;
			await scrollTo(page, 0);
			await conversation(page).getByText('Message 2', { exact: true }).waitFor();
			assert.ok(Math.abs((await offsetOf(page, 'Message 32')) - place) <= 1, 'the message at the top stays in place');
			assert.ok((await fromBottom(page)) > 48);
			assert.equal(await page.getByRole('button', { name: 'New ↓' }).count(), 0, 'older events are not new ones');
			const timelines = suite.website.requests.filter((r) => r.path.includes(`/people/${encodeURIComponent(key)}/timeline`));
			assert.ok(
				timelines.some((r) => r.path.endsWith('?before=30')),
				'asks for the page before the first'
			);
		} finally {
			suite.website.sales.timelinePage = Infinity;
			await context.close();
		}
	});

	it('offers a surveyor only calls, a survey done or a note to log, and the next step to edit', async () => {
		const key = 'm:07700900402';
		suite.website.sales.people.push(
			salesRow(402, {
				name: 'Sue Vey',
				owner: { uid: 'u-ann', name: 'Ann Lee' },
				canAct: false,
				youAreSurveyor: true,
				sales: { stage: 'survey_booked' }
			})
		);
		const { context, page } = await open(personPath(key));
		try {
			await page.getByText('You are doing this survey; Ann Lee owns the enquiry until then.', { exact: false }).waitFor();
			await page.getByRole('button', { name: 'Log what happened' }).click();
			await page.getByRole('button', { name: /^First Call/ }).waitFor();
			assert.deepEqual(await page.locator('button.entry strong').allInnerTexts(), [
				'First Call',
				'Second Call',
				'Third Call',
				'Fourth Call',
				'No Answer',
				'Left Message',
				'Contacted',
				'Other…'
			]);
			await page.getByRole('button', { name: /^Other…/ }).click();
			const kinds = page.getByRole('menu', { name: 'What happened' });
			assert.deepEqual(await kinds.locator('strong').allInnerTexts(), ['Called from mobile', 'Survey done', 'Note']);
			await page.getByRole('button', { name: '· edit' }).click();
			await page.getByRole('form', { name: 'Next step' }).waitFor();
		} finally {
			await context.close();
		}
	});

	it('words the stage menu by stage and archive', async () => {
		const rows = [
			{
				i: 403,
				fields: { sales: { stage: 'lost' }, archive: { leadId: 'lead-403', self: true, at: iso(Date.now() - 86_400_000), by: 'Ann Lee', reason: 'Spam' } },
				items: ['Reactivate · back on the lists, at New', 'Reopen · starts again at New']
			},
			{ i: 404, fields: { sales: { stage: 'lost' } }, items: ['Reopen · starts again at New', 'Archive… · a duplicate, spam, not one to work'] },
			{ i: 405, fields: { sales: { stage: 'won' } }, items: ['Cancelled…', 'Archive… · a duplicate, spam, not one to work'] }
		];
		for (const row of rows) suite.website.sales.people.push(salesRow(row.i, { name: `Stage ${row.i}`, ...row.fields }));
		const { context, page } = await open(personPath(salesRow(rows[0].i).personKey));
		try {
			for (const [n, row] of rows.entries()) {
				if (n) await clientGo(page, personPath(salesRow(row.i).personKey));
				await page.getByRole('heading', { name: `Stage ${row.i}` }).waitFor();
				await page
					.getByRole('button', { name: /^Stage: / })
					.first()
					.click();
				const menu = page.getByText('Set the stage', { exact: true }).locator('..');
				await menu.waitFor();
				assert.deepEqual(await menu.getByRole('button').allInnerTexts(), row.items, `stage menu of ${JSON.stringify(row.fields)}`);
				await page.keyboard.press('Escape');
				await menu.waitFor({ state: 'detached' });
			}
		} finally {
			await context.close();
		}
	});

	it('keeps the log-undo line 10 seconds, sends a changed When, and takes Remove away a day after the report', async () => {
		const key = 'm:07700900406';
		suite.website.sales.people.push(salesRow(406, { name: 'Tim Clock' }));
		const reported = (id, body, ago) => ({
			id,
			type: 'call.out',
			occurredAt: iso(Date.now() - ago),
			by: { kind: 'person', uid: 'u-sales', name: 'Sam Sales' },
			outcome: 'no_answer',
			body,
			data: { reported: true, reportedBy: { uid: 'u-sales', name: 'Sam Sales' }, reportedAt: iso(Date.now() - ago) }
		});
		suite.website.sales.events.set(key, [reported('ev-old', 'Rang on Monday', 25 * HOUR), reported('ev-late', 'Rang from the van', 24 * HOUR - 4 * MINUTE)]);
		const { context, page } = await open(personPath(key), { clock: true });
		try {
			const row = (text) => conversation(page).locator('[data-event]').filter({ hasText: text });
			await row('Rang from the van').getByRole('button', { name: 'Remove' }).waitFor();
			assert.equal(await row('Rang on Monday').getByRole('button', { name: 'Remove' }).count(), 0, 'a report 25 hours old cannot be removed');

			// From here the page's time moves only as the test moves it.
			await page.clock.pauseAt(await page.evaluate(() => Date.now() + 1_000));
			await page.getByRole('button', { name: 'Log what happened' }).click();
			const when = page.getByLabel('When it happened');
			// The box reads in British order: day, month, year, hours, minutes.
			const [day, month, year, hours, minutes] = (await when.inputValue()).match(/\d+/g).map(Number);
			const minuteLater = new Date(Date.UTC(year, month - 1, day, hours, minutes) + MINUTE);
			await when.fill(`${minuteLater.toLocaleDateString('en-GB', { timeZone: 'UTC' })} ${minuteLater.toISOString().slice(11, 16)}`);
			await page.getByRole('button', { name: /^First Call/ }).click();
			const undo = page.getByRole('status').filter({ has: page.getByRole('button', { name: 'Undo' }) });
			await undo.getByText('Tim: First Call logged. Stage stays New.').waitFor();
			const [logged] = writesOf(suite.website, key, 'report');
			assert.equal(logged.body.entry, 'first_call');
			assert.ok(!Number.isNaN(Date.parse(logged.body.at)), 'a changed When is sent');

			await page.clock.runFor(9_900);
			assert.equal(await undo.count(), 1, 'still there at 9.9 seconds');
			await page.clock.runFor(200);
			await undo.waitFor({ state: 'detached' });

			// The panel's clock moves on every 30 seconds: the report passes its day.
			await page.clock.runFor(5 * MINUTE);
			await row('Rang from the van').getByRole('button', { name: 'Remove' }).waitFor({ state: 'detached' });
		} finally {
			await context.close();
		}
	});

	it('on a Sunday asks before texting, then sets a call for 10:00 on Monday, but leaves a step that lies ahead', async () => {
		// Sunday 20 December 2026, 11:00 in the UK; the team works Monday to Friday.
		const sunday = '2026-12-20T11:00:00.000Z';
		const [open_, planned] = [
			salesRow(407, { name: 'Nia Nostep' }),
			salesRow(408, { name: 'Pat Planned', sales: { stage: 'connected', nextStep: { at: '2026-12-21T15:00:00.000Z', how: 'call', agreed: true } } })
		];
		suite.website.sales.people.push(open_, planned);
		const { context, page } = await open(`${personPath(planned.personKey)}?compose=sms`, { clock: sunday });
		try {
			for (const person of [planned, open_]) {
				if (person === open_) await clientGo(page, `${personPath(open_.personKey)}?compose=sms`);
				await page.getByRole('heading', { name: person.name }).waitFor();
				await page.getByRole('textbox', { name: 'Text message' }).fill('Are you free for a chat tomorrow?');
				await page.getByRole('button', { name: 'Send', exact: true }).click();
				await page.getByText("It's outside team hours (Mon–Fri 09:00–18:00). Send anyway?").waitFor();
				assert.equal(writesOf(suite.website, person.personKey, 'messages').length, 0, 'nothing is sent before the answer');
				await page.getByRole('button', { name: 'Send anyway' }).click();
				// The toast follows the next step's write, when there is one.
				if (person === planned) await page.getByText('Text sent').first().waitFor();
				else await until(() => writesOf(suite.website, person.personKey, 'next-step').length > 0, 'the next step');
			}
			assert.deepEqual(
				writesOf(suite.website, open_.personKey, 'messages').map((w) => w.body.override),
				[undefined]
			);
			assert.deepEqual(
				writesOf(suite.website, open_.personKey, 'next-step').map((w) => w.body),
				[{ at: '2026-12-21T10:00:00.000Z', how: 'call', agreed: false }]
			);
			assert.equal(writesOf(suite.website, planned.personKey, 'next-step').length, 0);
		} finally {
			await context.close();
		}
	});

	it('holds a WhatsApp to approved templates once the window has closed, and names who a note tells', async () => {
		const key = 'm:07700900409';
		suite.website.sales.people.push(salesRow(409, { name: 'Wyn Shut', whatsappWindowClosesAt: iso(Date.now() - 2 * 86_400_000) }));
		suite.website.people.templates.push(
			{
				id: 'wa-ok',
				name: 'Checking in',
				channel: 'whatsapp',
				body: 'Hi {{firstName}}',
				resolved: 'Hi Wyn, are you still after panels?',
				approvedWhatsApp: true
			},
			{ id: 'wa-new', name: 'Not approved', channel: 'whatsapp', body: 'Hello', resolved: 'Hello', approvedWhatsApp: false }
		);
		suite.website.answer(`/api/solvaro/v2/people/${encodeURIComponent(key)}/note-audience`, {
			body: {
				automatic: [],
				staff: [
					{ uid: 'u-ann', name: 'Ann Lee' },
					{ uid: 'u-bo', name: 'Bo Brown' }
				],
				empty: 'self',
				route: null,
				tickDefault: true
			}
		});
		const { context, page } = await open(`${personPath(key)}?compose=whatsapp`);
		try {
			await page.getByText(/^WhatsApp to 07700 900409 · Window closed/).waitFor();
			await page
				.getByText(/WhatsApp only allows a free message within 24 hours of their last WhatsApp to us \(last: .+\)\. Send an approved template,/)
				.waitFor();
			const box = page.getByRole('textbox', { name: 'WhatsApp message' });
			assert.equal(await box.isEditable(), false, 'nothing can be typed');
			const templates = page.getByRole('group', { name: 'Templates' });
			await templates.getByRole('button', { name: 'Checking in' }).click();
			assert.deepEqual(await templates.getByRole('button').allInnerTexts(), ['Checking in']);
			assert.equal(await box.inputValue(), 'Hi Wyn, are you still after panels?');
			await page.getByRole('button', { name: 'Send', exact: true, disabled: false }).waitFor();
			await page.getByRole('button', { name: 'Text instead' }).click();
			await page.getByRole('textbox', { name: 'Text message' }).waitFor();

			await page.getByRole('button', { name: 'Note', exact: true }).click();
			await page.getByRole('textbox', { name: 'Note message' }).fill('Wants a call after six');
			await page.getByText('Tells nobody: you own this enquiry').waitFor();
			await page.getByRole('button', { name: '@ Mention' }).click();
			await page.getByLabel('Their name').fill('an');
			await page.getByRole('button', { name: 'Ann Lee' }).click();
			await page.getByText('Tells Ann Lee', { exact: true }).waitFor();
			assert.equal(await page.getByRole('checkbox').count(), 0, 'nobody is told automatically, so there is nothing to untick');
			await page.getByRole('button', { name: 'Save note' }).click();
			await page.getByText('Note saved').first().waitFor();
			assert.deepEqual(
				writesOf(suite.website, key, 'messages').map((w) => [w.body.channel, w.body.tell, w.body.mentions]),
				[['note', true, ['u-ann']]]
			);
		} finally {
			await context.close();
		}
	});

	it("shows how a contact message's e-mail went, and lets an admin send it again once it is 10 minutes unconfirmed", async () => {
		const key = 'm:07700900410';
		const arrived = (id, minutesAgo, contactMessage) => ({
			id,
			type: 'lead.arrived',
			occurredAt: iso(Date.now() - minutesAgo * MINUTE),
			by: { kind: 'system' },
			channel: 'web',
			body: 'Contact form',
			data: {
				contactMessage: { team: 'sales', emailTo: 'sales@morvel.test', handled: false, emailSince: iso(Date.now() - minutesAgo * MINUTE), ...contactMessage }
			}
		});
		const events = [
			arrived('ev-failed', 60, { messageId: 'cm-failed', emailStatus: 'failed', emailError: 'Resend API error:  the domain is not verified' }),
			arrived('ev-pending', 9, { messageId: 'cm-pending', emailStatus: 'pending' })
		];
		const site = await startFakeWebsite({ cloudUser: { project: 'halvern-v3', uid: 'u-admin' } });
		site.sales.people.push(salesRow(410, { name: 'Cora Contact' }));
		site.sales.events.set(key, events);
		site.answer('/api/solvaro/v2/contact-messages/cm-pending/resend', { body: { emailStatus: 'sent', emailError: null } });
		suite.website.sales.people.push(salesRow(410, { name: 'Cora Contact' }));
		suite.website.sales.events.set(key, structuredClone(events));
		const admin = await open(personPath(key), { role: 'admin', site, clock: true });
		try {
			const row = (id) => conversation(admin.page).locator(`[data-event="${id}"]`);
			await row('ev-failed').getByText('Email failed: the domain is not verified', { exact: true }).waitFor();
			await row('ev-failed').getByText('Not handled', { exact: true }).waitFor();
			await row('ev-failed').getByRole('button', { name: 'Resend email' }).waitFor();
			await row('ev-pending').getByText('Emailing sales@', { exact: true }).waitFor();
			assert.equal(await row('ev-pending').getByRole('button', { name: 'Resend email' }).count(), 0);

			await admin.page.clock.runFor(MINUTE);
			await row('ev-pending').getByText('Email to sales@ not confirmed', { exact: true }).waitFor();
			await row('ev-pending').getByRole('button', { name: 'Resend email' }).click();
			await row('ev-pending').getByText('Emailed to sales@', { exact: true }).waitFor();
			assert.equal(await row('ev-pending').getByRole('button', { name: 'Resend email' }).count(), 0);
			assert.equal(site.requests.filter((r) => r.method === 'POST' && r.path.endsWith('/contact-messages/cm-pending/resend')).length, 1);
		} finally {
			await admin.context.close();
			await site.close();
		}

		// "owner" is an admin by another name: the same offer.
		const ownersSite = await startFakeWebsite({ cloudUser: { project: 'halvern-v3', uid: 'u-owner' } });
		ownersSite.sales.people.push(salesRow(410, { name: 'Cora Contact' }));
		ownersSite.sales.events.set(key, structuredClone(events));
		const owner = await open(personPath(key), { role: 'owner', site: ownersSite });
		try {
			await conversation(owner.page).locator('[data-event="ev-failed"]').getByRole('button', { name: 'Resend email' }).waitFor();
		} finally {
			await owner.context.close();
			await ownersSite.close();
		}

		const sales = await open(personPath(key));
		try {
			const failed = conversation(sales.page).locator('[data-event="ev-failed"]');
			await failed.getByText('Email failed: the domain is not verified', { exact: true }).waitFor();
			assert.equal(await failed.getByRole('button', { name: 'Resend email' }).count(), 0, 'only an admin may send it again');
		} finally {
			await sales.context.close();
		}
	});
});
