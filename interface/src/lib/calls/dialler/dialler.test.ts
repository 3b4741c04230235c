import { describe, expect, it } from 'vitest';
import { callTimer, connectRate, defaultCallBack, leadCallButton, leadWithNumber, numberCallButton, sessionBlock } from './helpers';
import { defaultFilters, FILTERS_KEY, loadFilters, postcodeAreas, sentFilters } from './filters';
import { attemptLabel, missedTextWords, readCallAttempt, readDialSession, readLeadDialler } from './readers';
import { dispositionForKey, endedReasonText } from './vocabulary';

describe('session and attempt documents', () => {
	it('reads a session, counting the queue and filling what is missing', () => {
		const s = readDialSession('s1', { uid: 'u1', status: 'on_call', queue: ['a', 'b', 'c'], currentAttemptId: 'a1', stats: { calls: 4 } });
		expect(s).toMatchObject({ id: 's1', status: 'on_call', remaining: 3, autoNext: true, paused: false, currentAttemptId: 'a1', lastAttemptId: null });
		expect(s?.stats).toEqual({ calls: 4, connects: 0, talkSeconds: 0 });
		expect(readDialSession('s1', { uid: 'u1', status: 'ready', autoNext: false })?.autoNext).toBe(false);
	});

	it.each([
		['no uid', { status: 'ready' }],
		['unknown status', { uid: 'u1', status: 'paused' }],
		['not an object', 'ready'],
		['nothing', null]
	])('an unreadable session (%s) gives nothing', (_, data) => {
		expect(readDialSession('s1', data)).toBeNull();
	});

	it('reads an attempt; one without a text lead id gives nothing', () => {
		const a = readCallAttempt('a1', {
			leadId: 'L1',
			kind: 'robot',
			number: '+447700900123',
			dialStartedAt: { seconds: 1_760_000_000 },
			talkSeconds: 95,
			missedText: { status: 'failed', error: 'no credit' }
		});
		expect(a).toMatchObject({ kind: 'queue', leadId: 'L1', talkSeconds: 95, dialStartedAt: '2025-10-09T08:53:20.000Z', endedAt: '' });
		expect(missedTextWords(a!.missedText)).toBe('Missed-call text failed: no credit');
		expect(readCallAttempt('a2', { leadId: null, number: '+44' })).toBeNull();
	});

	it.each([
		[{ kind: 'manual', leadId: '' }, 'Keypad'],
		[{ kind: 'queue', leadId: '' }, 'Dialler'],
		[{ kind: 'manual', leadId: 'L1' }, 'Called on the open line'],
		[{ kind: 'click_to_call', leadId: 'L1' }, 'Click-to-call']
	] as const)('attempt %j is labelled %s', (attempt, label) => {
		expect(attemptLabel(attempt)).toBe(label);
	});

	it("reads a lead's dialler record with fall-backs", () => {
		expect(readLeadDialler({ attempts: 2.5, lastOutcome: 'shouted', doNotCall: 'yes', doNotCallReason: 'wrong_number', nextCallAt: 'soon' })).toEqual({
			attempts: 0,
			lastCallAt: '',
			lastOutcome: null,
			nextCallAt: '',
			doNotCall: false,
			doNotCallReason: 'Wrong number',
			missedTextAt: ''
		});
		const r = readLeadDialler({ attempts: 3, lastOutcome: 'busy', doNotCall: true, doNotCallReason: 'rude', lastCallAt: new Date('2026-01-02T10:00:00Z') });
		expect(r).toMatchObject({ attempts: 3, lastOutcome: 'busy', doNotCall: true, doNotCallReason: 'Do not call', lastCallAt: '2026-01-02T10:00:00.000Z' });
	});
});

describe('words', () => {
	it.each([
		['ended_by_salesperson', 'You ended the session.'],
		['app_quiet', 'The app stopped responding, so the session ended.'],
		['carrier_lost_signal', 'Ended: carrier lost signal.'],
		['', '']
	])('ended reason %j', (reason, words) => {
		expect(endedReasonText(reason)).toBe(words);
	});

	it('keys pick dispositions, 0 last', () => {
		expect(['1', '5', '8', '0', 'x'].map(dispositionForKey)).toEqual(['contacted', 'call_back', 'do_not_call', 'no_answer', null]);
	});
});

describe('dialler filters', () => {
	it('splits postcode areas, keeping one- and two-digit districts', () => {
		expect(postcodeAreas('rg24, so15;xyz1  W1 ec1a,RG2 rg24')).toEqual({ valid: ['RG24', 'SO15', 'W1', 'EC1A', 'RG2'], invalid: ['XYZ1'] });
	});

	it('sends defaults for an empty choice, at most 30 areas and a bounded age', () => {
		const areas = Array.from({ length: 35 }, (_, i) => `A${i % 10}${String.fromCharCode(65 + Math.floor(i / 10))}`).join(' ');
		const sent = sentFilters({ ...defaultFilters('sales'), statuses: [], postcodes: areas, maxAgeDays: '3651' });
		expect(sent.statuses).toHaveLength(7);
		expect(sent.postcodePrefixes).toHaveLength(30);
		expect(sent.maxAgeDays).toBeNull();
		expect.soft(sentFilters({ ...defaultFilters('sales'), maxAgeDays: ' 30 ' }).maxAgeDays).toBe(30);
		expect.soft(sentFilters({ ...defaultFilters('sales'), maxAgeDays: '2.5' }).maxAgeDays).toBeNull();
	});

	it.each([
		['broken JSON keeps the defaults', '{not json', 'sales', { owner: 'mine_or_open', statuses: 7 }],
		['unknown statuses dropped, order kept', '{"statuses":["left_message","zzz","new"]}', 'sales', { statuses: ['new', 'left_message'] }],
		['only unknown statuses → defaults', '{"statuses":["zzz"]}', 'sales', { statuses: 7 }],
		['owner the role is not offered → its default', '{"owner":"mine"}', 'office', { owner: 'open' }],
		['old onlyMine → mine', '{"onlyMine":true}', 'admin', { owner: 'mine' }],
		['old onlyMine not offered → default', '{"onlyMine":true}', 'super_admin', { owner: 'open' }],
		['unknown group → all', '{"group":"vip","owner":"all"}', 'sales', { group: 'all', owner: 'all' }]
	])('loading: %s', (_, saved, role, expected) => {
		const f = loadFilters(saved, role);
		const { statuses, ...rest } = expected as { statuses?: number | string[] };
		if (typeof statuses === 'number') expect(f.statuses).toHaveLength(statuses);
		else if (statuses) expect(f.statuses).toEqual(statuses);
		expect(f).toMatchObject(rest);
	});

	it('is kept under its own key', () => {
		expect(FILTERS_KEY).toBe('kowa-dialler-filters');
	});
});

describe('call buttons', () => {
	it.each([
		['ready', null],
		['ringing', 'Answer your phone first: the session is ringing it'],
		['dialling', 'You are on a call'],
		['on_call', 'You are on a call'],
		['wrap_up', 'Write up the last call first'],
		['ended', 'The session has ended']
	] as const)('a %s session blocks with %j', (status, reason) => {
		expect(sessionBlock(status)).toBe(reason);
		expect(leadCallButton(false, { status })).toEqual(
			reason ? { road: 'none', label: 'Call now on your open line', reason } : { road: 'line', label: 'Call now on your open line', reason: '' }
		);
	});

	it('a lead: do not call wins, no session rings the company bridge', () => {
		expect(leadCallButton(true, { status: 'ready' })).toEqual({ road: 'none', label: 'Do not call', reason: 'This lead is marked do not call' });
		expect(leadCallButton(false, null)).toEqual({ road: 'bridge', label: 'Call from company number', reason: '' });
	});

	it.each([
		['07700', null, null, { road: 'none', label: 'Call', reason: 'Enter a UK landline or mobile' }],
		['07700 900123', { doNotCall: true }, { status: 'ready' }, { road: 'none', label: 'Do not call', reason: 'This number is marked do not call' }],
		['07700 900123', null, { status: 'ready' }, { road: 'line', label: 'Call on your open line', reason: '' }],
		['07700 900123', null, { status: 'wrap_up' }, { road: 'none', label: 'Call on your open line', reason: 'Write up the last call first' }],
		['07700 900123', { doNotCall: false }, null, { road: 'bridge', label: 'Call from company number', reason: '' }]
	] as const)('a typed number %s', (typed, lead, session, button) => {
		expect(numberCallButton(typed, lead, session)).toEqual(button);
	});
});

describe('figures', () => {
	const now = Date.parse('2026-01-14T11:00:00Z');
	it.each([
		['no attempt', null, ''],
		['finished long call', { endedAt: 'x', talkSeconds: 185, answeredAt: '', dialStartedAt: '' }, '3m 05s'],
		['finished short call', { endedAt: 'x', talkSeconds: 42, answeredAt: '', dialStartedAt: '' }, '42s'],
		['on the call', { endedAt: '', talkSeconds: 0, answeredAt: '2026-01-14T10:58:55Z', dialStartedAt: '2026-01-14T10:58:00Z' }, '1:05'],
		['still dialling', { endedAt: '', talkSeconds: 0, answeredAt: '', dialStartedAt: '2026-01-14T10:59:51Z' }, '0:09']
	])('timer: %s', (_, attempt, shown) => {
		expect(callTimer(attempt, now)).toBe(shown);
	});

	it('connect rate', () => {
		expect([connectRate({ calls: 0, connects: 0 }), connectRate({ calls: 3, connects: 2 })]).toEqual(['–', '67%']);
	});

	it('finds the newest lead with a number however it was typed', () => {
		const leads = [
			{ id: 'old', phone: '07700 900123', createdAt: '2025-01-01T00:00:00Z' },
			{ id: 'new', phone: '+44 7700 900123', createdAt: '2026-01-01T00:00:00Z' },
			{ id: 'other', phone: '07700 900999', createdAt: '2026-06-01T00:00:00Z' }
		];
		expect(leadWithNumber(leads, '+447700900123')?.id).toBe('new');
		expect(leadWithNumber(leads, '+442079460018')).toBeNull();
	});

	it.each([
		['winter', '2026-01-14T23:30:00Z', '2026-01-15T10:00:00.000Z'],
		['summer, late evening UK', '2026-07-14T23:30:00Z', '2026-07-16T09:00:00.000Z'],
		['the day before the clocks go forward', '2026-03-28T12:00:00Z', '2026-03-29T09:00:00.000Z']
	])('a call back starts tomorrow at 10:00 UK time (%s)', (_, now, at) => {
		expect(defaultCallBack(Date.parse(now))).toBe(at);
	});
});

describe('the call script', () => {
	it('fills in the lead, or falls back where nothing is known', async () => {
		const { callScript } = await import('./script');
		const full = callScript({ name: 'Ann Lee', service: 'Solar panels', postcode: 'RG2 7AA', address: '1 High St' }, 'sam.smith@firm.co.uk', 'Brightway');
		expect(full[0].text).toBe("Hi Ann, it's Sam from Brightway. You asked us about Solar panels at RG2 7AA. Have you got a couple of minutes?");
		expect(full[1].text).toBe('Are you the homeowner at 1 High St?');
		const bare = callScript({ name: ' ', service: null, postcode: null, address: null }, '', 'Brightway');
		expect(bare[0].text).toMatch(/^Hi there, it's \[your name\] from Brightway\. You asked us about .+\. Have/);
		expect(bare[1].text).toBe('Are you the homeowner at the property?');
		expect(bare[2].text).toBe('What got you looking into it: the bills, going greener, or something else?');
	});
});
