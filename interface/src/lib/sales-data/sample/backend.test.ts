import { describe, expect, it } from 'vitest';
import { SampleSalesBackend } from './backend';
import { sampleReference } from './reference';

const NOW = Date.parse('2026-09-16T10:30:00Z'); // a Wednesday, inside working hours
const MIN = 60_000;

function backend(role = 'sales', uid = 'u-me') {
	let now = NOW;
	const b = new SampleSalesBackend({
		viewer: { uid, name: 'Mel Viewer', email: 'mel@example.com', role },
		now: () => now,
		delayMs: 0,
		sleep: async () => {},
		company: 'Sunny Homes'
	});
	return { b, advance: (ms: number) => (now += ms) };
}

/** FNV-1a written separately, over BigInt, so a slip in the 32-bit arithmetic shows. */
function referenceByBigInt(id: string) {
	const alphabet = '23456789ABCDEFGHJKMNPQRSTUVWXYZ';
	let h = 2166136261n;
	for (const ch of id) h = ((h ^ BigInt(ch.charCodeAt(0))) * 16777619n) % 2n ** 32n;
	let out = '';
	for (let round = 0n; round < 6n; round++) {
		out += alphabet[Number(h % 31n)];
		const next = h / 31n;
		h = next !== 0n ? next : ((h + round + 1n) * 2654435761n) % 2n ** 32n;
	}
	return `Morvel-${out}`;
}

const failure = (p: Promise<unknown>) =>
	p.then(
		() => null,
		(e) => ({ status: e.status, code: e.code, message: e.message })
	);

describe('the sample company', () => {
	it('holds 35 people with rising lead ids, phone keys and references', async () => {
		const { b } = backend();
		const people = b.world.people;
		expect(people).toHaveLength(35);
		expect(people.map((p) => p.leadId)).toEqual(Array.from({ length: 35 }, (_, i) => `SL-${1307 + 7 * i}`));
		for (const p of people) {
			expect(p.key).toBe(`m:${p.phone.replace(/\D/g, '').slice(-10)}`);
			expect(p.phone).toMatch(/^(07700 900\d{3}|020 7946 0\d{3})$/);
			expect(p.email === '' || p.email.endsWith('@example.com')).toBe(true);
			expect(sampleReference(p.leadId)).toBe(referenceByBigInt(p.leadId));
		}
		for (const id of ['', 'a', 'lead/1', 'SL-1307', 'ÿ✓']) expect(sampleReference(id)).toBe(referenceByBigInt(id));
		expect(b.world.templates).toHaveLength(15);
		expect(b.world.rules.map((r) => r.id)).toEqual([
			'rule-speed-to-lead',
			'rule-still-interested',
			'rule-quote-follow-up',
			'rule-expiry-rescue',
			'rule-last-message',
			'rule-expire'
		]);
		expect(b.world.jobs).toHaveLength(11);
		expect(b.world.reps).toHaveLength(6);
		expect(b.telephoneCalls.map((c) => c.id)).toEqual(['goto-sample-1', 'goto-sample-2', 'goto-sample-3', 'goto-sample-4', 'goto-sample-5', 'goto-sample-6']);
	});

	it('answers copies, so a screen changing an answer changes nothing held', async () => {
		const { b } = backend();
		const first = await b.person(b.world.people[0].key);
		first.name = 'Changed';
		expect((await b.person(b.world.people[0].key)).name).toBe(b.world.people[0].name);
	});

	it('finds a person by phone digits with a leading 0 or 44, postcode without blanks, and reference', async () => {
		const { b } = backend();
		const p = b.world.people[3];
		const digits = p.phone.replace(/\D/g, '');
		for (const q of [digits.slice(-6), `44${digits.slice(1)}`, p.postcode.replace(' ', '').toLowerCase(), sampleReference(p.leadId)]) {
			const page = await b.people({ filter: 'all', q });
			expect(page.rows.map((r) => r.personKey)).toContain(p.key);
		}
	});
});

describe('refusals', () => {
	it('refuses a WhatsApp outside the 24-hour window unless an approved template is used', async () => {
		const { b } = backend();
		const key = b.world.people[2].key;
		b.messageFromPerson(key, 'whatsapp', 'Hello?', 25 * 60);
		expect(await failure(b.sendMessage(key, { channel: 'whatsapp', body: 'Hi' }))).toEqual({
			status: 409,
			code: 'whatsapp_window_closed',
			message: "WhatsApp's 24-hour window is closed: send an approved template"
		});
		expect(await failure(b.sendMessage(key, { channel: 'whatsapp', body: 'Hi', templateId: 'wa-best-time' }))).toMatchObject({ status: 409 });
		await expect(b.sendMessage(key, { channel: 'whatsapp', body: 'Hi', templateId: 'wa-follow' })).resolves.toMatchObject({ event: { type: 'message.out' } });
	});

	it('refuses a second hand-logged call ten minutes after the first unless confirmed', async () => {
		const { b } = backend();
		const key = b.world.people[2].key;
		const at = (m: number) => new Date(NOW - m * MIN).toISOString();
		await b.report(key, { kind: 'log', entry: 'no_answer', at: at(20) });
		expect(await failure(b.report(key, { kind: 'log', entry: 'first_call', at: at(10) }))).toEqual({
			status: 409,
			code: 'invalid',
			message: 'The system already has one at that time'
		});
		await expect(b.report(key, { kind: 'log', entry: 'first_call', at: at(10), confirmDuplicate: true })).resolves.toMatchObject({
			event: { type: 'call.out', outcome: 'no_answer', data: { reported: true, via: 'manual' } }
		});
	});

	it('answers a request someone else just confirmed with their name', async () => {
		const { b } = backend();
		b.requestHandledBy('req-sample-1', 'Ann');
		expect(await failure(b.confirmAppointmentRequest('req-sample-1', {}))).toEqual({ status: 409, code: 'already_handled', message: 'Already handled by Ann' });
		const change = await b.confirmAppointmentRequest('req-sample-3', {});
		expect(change.sales.stage).toBe('survey_booked');
		expect((await b.appointmentRequests('pending')).requests.map((r) => r.id)).toEqual(['req-sample-2']);
	});

	it('lists changes since ten minutes ago newest first and refuses a since 25 hours back', async () => {
		const { b, advance } = backend();
		const since = new Date(NOW - 10 * MIN).toISOString();
		const [x, y] = [b.world.people[30].key, b.world.people[31].key];
		advance(MIN);
		await b.sendMessage(y, { channel: 'note', body: 'first' });
		advance(MIN);
		await b.sendMessage(x, { channel: 'note', body: 'second' });
		const changes = await b.changes(since);
		expect(changes.personKeys.slice(0, 2)).toEqual([x, y]);
		expect(changes.now).toBe(new Date(NOW + 2 * MIN - 2 * MIN).toISOString());
		expect(await failure(b.changes(new Date(NOW - 25 * 60 * MIN).toISOString()))).toEqual({
			status: 400,
			code: 'invalid',
			message: 'since must be an ISO time within the last 24 hours'
		});
		expect(await failure(b.changes('yesterday'))).toMatchObject({ status: 400 });
	});

	it('archives an open enquiry as lost and hides it until archived people are asked for; reactivating reopens it', async () => {
		const { b } = backend();
		const p = b.world.people[2];
		const archived = await b.archive(p.key, { reason: 'duplicate', note: 'same as Ann' });
		expect(archived.sales).toMatchObject({ stage: 'lost', closedReason: 'other' });
		const search = await b.people({ filter: 'all', q: p.name });
		expect(search.rows).toHaveLength(0);
		expect(search.archivedMatches).toBe(1);
		expect((await b.people({ filter: 'all', q: p.name, includeArchived: true })).rows).toHaveLength(1);
		expect(await failure(b.archive(p.key, {}))).toMatchObject({ status: 409, message: 'This lead is already archived' });
		expect((await b.reactivate(p.key)).sales.stage).toBe('new');
		expect(await failure(b.reactivate(p.key))).toMatchObject({ status: 409, message: 'This lead is not archived' });
	});

	// [what, role, call, status, message]
	const refusals: [string, string, (b: SampleSalesBackend) => Promise<unknown>, number, string][] = [
		['an unknown person', 'sales', (b) => b.person('m:nobody'), 404, 'Nobody with that key'],
		['an empty message', 'sales', (b) => b.sendMessage(b.world.people[0].key, { channel: 'sms', body: '  ' }), 400, 'Nothing to send'],
		['a survey without a time', 'sales', (b) => b.setStage(b.world.people[0].key, { stage: 'survey_booked' }), 400, 'A survey needs a kind and a time'],
		['a lost without a reason', 'sales', (b) => b.setStage(b.world.people[0].key, { stage: 'lost' }), 400, 'Say why'],
		[
			'cancelling an open enquiry',
			'sales',
			(b) => b.setStage(b.world.people[0].key, { stage: 'cancelled', reason: 'x' }),
			400,
			'Only a won enquiry can be cancelled'
		],
		['winning a lost one', 'sales', (b) => b.setStage(b.world.people[11].key, { stage: 'won' }), 400, 'Only an open enquiry can be won'],
		['reopening an open one', 'sales', (b) => b.setStage(b.world.people[0].key, { stage: 'reopen' }), 400, 'It is still open'],
		[
			'dismissing a new one',
			'sales',
			(b) => b.dismiss(b.world.people[0].key, { group: 'new' }),
			400,
			'New and expiring clear by contacting them or Keep open, not Dismiss'
		],
		["giving back nobody's", 'sales', (b) => b.giveBack(b.world.people[0].key), 400, 'Nobody owns them'],
		['reassigning as sales', 'sales', (b) => b.setOwner(b.world.people[0].key, { uid: 'rep-ann' }), 403, 'Only an admin can reassign people'],
		['reassigning to a stranger', 'admin', (b) => b.setOwner(b.world.people[0].key, { uid: 'rep-zed' }), 400, 'Not one of the sales team'],
		["claiming another's", 'sales', (b) => b.claim(b.world.people[9].key), 409, 'Ann Sample already owns this enquiry'],
		[
			"acting as an engineer on another's",
			'engineer',
			(b) => b.keepOpen(b.world.people[9].key),
			403,
			'Ann Sample is working this enquiry — ask them or an admin to reassign it'
		],
		[
			'a long standing note',
			'sales',
			(b) => b.saveStandingNote(b.world.people[0].key, 'x'.repeat(10_001)),
			400,
			'text: The note can be 10,000 characters at most'
		],
		[
			"undoing a person's event",
			'sales',
			(b) => b.undo(b.world.people[0].key, `${b.world.people[0].leadId}:arrived`),
			400,
			'Only an assistant or automation action can be undone'
		],
		['a second open enquiry', 'sales', (b) => b.newEnquiry(b.world.people[0].key, {}), 400, 'They already have an open enquiry'],
		['lifting a stop that is not there', 'admin', (b) => b.contactStop(b.world.people[0].key, { lifted: true }), 409, 'They are not marked do not contact'],
		['lifting a stop as sales', 'sales', (b) => b.contactStop(b.world.people[12].key, { lifted: true }), 403, 'Only an admin can allow contact again'],
		['texting a stopped person', 'sales', (b) => b.sendMessage(b.world.people[12].key, { channel: 'sms', body: 'Hi' }), 409, 'They asked not to be contacted'],
		["another rep's people", 'sales', (b) => b.people({ ownerUid: 'rep-ann' }), 403, "Only an admin can see another rep's people"],
		["another rep's activity", 'sales', (b) => b.repActivity('rep-ann'), 403, "Only an admin can see another rep's activity"],
		['the call log as an engineer', 'engineer', (b) => b.calls(), 403, 'The call log is for sales and admins'],
		[
			'a certificate',
			'sales',
			(b) => b.generateDocument(b.world.people[0].key, { kind: 'certificate' }),
			422,
			"Certificates come from the electrician's test results, not from here"
		],
		['a bulk send without template', 'sales', (b) => b.sendBulk({ templateId: 'nope', channel: 'sms', personKeys: [] }), 400, 'Pick a template'],
		['starting a session with nobody', 'sales', (b) => b.startCalling([], false), 400, 'Pick someone to call'],
		['a job that is not there', 'admin', (b) => b.updateJob('JOB-0', { installStage: 'design' }), 404, 'No such job']
	];

	it.each(refusals)('refuses %s', async (_what, role, call, status, message) => {
		const { b } = backend(role);
		expect(await failure(call(b))).toMatchObject({ status, message });
	});

	it('removes a hand-logged report only for its reporter or an admin, within a day', async () => {
		const { b, advance } = backend('sales');
		const key = b.world.people[2].key;
		const { event } = await b.report(key, { kind: 'note', note: 'Rang the office' });
		expect(await failure(b.removeReport(key, `${b.world.people[2].leadId}:arrived`))).toMatchObject({
			status: 403,
			message: 'Only something logged by hand can be removed'
		});
		expect(await failure(b.removeReport(key, 'nope'))).toMatchObject({ status: 404, message: 'That event is not on this person' });
		advance(25 * 60 * MIN);
		expect(await failure(b.removeReport(key, event!.id))).toMatchObject({
			status: 403,
			message: 'Only whoever logged it, or an admin, can remove it, within a day'
		});
	});
});

describe('the dialler and replays', () => {
	it('reserves the chosen people for 30 minutes and answers the same to a repeated key', async () => {
		const { b } = backend();
		const ids = [b.world.people[2].leadId, 'SL-0'];
		const preview = await b.previewCalling(ids);
		expect(preview.callable).toEqual([ids[0]]);
		expect(preview.held).toEqual([{ leadId: 'SL-0', reason: 'not_found', label: 'Not found', until: null }]);
		const session = await b.startCalling([ids[0]], true);
		expect(session).toMatchObject({ ringing: 'nothing (sample data)', queued: 1, simulated: true });
		expect(b.world.people[2].reservedBy).toMatchObject({ uid: 'u-me', until: new Date(NOW + 30 * MIN).toISOString() });
		const key = b.world.people[2].key;
		const first = await b.setStage(key, { stage: 'won' }, { idempotencyKey: 'k1' });
		const again = await b.setStage(key, { stage: 'won' }, { idempotencyKey: 'k1' });
		expect(again).toEqual(first);
	});
});

describe('needs you', () => {
	it('groups the open people by the worklist rules, leaving out those owned by others in "mine"', async () => {
		const { b } = backend('sales');
		const all = (await b.needsYou('everyone')) as { groups: { group: string; items: { personKey: string; row: { personKey: string } }[] }[] };
		const mine = (await b.needsYou('mine')) as typeof all;
		const keys = (answer: typeof all) => answer.groups.flatMap((g) => g.items.map((i) => i.personKey));
		expect(all.groups.map((g) => g.group)).toContain('new');
		expect(all.groups.flatMap((g) => g.items).every((i) => i.row.personKey === i.personKey)).toBe(true);
		const anns = b.world.people.filter((p) => p.owner?.uid === 'rep-ann').map((p) => p.key);
		expect(keys(mine).some((k) => anns.includes(k))).toBe(false);
		expect(keys(all).some((k) => anns.includes(k))).toBe(true);
		const team = (await b.needsYou('sales')) as { team: { uid: string; available: boolean }[] };
		expect(team.team.find((r) => r.uid === 'rep-cara')).toMatchObject({ available: false });
	});
});

describe('contact e-mails and who a note tells', () => {
	const contactMessages = (b: SampleSalesBackend) =>
		b.world.people
			.flatMap((p) => p.events)
			.flatMap((e) => (e.data.contactMessage ? [e.data.contactMessage as { messageId: string; emailStatus: string }] : []));

	it('sends a failed contact e-mail again for an admin only, once, and answers its new status', async () => {
		const { b } = backend('admin');
		const failed = contactMessages(b).find((m) => m.emailStatus === 'failed')!;
		const sent = contactMessages(b).find((m) => m.emailStatus === 'sent')!;
		const key = b.world.people[0].key;
		expect(await failure(backend('sales').b.resendContactEmail(key, failed.messageId))).toMatchObject({
			status: 403,
			message: 'Only an admin can send it again'
		});
		expect(await failure(b.resendContactEmail(key, 'cm-nope'))).toMatchObject({ status: 404, message: 'No such message' });
		expect(await failure(b.resendContactEmail(key, sent.messageId))).toMatchObject({ status: 409, message: 'It was emailed already' });
		expect(await b.resendContactEmail(key, failed.messageId)).toEqual({ emailStatus: 'sent', emailError: null });
		expect(contactMessages(b).find((m) => m.messageId === failed.messageId)).toMatchObject({ emailStatus: 'sent', emailSince: new Date(NOW).toISOString() });
		expect(await failure(b.resendContactEmail(key, failed.messageId))).toMatchObject({ status: 409 });
	});

	it('tells the owner, else the first active rep through the enquiries route, else nobody with the reason', async () => {
		const { b } = backend('admin');
		const [theirs, mine, nobodys] = b.world.people.slice(0, 3).map((p) => p.key);
		await b.setOwner(theirs, { uid: 'rep-bilal' });
		await b.setOwner(mine, { uid: 'u-me' });
		await b.setOwner(nobodys, { uid: null });
		const staff = b.world.reps.filter((r) => r.uid !== 'u-me').map((r) => ({ uid: r.uid, name: r.name }));
		const cases: [string, object][] = [
			[theirs, { automatic: [{ uid: 'rep-bilal', name: 'Bilal Sample', why: 'owner' }], empty: null, route: null }],
			[mine, { automatic: [], empty: 'self', route: null }],
			[nobodys, { automatic: [{ uid: 'rep-ann', name: 'Ann Sample', why: 'team' }], empty: null, route: 'enquiries' }]
		];
		for (const [key, expected] of cases) expect(await b.noteAudience(key)).toEqual({ ...expected, staff, tickDefault: true });
		for (const rep of b.world.reps) rep.active = rep.uid === 'u-me';
		expect(await b.noteAudience(nobodys)).toMatchObject({ automatic: [], empty: 'no_team', route: 'enquiries' });
	});
});
