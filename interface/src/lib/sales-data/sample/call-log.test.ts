import { describe, expect, it } from 'vitest';
import { SampleSalesBackend } from './backend';
import { readCallLogRow, type CallLogRow } from '../records';
import { ukDateKey } from '$lib/time/uk-time';

const NOW = Date.parse('2026-09-16T10:30:00Z'); // a Wednesday
const b = new SampleSalesBackend({
	viewer: { uid: 'u-me', name: 'Mel Viewer', email: 'mel@example.com', role: 'sales' },
	now: () => NOW,
	delayMs: 0,
	sleep: async () => {},
	company: 'Sunny Homes'
});

type Page = {
	rows: CallLogRow[];
	nextCursor: string | null;
	strip: { day: { figures: Record<string, number> }; week: unknown; team: { key: string; name: string }[] } | null;
};
const page = async (query: Record<string, unknown> = {}) => {
	const answer = (await b.calls(query)) as unknown as Page;
	return { ...answer, rows: answer.rows.map((r) => readCallLogRow(r)) };
};
const people = b.world.people;

describe('the sample call log', () => {
	it('joins the telephone calls with the calls on the timelines, newest first, each with its lead and how it was returned', async () => {
		const { rows } = await page({ limit: 100 });
		const ids = rows.map((r) => r.id);
		expect(ids.filter((id) => id.startsWith('goto-'))).toEqual([
			'goto-sample-1',
			'goto-sample-2',
			'goto-sample-3',
			'goto-sample-5',
			'goto-sample-4',
			'goto-sample-6'
		]);
		// The people's own calls are there too: a rep's calls out and the missed calls in.
		expect(rows.some((r) => r.way === 'out' && r.who.kind === 'person' && r.lead?.id === people[3].leadId)).toBe(true);
		expect(rows.filter((r) => r.lead?.id === people[4].leadId && r.way === 'in').length).toBe(3);
		const times = rows.map((r) => Date.parse(r.at));
		expect(times).toEqual([...times].sort((x, y) => y - x));
		const rungBack = rows.find((r) => r.id === 'goto-sample-4')!;
		expect(rungBack.returned?.how).toBe('rang_back');
		expect(rows.find((r) => r.id === 'goto-sample-2')!.who).toEqual({ kind: 'line', key: 'line:office', name: 'Office', extension: '201' });
	});

	it.each<[string, Record<string, unknown>, (r: CallLogRow) => boolean]>([
		['calls out', { dir: 'out' }, (r) => r.way === 'out'],
		['answered calls', { result: 'answered' }, (r) => r.answered],
		['calls still waiting for a ring back', { result: 'waiting' }, (r) => r.way === 'in' && !r.answered && !r.returned],
		['the missed call rung back', { result: 'rungback' }, (r) => r.id === 'goto-sample-4'],
		['the office line', { who: 'line:office' }, (r) => r.who.kind === 'line' && r.who.name === 'Office'],
		['a name searched for', { q: people[24].name.split(' ')[0] }, (r) => r.lead?.name === people[24].name],
		['four digits of a number', { q: people[8].phone.replace(/\D/g, '').slice(-4) }, (r) => r.lead?.id === people[8].leadId],
		["yesterday's calls", { date: '2026-09-15' }, (r) => ukDateKey(Date.parse(r.at)) === '2026-09-15'],
		['the last seven days', { range: '7d' }, (r) => Date.parse(r.at) >= Date.parse('2026-09-09T23:00:00Z')]
	])('filters to %s', async (_, query, expected) => {
		const all = (await page({ limit: 100 })).rows;
		const wanted = all.filter(expected).map((r) => r.id);
		expect(wanted.length).toBeGreaterThan(0);
		expect((await page({ ...query, limit: 100 })).rows.map((r) => r.id)).toEqual(wanted);
	});

	it('pages by the last row, refusing a cursor that is no row, and carries the figures on the first page only', async () => {
		const all = (await page({ limit: 100 })).rows.map((r) => r.id);
		const first = await page({ limit: 4 });
		expect(first.rows.map((r) => r.id)).toEqual(all.slice(0, 4));
		expect(first.nextCursor).toBe(all[3]);
		const second = await page({ limit: 4, before: first.nextCursor });
		expect(second.rows.map((r) => r.id)).toEqual(all.slice(4, 8));
		expect(second.strip).toBeNull();
		await expect(b.calls({ before: 'goto-nowhere' })).rejects.toMatchObject({ status: 400, message: 'before must be the nextCursor of the previous page' });
		// Today: goto-sample-1 to 6 and the people's calls of this morning.
		const today = first.strip!.day.figures;
		expect(today.rungBack).toBe(1);
		expect(today.waiting).toBeGreaterThan(0);
		expect(first.strip!.team.map((m) => m.name)).toEqual(expect.arrayContaining(['Office', 'Sales line', 'Mel Viewer']));
	});

	it('pages a filtered log from its own last row, skipping no call', async () => {
		const outgoing = (await page({ dir: 'out', limit: 100 })).rows.map((r) => r.id);
		expect(outgoing.length).toBeGreaterThan(4);
		const first = await page({ dir: 'out', limit: 2 });
		const second = await page({ dir: 'out', limit: 2, before: first.nextCursor });
		expect([...first.rows, ...second.rows].map((r) => r.id)).toEqual(outgoing.slice(0, 4));
	});

	it("answers a number's calls, its lead and whether it still waits for a ring back", async () => {
		const waiting = (await b.callNumber('goto-sample-1')) as { lead: { id: string }; waiting: boolean; calls: unknown[] };
		expect([waiting.lead.id, waiting.waiting, waiting.calls.length]).toEqual([people[4].leadId, true, 3]);
		const rungBack = (await b.callNumber('goto-sample-4')) as { waiting: boolean };
		expect(rungBack.waiting).toBe(false);
		await expect(b.callNumber('goto-nowhere')).rejects.toMatchObject({ status: 404, message: 'No such call' });
	});
});
