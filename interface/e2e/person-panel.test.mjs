// The person panel in a real browser: full screen at /people/<key>, on the
// sample data and against the fake web service.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { startFakeWebsite } from './fake-website.mjs';
import { clientGo } from './native-session.mjs';
import { salesRow } from './fake-website-sales.mjs';
import { until } from './harness.mjs';
import { personPanelSuite, writesOf } from './person-page.mjs';

const SAMPLE_KEY = 'm:7700900100';
const at = (minutesAgo) => new Date(Date.now() - minutesAgo * 60_000).toISOString();

describe('person panel', () => {
	const suite = personPanelSuite();
	const open = suite.open;
	const writes = (key, action, site = suite.website) => writesOf(site, key, action);

	it('opens on the Chat tab with the Text composer when asked to compose, and shows an admin the way back from the sample data', async () => {
		const { context, page } = await open(`/people/${encodeURIComponent(SAMPLE_KEY)}?compose=sms&tab=files`, { role: 'admin', sample: true });
		try {
			await page.getByRole('tab', { name: 'Chat', selected: true }).waitFor();
			await page.getByRole('textbox', { name: 'Text message' }).waitFor();
			await page.getByText('Sample data.').waitFor();
			const link = page.getByRole('link', { name: 'Switch to the website in Settings › Developer' });
			assert.equal(await link.getAttribute('href'), '/settings');
		} finally {
			await context.close();
		}
	});

	it('saves a note, logs a call with one key and no time, and keeps a key with "/" in its path', async () => {
		const key = 'e:jo/doe@home.test';
		suite.website.sales.people.push(salesRow(301, { personKey: key, name: 'Jo Doe', email: 'jo@home.test' }));
		suite.website.sales.events.set(key, [
			{ id: 'ev-arrived', type: 'lead.arrived', occurredAt: at(60), by: { kind: 'system' }, channel: 'web', body: 'Website form' }
		]);
		const { context, page } = await open(`/people/${encodeURIComponent(key)}`);
		try {
			await page.getByText('Enquiry arrived · Website form').waitFor();
			await page.getByRole('textbox', { name: 'Note message' }).fill('Prefers mornings');
			await page.getByRole('button', { name: 'Save note' }).click();
			await page.getByText('Note saved').waitFor();
			assert.deepEqual(
				writes(key, 'messages').map((w) => [w.body.channel, w.body.body]),
				[['note', 'Prefers mornings']]
			);

			await page.getByRole('button', { name: 'Log what happened' }).click();
			await page.getByRole('button', { name: /^First Call/ }).click();
			await page.getByText('Jo: First Call logged. Stage stays New.').first().waitFor();
			const [logged] = writes(key, 'report');
			assert.deepEqual(logged.body, { kind: 'log', entry: 'first_call' });
			const request = suite.website.requests.find((r) => r.method === 'POST' && r.path.endsWith('/report'));
			assert.match(request.path, /people\/e%3Ajo%2Fdoe%40home\.test\/report$/);
			assert.ok(request.headers['idempotency-key']);
		} finally {
			await context.close();
		}
	});

	it('asks before logging what looks like a duplicate, and logs it anyway under a new key', async () => {
		const key = 'm:07700900311';
		suite.website.sales.people.push(salesRow(311, { name: 'Dee Dupe' }));
		suite.website.sales.refusals.push({ action: 'report', status: 409, body: { error: 'invalid', reason: 'duplicate', message: 'Already logged' } });
		const { context, page } = await open(`/people/${encodeURIComponent(key)}`);
		try {
			await page.getByRole('button', { name: 'Log what happened' }).click();
			await page.getByRole('button', { name: /^First Call/ }).click();
			await page.getByText('The system already has one around then. Log this one anyway?').waitFor();
			await page.getByRole('button', { name: 'Log it anyway' }).click();
			await page.getByText('Dee: First Call logged. Stage stays New.').first().waitFor();
			const sent = suite.website.requests.filter((r) => r.method === 'POST' && r.path.endsWith(`/people/${encodeURIComponent(key)}/report`));
			assert.deepEqual(
				sent.map((r) => JSON.parse(r.body)),
				[
					{ kind: 'log', entry: 'first_call' },
					{ kind: 'log', entry: 'first_call', confirmDuplicate: true }
				]
			);
			assert.notEqual(sent[1].headers['idempotency-key'], sent[0].headers['idempotency-key'], 'the confirmed send draws a new key');
		} finally {
			await context.close();
		}
	});

	it('calls from the panel: links a phone by text, places the same call, and keeps typed digits in the write-up note', async () => {
		const key = 'm:07700900303';
		suite.website.sales.people.push(salesRow(303, { name: 'Cal Bell' }));
		suite.website.calls.phone = { ...suite.website.calls.phone, phone: null };
		const { context, page } = await open(`/people/${encodeURIComponent(key)}`);
		try {
			await page.getByRole('button', { name: 'Call', exact: true }).click();
			await page.getByRole('dialog', { name: 'Call Cal Bell?' }).getByRole('button', { name: 'Call' }).click();
			const bar = page.getByRole('region', { name: 'Call' });
			await bar.getByText('To call Cal Bell from the company number, link the phone it rings first', { exact: false }).waitFor();
			await bar.getByLabel('Your phone number').fill('07700 900123');
			await bar.getByRole('button', { name: 'Text me a code' }).click();
			await bar.getByText('Enter the code we texted to 07700 900123.').waitFor();
			await bar.getByLabel('Code').fill(suite.website.calls.code);
			await bar.getByRole('button', { name: 'Link and call' }).click();
			await bar.getByText('On the call').waitFor();
			const placed = suite.website.requests.filter((r) => r.method === 'POST' && r.path === '/api/solvaro/calls');
			assert.equal(placed.length, 2, 'refused once for the unlinked phone, then placed');
			assert.deepEqual(suite.website.calls.bridged, [{ number: '07700 900303' }]);

			await bar.getByRole('button', { name: 'End call' }).click();
			const note = bar.getByLabel('What was said (optional)');
			await note.pressSequentially('3 kids');
			assert.equal(await note.inputValue(), '3 kids');
			assert.equal(await bar.getByRole('group', { name: 'Next step' }).count(), 0, 'a digit typed in the note picks no outcome');
			await bar.getByText('How did it go?').click();
			await page.keyboard.press('3');
			await bar.getByRole('group', { name: 'Next step' }).waitFor();
			assert.equal(await bar.getByRole('button', { name: /Voicemail/, pressed: true }).count(), 1);
		} finally {
			await context.close();
		}
	});

	it('closes the booking by its cross, hands a person over after a clash, and records a moved appointment with no next step', async () => {
		const day = new Date(Date.now() + 3 * 86_400_000).toISOString().slice(0, 10);
		suite.website.automations.reps = [{ uid: 'u-ann', name: 'Ann Lee', email: 'ann@morvel.test', active: true, available: true }];
		suite.website.sales.people.push(salesRow(304, { name: 'Sam Hand', canHandOver: true, sales: { stage: 'connected' } }));
		suite.website.sales.refusals.push({
			action: 'handover',
			status: 409,
			body: { error: 'invalid', reason: 'clash', message: `Ann Lee already has an appointment with Sam Hand at ${day} 10:00. Hand it over anyway?` }
		});
		const { context, page } = await open(`/people/${encodeURIComponent('m:07700900304')}`);
		try {
			const dialog = page.getByRole('dialog', { name: 'Book an appointment for Sam Hand' });
			await page.getByRole('button', { name: 'Book appointment' }).click();
			await dialog.getByLabel('Handover note').fill('Half a note');
			await dialog.getByRole('button', { name: 'Close' }).click();
			await dialog.waitFor({ state: 'detached' });
			await page.getByRole('button', { name: 'Book appointment' }).click();
			assert.equal(await dialog.getByLabel('Handover note').inputValue(), '', 'the cross closes the dialog and drops what it held');
			await dialog.getByLabel('Date and time').fill(`${day}T10:00`);
			await dialog.getByLabel('Handover note').fill('Wants panels');
			await dialog.getByText('The handover note needs at least a sentence: what they want and what to do next.').waitFor();
			const submit = dialog.getByRole('button', { name: 'Book appointment' });
			assert.ok(await submit.isDisabled());
			await dialog.getByLabel('Handover note').fill('Wants panels on the south roof; ring before ten.');
			await dialog.getByLabel('Put it in the pool for a closer to claim').uncheck();
			await dialog.getByLabel('Send to').selectOption({ label: 'Ann Lee' });
			await submit.click();
			await dialog.getByText(`Ann Lee already has an appointment with Sam Hand at ${day} 10:00.`, { exact: true }).waitFor();
			await dialog.getByLabel('Date and time').fill(`${day}T11:30`);
			await dialog.getByRole('button', { name: 'Book it anyway' }).waitFor({ state: 'detached' });
			await submit.click();
			await page.getByText('Sam Hand moved from your leads to Ann Lee.').waitFor();
			const [handover] = writes('m:07700900304', 'handover');
			assert.deepEqual(
				{ ...handover.body, appointment: { ...handover.body.appointment, at: typeof handover.body.appointment.at } },
				{
					appointment: { kind: 'virtual', at: 'string' },
					note: 'Wants panels on the south roof; ring before ten.',
					to: { uid: 'u-ann' }
				}
			);
		} finally {
			await context.close();
		}

		const at = new Date(Date.now() + 86_400_000).toISOString();
		suite.website.sales.people.push(
			salesRow(305, { name: 'Ada Moved', sales: { stage: 'survey_booked' }, appointment: { id: 'ap-5', kind: 'onsite', at, canRecordOutcome: true } })
		);
		suite.website.sales.answerExtras['appointment-outcome'] = { followOns: [{ key: 'owner', status: 'done', text: 'The office was told: Ada moved.' }] };
		const second = await open(`/people/${encodeURIComponent('m:07700900305')}`);
		try {
			const dialog = second.page.getByRole('dialog', { name: 'Appointment' });
			await second.page.getByRole('button', { name: /^Appointment / }).click();
			await dialog.getByRole('button', { name: 'Close' }).click();
			await dialog.waitFor({ state: 'detached' });
			await second.page.getByRole('button', { name: /^Appointment / }).click();
			await dialog.getByText('Home appointment · Nobody yet').waitFor();
			await dialog.getByLabel(/Moved/).check();
			await dialog.getByText('Give the new date and time.').waitFor();
			await dialog.getByLabel('New date and time').fill(`${day}T14:00`);
			await dialog.getByRole('button', { name: 'Record it' }).click();
			await dialog.getByText('The office was told: Ada moved.').waitFor();
			const [recorded] = writes('m:07700900305', 'appointment-outcome');
			assert.equal(recorded.body.outcome, 'rescheduled');
			assert.equal(recorded.body.appointmentId, 'ap-5');
			assert.equal(recorded.body.newKind, 'onsite');
			assert.equal('nextStep' in recorded.body, false, 'a moved appointment is its own next step');
		} finally {
			await second.context.close();
		}
	});

	it('keeps one key for every press of one opening of the Lost form, and draws a new one when the form opens again', async () => {
		const key = 'm:07700900307';
		suite.website.sales.people.push(salesRow(307, { name: 'Lee Lost', sales: { stage: 'quoted' } }));
		const refused = { action: 'stage', status: 400, body: { error: 'invalid', message: 'Not just now' } };
		suite.website.sales.refusals.push(refused, { ...refused });
		const stageKeys = () => suite.website.requests.filter((r) => r.method === 'POST' && r.path.endsWith('/stage')).map((r) => r.headers['idempotency-key']);
		const { context, page } = await open(`/people/${encodeURIComponent(key)}`);
		try {
			await page
				.getByRole('button', { name: /^Stage: / })
				.first()
				.click();
			await page.getByRole('button', { name: 'Lost…' }).click();
			const markLost = page.getByRole('button', { name: 'Mark lost' });
			await markLost.click();
			await until(() => stageKeys().length === 1, 'the first refusal');
			// Refused: the form stays open with its key.
			await markLost.click();
			await until(() => stageKeys().length === 2, 'the second refusal');
			await page.getByRole('button', { name: 'Back out' }).click();
			await page.getByRole('button', { name: 'Lost…' }).click();
			await markLost.click();
			await markLost.waitFor({ state: 'detached' });
			const [first, again, reopened] = stageKeys();
			assert.equal(again, first, 'a second press of one opening sends the same key');
			assert.notEqual(reopened, first, 'opening the form again draws a new key');
			assert.deepEqual(
				writes(key, 'stage').map((w) => w.body),
				[{ stage: 'lost' }]
			);
		} finally {
			await context.close();
		}
	});

	it('drops a late answer for the person shown before', async () => {
		const [late, shown] = [salesRow(309, { name: 'Al Early' }), salesRow(310, { name: 'Bea Later' })];
		suite.website.sales.people.push(late, shown);
		suite.website.answer(`/api/solvaro/v2/people/${encodeURIComponent(late.personKey)}`, { delayMs: 2500, body: { ...late, name: 'Al Late' } });
		const { context, page } = await open(`/people/${encodeURIComponent(late.personKey)}`);
		try {
			const path = `/people/${encodeURIComponent(late.personKey)}`;
			const answered = page.waitForResponse((r) => r.url().endsWith(path));
			await until(() => suite.website.requests.some((r) => r.path.endsWith(path)), 'the first person asked for');
			await clientGo(page, `/people/${encodeURIComponent(shown.personKey)}`);
			await page.getByRole('heading', { name: 'Bea Later' }).waitFor();
			await answered;
			await page.evaluate(() => new Promise((next) => requestAnimationFrame(() => requestAnimationFrame(next))));
			assert.equal(await page.getByText('Al Late').count(), 0);
			await page.getByRole('heading', { name: 'Bea Later' }).waitFor();
		} finally {
			await context.close();
		}
	});

	it('locks a person another rep works: the hint, no stage menu, and no quote, documents or video', async () => {
		const key = 'm:07700900308';
		suite.website.sales.people.push(salesRow(308, { name: 'Lo Cked', owner: { uid: 'u-ann', name: 'Ann Lee' }, canAct: false, canMessage: true }));
		const { context, page } = await open(`/people/${encodeURIComponent(key)}`);
		try {
			await page
				.getByText(
					'Ann Lee is working this enquiry — ask them or an admin to reassign it. You can still call and message them, log a call from your phone and add a note.'
				)
				.waitFor();
			assert.ok(
				await page
					.getByRole('button', { name: /^Stage: / })
					.first()
					.isDisabled(),
				'the stage menu cannot be opened'
			);
			for (const name of ['Quote', 'Docs', 'Video call']) assert.ok(await page.getByRole('button', { name, exact: true }).isDisabled(), `${name} is disabled`);
			assert.ok(await page.getByRole('button', { name: 'Text', exact: true }).isEnabled(), 'they may still be messaged');
		} finally {
			await context.close();
		}
	});

	it('lets an admin allow contact again, reassign a closed enquiry and open a new one', async () => {
		const key = 'm:07700900306';
		// The admin signs in to a website of their own.
		const site = await startFakeWebsite({ cloudUser: { project: 'halvern-v3', uid: 'u-admin' } });
		site.automations.reps = [{ uid: 'u-ann', name: 'Ann Lee', email: 'ann@morvel.test', active: true, available: true }];
		site.sales.people.push(
			salesRow(306, {
				name: 'Lou Stop',
				sales: { stage: 'lost' },
				contactStopped: true,
				contactStop: { reason: 'Asked on a call', at: at(120), how: 'call', note: 'Said not now' }
			})
		);
		site.sales.answerExtras.owner = { owner: { uid: 'u-ann', name: 'Ann Lee' } };
		const { context, page } = await open(`/people/${encodeURIComponent(key)}`, { role: 'admin', site });
		try {
			await page.getByText('Said not now').waitFor();
			await page.getByRole('button', { name: 'Allow contact again…' }).click();
			await page.getByLabel('Why contact is allowed again').fill('They rang the office to ask for a quote');
			await page.getByRole('button', { name: 'Allow contact', exact: true }).click();
			await page.getByRole('status').getByText('Contact allowed again').waitFor();
			assert.deepEqual(
				writes(key, 'contact-stop', site).map((w) => w.body),
				[{ reason: 'They rang the office to ask for a quote', lifted: true }]
			);

			await page.getByRole('button', { name: 'Reassign' }).click();
			const menu = page.getByRole('menu', { name: 'Reassign' });
			assert.ok(await menu.getByRole('menuitem', { name: 'No owner' }).isDisabled(), 'nobody owns them yet');
			await menu.getByLabel('Note (optional)').fill('Ann knows them');
			await menu.getByRole('menuitem', { name: /Ann Lee/ }).click();
			await page.getByText("Now Ann Lee's").waitFor();
			assert.deepEqual(
				writes(key, 'owner', site).map((w) => w.body),
				[{ uid: 'u-ann', note: 'Ann knows them' }]
			);

			await page.getByRole('tab', { name: /^Jobs/ }).click();
			await page.getByRole('button', { name: 'New enquiry' }).click();
			await page.getByLabel("What they're after (battery, EV charger…)").fill('Battery');
			await page.getByRole('button', { name: 'Open the enquiry' }).click();
			await page.getByText('New enquiry opened').waitFor();
			assert.deepEqual(
				writes(key, 'enquiries', site).map((w) => w.body),
				[{ interest: 'Battery' }]
			);
		} finally {
			await context.close();
			await site.close();
		}
	});

	it('approves every ready suggestion from a call in order, stopping at the first refusal, and puts an approved draft in the composer', async () => {
		const key = 'm:07700900314';
		suite.website.sales.people.push(salesRow(314, { name: 'Di Vale' }));
		const summary = { text: 'Wants a battery quote; ring back Thursday.' };
		suite.website.sales.events.set(key, [
			{
				id: 'ev-call',
				type: 'call.out',
				occurredAt: at(30),
				by: { kind: 'person', uid: 'u-sales', name: 'Sam Sales' },
				outcome: 'answered',
				talkSec: 200,
				data: { callSummary: summary }
			}
		]);
		suite.website.sales.suggestionStaff = [{ uid: 'u-ann', name: 'Ann Lee' }];
		suite.website.sales.suggestions = [
			{ id: 'one', kind: 'note', state: null, text: 'Wants a battery quote', because: 'They asked about batteries' },
			{ id: 'two', kind: 'next_step', state: null, how: 'call', whenIso: null, whenSaid: 'Thursday', text: 'Ring back' },
			{ id: 'three', kind: 'draft_message', state: null, how: 'sms', text: 'Thanks for the chat, Di.' }
		];
		suite.website.sales.decisionRefusals = { one: { status: 500, body: { error: 'server', message: 'The notes store is down' } } };
		const { context, page } = await open(`/people/${encodeURIComponent(key)}`);
		try {
			await page.getByRole('button', { name: 'Actions from this call' }).click();
			const panel = page.getByRole('region', { name: 'Actions from this call' });
			await panel.getByRole('button', { name: 'Suggest actions' }).click();
			await panel.getByText('Because: They asked about batteries').waitFor();
			await panel.getByText('Suggested for Sam Sales · $0.0042').waitFor();
			await panel.getByText('First, set a date and time.').waitFor();

			await panel.getByRole('button', { name: 'Approve all shown' }).click();
			await panel.getByText('The notes store is down').waitFor();
			await panel.getByRole('button', { name: 'Approve all shown' }).and(page.locator(':enabled')).waitFor();
			assert.deepEqual(
				suite.website.sales.decisions.map((d) => d.actionId),
				['one'],
				'stops at the first failure'
			);

			await panel.getByRole('button', { name: 'Approve all shown' }).click();
			await page.getByRole('textbox', { name: 'Text message' }).and(page.locator('textarea')).waitFor();
			await panel.getByText('Approved by Sam Sales: Done').first().waitFor();
			assert.deepEqual(
				suite.website.sales.decisions.map((d) => [d.actionId, d.body.decision]),
				[
					['one', 'approve'],
					['one', 'approve'],
					['three', 'approve']
				]
			);
			assert.equal(await page.getByRole('textbox', { name: 'Text message' }).inputValue(), 'Thanks for the chat, Di.');
			const keys = suite.website.requests
				.filter((r) => r.method === 'POST' && r.path.includes('/calls/ev-call/actions/'))
				.map((r) => r.headers['idempotency-key']);
			assert.equal(new Set(keys).size, keys.length, 'a fresh key for each press');
		} finally {
			await context.close();
		}
	});

	it('shows a formatted e-mail without loading its remote image', async () => {
		const key = 'm:07700900302';
		suite.website.sales.people.push(salesRow(302, { name: 'Em Mail', email: 'em@home.test' }));
		suite.website.sales.events.set(key, [
			{ id: 'ev-mail', type: 'message.in', occurredAt: at(30), by: { kind: 'customer' }, channel: 'email', subject: 'Our roof' }
		]);
		suite.website.sales.emails.set('ev-mail', {
			subject: 'Our roof',
			from: 'Em <em@home.test>',
			to: ['sales@morvel.test'],
			date: at(30),
			text: 'See the picture',
			html: `<p>See the picture</p><img src="${suite.website.origin}/tracker.png" alt="tracker">`,
			attachments: [{ name: 'roof.jpg', size: 2048 }]
		});
		const { context, page } = await open(`/people/${encodeURIComponent(key)}`);
		try {
			await page.getByRole('button', { name: 'Show email' }).click();
			await page.getByText('roof.jpg · 2 KB').waitFor();
			await page.getByRole('button', { name: 'Formatted' }).click();
			const frame = page.frameLocator('iframe[title="Formatted email"]');
			await frame.getByText('See the picture').waitFor();
			// The image is in the frame's document, so a request for it would already have been made.
			await frame.locator('img[alt="tracker"]').waitFor({ state: 'attached' });
			assert.equal(suite.website.requests.filter((r) => r.path.includes('tracker')).length, 0);
			assert.equal(await page.locator('iframe[title="Formatted email"]').getAttribute('sandbox'), 'allow-popups allow-popups-to-escape-sandbox');
		} finally {
			await context.close();
		}
	});

	it('holds back an e-mail without a subject, and a hand-over with nobody to send it to', async () => {
		const key = 'm:07700900312';
		suite.website.sales.people.push(salesRow(312, { name: 'Em Pool', email: 'em@home.test', canHandOver: true, sales: { stage: 'connected' } }));
		const reps = suite.website.automations.reps;
		suite.website.automations.reps = [];
		const { context, page } = await open(`/people/${encodeURIComponent(key)}?compose=email`);
		try {
			await page.getByRole('button', { name: 'Book appointment' }).click();
			const dialog = page.getByRole('dialog', { name: 'Book an appointment for Em Pool' });
			await dialog.getByLabel('Date and time').fill(`${new Date(Date.now() + 2 * 86_400_000).toISOString().slice(0, 10)}T10:00`);
			await dialog.getByLabel('Handover note').fill('Wants a battery with the panels; ring her after work.');
			await dialog.getByLabel('Put it in the pool for a closer to claim').uncheck();
			await dialog.getByText('Nobody else can own a lead yet, so use the pool.').waitFor();
			assert.ok(await dialog.getByRole('button', { name: 'Book appointment' }).isDisabled());
			await dialog.getByRole('button', { name: 'Cancel' }).click();

			await page.getByRole('textbox', { name: 'Email message' }).fill('Here is the quote we talked about.');
			const send = page.getByRole('button', { name: 'Send', exact: true });
			assert.ok(await send.isDisabled(), 'no subject, no send');
			await page.getByRole('textbox', { name: 'Subject' }).fill('Your quote');
			await page.getByRole('button', { name: 'Send', exact: true, disabled: false }).waitFor();
		} finally {
			suite.website.automations.reps = reps;
			await context.close();
		}
	});

	it('uploads new files to an e-mail for a person with none: refused ones say why, the rest are sent ticked', async () => {
		const key = 'm:07700900313';
		suite.website.sales.people.push(salesRow(313, { name: 'Di Files', email: 'di@home.test', sales: { stage: 'connected' } }));
		const { context, page } = await open(`/people/${encodeURIComponent(key)}?compose=email`);
		try {
			const attach = page.getByRole('group', { name: 'Attach from Docs' });
			const chooser = page.waitForEvent('filechooser');
			await attach.getByRole('button', { name: 'Upload new' }).click();
			await (
				await chooser
			).setFiles([
				{ name: 'roof.pdf', mimeType: 'application/pdf', buffer: Buffer.from('%PDF-1.4 roof') },
				{ name: 'notes.exe', mimeType: 'application/octet-stream', buffer: Buffer.from('MZ') },
				{ name: 'empty.pdf', mimeType: 'application/pdf', buffer: Buffer.alloc(0) }
			]);
			await attach.getByRole('checkbox', { name: 'roof.pdf', checked: true }).waitFor();
			await attach
				.getByRole('alert')
				.getByText(
					"notes.exe isn't a file the website keeps: it must be a photo (JPEG, PNG or HEIC), a PDF, a Word or Excel document, or a plan (SVG, DXF or ZIP) · empty.pdf is empty"
				)
				.waitFor();
			assert.deepEqual(
				suite.website.sales.uploads.map((u) => u.bytes.toString()),
				['%PDF-1.4 roof']
			);
			const [stored] = suite.website.sales.files.get(key);
			await page.getByRole('textbox', { name: 'Subject' }).fill('Your roof');
			await page.getByRole('textbox', { name: 'Email message' }).fill('The roof plan is attached.');
			await page.getByRole('button', { name: 'Send', exact: true }).click();
			await until(() => writes(key, 'messages').length === 1, 'the e-mail is sent');
			assert.deepEqual(writes(key, 'messages')[0].body.attachDocIds, [stored.id]);
		} finally {
			await context.close();
		}
	});

	it('offers the Lost box ticked for "Not interested" on a quoted enquiry, and unticking it keeps the stage', async () => {
		const key = 'm:07700900313';
		suite.website.sales.people.push(salesRow(313, { name: 'Ned Nope', sales: { stage: 'quoted' } }));
		const { context, page } = await open(`/people/${encodeURIComponent(key)}`);
		try {
			await page.getByRole('button', { name: 'Log what happened' }).click();
			await page.getByRole('button', { name: /^Not interested/ }).click();
			const box = page.getByLabel('Mark the enquiry Lost (not interested)');
			assert.ok(await box.isChecked());
			await page.getByText('The enquiry becomes Lost.').waitFor();
			await box.uncheck();
			await page.getByText('The stage stays as it is.').waitFor();
		} finally {
			await context.close();
		}
	});
});
