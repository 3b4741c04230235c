import { describe, expect, it, vi } from 'vitest';
import { SalesApiFailure } from '$lib/sales-data/api/failure';
import { readPersonRow, type PersonRow } from '$lib/sales-data/records';
import { audienceText, buttonText, newRun, sendRest, sentText, stoppedText, type SendBatch } from './bulk-send';
import { addKeys, readDialList, removeKey, restoreKeys } from './dial-list';
import { groupHolds, holdHeading } from './holds';
import { personOfLead, type LookupDeps } from './person-for-lead';
import { readPoolRow, shownPool } from './pool';
import { applyChange, mergeFirstPage, type Choice } from './row-updates';
import { startCallingList, type CallingDeps } from './start-calling';
import { openingState, readStoredOwner, readStoredView, withStages } from './stored-view';
import { jobsBoardNote } from './strings';

const row = (key: string, stage: string, fields: Record<string, unknown> = {}): PersonRow =>
	readPersonRow({ personKey: key, leadId: `L${key}`, name: key, sales: { stage }, ...fields });

describe('stored people view and the address keys', () => {
	it.each([
		[null, { view: 'list', filter: 'open' }],
		['{not json', { view: 'list', filter: 'open' }],
		['[1,2]', { view: 'list', filter: 'open' }],
		['{"view":"board","filter":"everyone"}', { view: 'board', filter: 'everyone' }],
		['{"view":"grid","filter":7}', { view: 'list', filter: 'open' }]
	])('reads %s', (raw, expected) => expect(readStoredView(raw)).toEqual(expected));

	it('falls back on the role default for an unknown owner', () => {
		expect([readStoredOwner('none', false), readStoredOwner('nobody', true), readStoredOwner(null, false)]).toEqual(['none', 'all', 'mine']);
	});

	it('moves Leads to Everyone for closed stages asked in the address, keeping both', () => {
		const open = openingState(new URLSearchParams('stages=won,lost,bogus'), { view: 'board', filter: 'open' }, 'mine');
		expect(open).toMatchObject({ view: 'board', filter: 'everyone', stages: ['won', 'lost'], owner: 'mine', leavePool: true });
		const keyed = openingState(new URLSearchParams('view=dialler&owner=none&lead=L9'), { view: 'board', filter: 'customers' }, 'mine');
		expect(keyed).toMatchObject({ view: 'dialler', filter: 'customers', owner: 'none', stages: [], lead: 'L9', leavePool: false });
	});

	it('drops closed stages when going back to Leads, and moves to Everyone when one is chosen', () => {
		expect(withStages('open', ['new', 'won'], 'which')).toEqual({ which: 'open', stages: ['new'] });
		expect(withStages('open', ['new', 'won'], 'chosen')).toEqual({ which: 'everyone', stages: ['new', 'won'] });
		expect(withStages('customers', ['won'], 'chosen')).toEqual({ which: 'customers', stages: ['won'] });
	});
});

describe('a person changed while listed', () => {
	const me = { uid: 'me', name: 'Me', at: null, via: null };
	const kim = { uid: 'kim', name: 'Kim', at: null, via: null };
	const list = { rows: [row('a', 'new', { owner: me }), row('b', 'connected', { owner: me })], counts: { new: 1, connected: 1 } };
	const change = (key: string, stage: string, owner = me) => ({
		personKey: key,
		state: { sales: readPersonRow({ sales: { stage } }).sales, view: readPersonRow({}).view, owner }
	});
	const mine: Choice = { which: 'open', whose: 'mine', uid: 'me' };

	it.each([
		['stage moves within the choice', change('a', 'connected'), mine, ['a', 'b'], { new: 0, connected: 2 }],
		['claimed by a colleague under Mine', change('a', 'new', kim), mine, ['b'], { new: 0, connected: 1 }],
		['closed under Leads', change('b', 'lost'), mine, ['a'], { new: 1, connected: 0 }],
		['owned under No owner', change('a', 'new'), { ...mine, whose: 'none' as const }, ['b'], { new: 0, connected: 1 }]
	])('%s', (_, c, choice, keys, counts) => {
		const after = applyChange(list, c, choice);
		expect(after.rows.map((r) => r.personKey)).toEqual(keys);
		expect(after.counts).toEqual(counts);
	});

	it('replaces the row state in place and leaves other lists alone', () => {
		const after = applyChange(list, change('a', 'quoted'), mine);
		expect(after.rows[0].sales.stage).toBe('quoted');
		expect(applyChange(list, change('zz', 'won'), mine)).toBe(list);
	});

	it('merges a silent refresh over the first page, keeping rows read further down', () => {
		const shown = ['a', 'b', 'c', 'd'].map((k) => row(k, 'new'));
		const merged = mergeFirstPage(shown, [row('b', 'won'), row('x', 'new')]);
		expect(merged.map((r) => `${r.personKey}:${r.sales.stage}`)).toEqual(['b:won', 'x:new', 'c:new', 'd:new']);
	});
});

describe('dial list', () => {
	it.each([
		['{"mode":"mine","keys":["a",1,"","a","b",null]}', { mode: 'mine', keys: ['a', 'b'] }],
		['{"mode":"other","keys":"a"}', { mode: 'auto', keys: [] }],
		['nonsense', { mode: 'auto', keys: [] }],
		[JSON.stringify({ mode: 'mine', keys: Array.from({ length: 250 }, (_, i) => `k${i}`) }), { mode: 'mine', length: 200 }]
	])('reads %s', (raw, expected) => {
		const list = readDialList(raw);
		expect(list.mode).toBe(expected.mode);
		if ('length' in expected) expect(list.keys).toHaveLength(200);
		else expect(list.keys).toEqual(expected.keys);
	});

	it('adds until it holds 200, and Undo puts cleared keys in front in their order', () => {
		const full = addKeys(
			{ mode: 'mine', keys: [] },
			Array.from({ length: 199 }, (_, i) => `k${i}`)
		);
		expect(addKeys(full, ['k0', 'x', 'y']).keys.slice(-2)).toEqual(['k198', 'x']);
		const twelve = Array.from({ length: 12 }, (_, i) => `p${i}`);
		expect(restoreKeys({ mode: 'mine', keys: ['new'] }, twelve).keys).toEqual([...twelve, 'new']);
		expect(removeKey({ mode: 'mine', keys: ['a', 'b'] }, 'a').keys).toEqual(['b']);
	});
});

describe('hold reasons', () => {
	it('names known codes, and unknown ones by their label or code', () => {
		expect([holdHeading('retry_gap', 'x'), holdHeading('weather', 'Too windy'), holdHeading('weather'), holdHeading('toString')]).toEqual([
			'Their call-back time has not come yet',
			'Too windy',
			'weather',
			'toString'
		]);
		const groups = groupHolds([
			{ leadId: '1', reason: 'closed', label: 'Lost', until: null },
			{ leadId: '2', reason: 'reserved', label: '', until: null },
			{ leadId: '3', reason: 'closed', label: 'Won', until: null }
		]);
		expect(groups.map((g) => [g.heading, g.rows.map((r) => r.leadId)])).toEqual([
			['Enquiry closed', ['1', '3']],
			['Reserved by another session', ['2']]
		]);
	});
});

describe('bulk send', () => {
	const keys = Array.from({ length: 60 }, (_, i) => `p${i}`);

	it('sends 60 in batches of 25, 25 and 10, and resumes a failed batch under its own key', async () => {
		const sent: [number, string][] = [];
		let failSecond = true;
		const send: SendBatch = async (batch, key) => {
			if (key === 'd1:1' && failSecond) {
				failSecond = false;
				throw new Error('The website is busy');
			}
			sent.push([batch.length, key]);
			return { sent: batch.length - (key === 'd1:2' ? 1 : 0), skipped: key === 'd1:2' ? 1 : 0 };
		};
		const first = await sendRest(newRun('d1', keys), send);
		expect(first.run.done).toBe(1);
		expect(stoppedText(first.run, 'The website is busy')).toBe('Stopped after 25 of 60 (25 sent): The website is busy. Send carries on with the rest.');
		expect(buttonText(first.run, false)).toBe('Send to the other 35');
		const second = await sendRest(first.run, send);
		expect(second.error).toBeNull();
		expect(sent).toEqual([
			[25, 'd1:0'],
			[25, 'd1:1'],
			[10, 'd1:2']
		]);
		expect(sentText(second.run)).toBe('Sent to 59; 1 skipped');
	});

	it('words the button, the first failure and the audience', async () => {
		const failing = await sendRest(newRun('d', ['a']), () => Promise.reject(new Error('no')));
		expect(stoppedText(failing.run, 'Pick a template')).toBe('Pick a template');
		expect([buttonText(newRun('d', keys), false), buttonText(newRun('d', keys), true), buttonText(newRun('d', ['a']), true)]).toEqual([
			'Send to 60',
			'Sending… 0 of 60',
			'Sending…'
		]);
		expect(audienceText(1, 0, 'sms')).toBe('Goes to 1 person.');
		expect(audienceText(4, 2, 'sms')).toBe('Goes to 4 people (2 without a UK mobile they let us text left out).');
		expect(audienceText(4, 1, 'email')).toBe('Goes to 4 people (1 without an email address left out).');
	});
});

describe('starting calls for a list', () => {
	const rows = (n: number) => Array.from({ length: n }, (_, i) => ({ personKey: `p${i}`, leadId: `L${i}`, name: `N${i}`, phone: '07700900000' }));
	const deps = (over: Partial<CallingDeps> = {}) => {
		const session = { prepare: vi.fn(), reset: vi.fn(), start: vi.fn() };
		return {
			session,
			deps: {
				live: true,
				start: async (ids: string[]) => ({ sessionId: 's1', ringing: '07700 900111', queued: ids.length, simulated: false }),
				session,
				sampleCalls: vi.fn(),
				...over
			} satisfies CallingDeps
		};
	};

	it('calls the first 200 of 250 and tells the session what rings', async () => {
		const { deps: d, session } = deps();
		const answer = await startCallingList([...rows(250), { personKey: 'x', leadId: 'x', name: 'X', phone: ' ' }], d);
		expect(answer).toEqual({ started: 200, message: 'Calling 200 (the first 200 of 250): answer your phone to start' });
		expect(session.prepare).toHaveBeenCalled();
		expect(session.start).toHaveBeenCalledWith('s1', 'Ringing 07700 900111. Answer it and press any key to start calling 200 people.');
	});

	it('answers for nobody with a phone, resets a failed live start, and pretends with sample data', async () => {
		expect(await startCallingList([{ personKey: 'a', leadId: 'a', name: 'A', phone: '' }], deps().deps)).toEqual({
			started: 0,
			message: 'Nobody here has a number to call'
		});
		const failing = deps({ start: () => Promise.reject(new Error('Busy')) });
		await expect(startCallingList(rows(1), failing.deps)).rejects.toThrow('Busy');
		expect(failing.session.reset).toHaveBeenCalled();
		const sample = deps({ live: false, start: async () => ({ sessionId: '', ringing: '', queued: 1, simulated: true }) });
		expect((await startCallingList(rows(1), sample.deps)).message).toBe('Calling 1 (sample data: nothing rings)');
		expect(sample.deps.sampleCalls).toHaveBeenCalledWith([{ personKey: 'p0', name: 'N0', number: '07700900000' }]);
		expect(sample.session.prepare).not.toHaveBeenCalled();
	});
});

describe('person of a lead', () => {
	const lookups = (over: Partial<LookupDeps>): LookupDeps => ({
		personForLead: () => Promise.reject(new SalesApiFailure('Server', 'server', 500)),
		search: async () => ({ people: [] }),
		leadContact: async () => null,
		...over
	});

	it.each([
		['the lookup', lookups({ personForLead: async () => ({ personKey: 'k1' }) }), 'k1'],
		[
			'nobody after not_found',
			lookups({
				personForLead: () => Promise.reject(new SalesApiFailure('No', 'not_found', 404)),
				search: async () => ({ people: [{ personKey: 'x', leadId: 'L1' }] })
			}),
			null
		],
		[
			'a search by lead id',
			lookups({
				search: async (q) => ({
					people:
						q === 'L1'
							? [
									{ personKey: 'other', leadId: 'L2' },
									{ personKey: 'k2', leadId: 'L1' }
								]
							: []
				})
			}),
			'k2'
		],
		[
			'the only person found by the phone',
			lookups({
				leadContact: async () => ({ phone: '07700900001', email: 'a@b.c' }),
				search: async (q) => ({ people: q === '07700900001' ? [{ personKey: 'k3', leadId: 'L7' }] : [] })
			}),
			'k3'
		],
		[
			'the e-mail when the phone finds two',
			lookups({
				leadContact: async () => ({ phone: '07700900001', email: 'a@b.c' }),
				search: async (q) => ({ people: q === 'a@b.c' ? [{ personKey: 'k4', leadId: 'L8' }] : [{ personKey: 'y' }, { personKey: 'z' }] })
			}),
			'k4'
		]
	])('finds %s', async (_, deps, expected) => expect(await personOfLead('L1', deps)).toBe(expected));
});

describe('pool', () => {
	it('lists the soonest appointment first and keeps a taken row hidden until pooled again later', () => {
		const rows = [
			{ leadId: 'a', appointment: { kind: 'virtual', at: '2026-05-02T10:00:00Z' }, pooledAt: '2026-05-01T09:00:00Z' },
			{ leadId: 'b', appointment: { kind: 'onsite', at: '2026-05-01T10:00:00Z' }, pooledAt: '2026-05-01T09:00:00Z' },
			{ leadId: 'c', appointment: null, pooledAt: '2026-05-01T09:00:00Z' }
		].map(readPoolRow);
		const hidden = new Map([['a', '2026-05-01T09:00:00Z']]);
		expect(shownPool(rows, hidden).map((r) => r.leadId)).toEqual(['b', 'c']);
		const again = rows.map((r) => (r.leadId === 'a' ? { ...r, pooledAt: '2026-05-01T11:00:00Z' } : r));
		expect(shownPool(again, hidden).map((r) => r.leadId)).toEqual(['b', 'a', 'c']);
	});
});

describe('customers board notes', () => {
	it.each([
		['Mine', '', "Jobs have no owner, so Mine doesn't narrow this board."],
		['', 'Facebook', "Jobs have no source, so Facebook doesn't narrow this board."],
		['No owner', 'Facebook', "Jobs have no owner or source, so No owner and Facebook don't narrow this board."],
		['', '', '']
	])('owner %j and source %j', (owner, source, note) => expect(jobsBoardNote(owner, source)).toBe(note));
});
