import { describe, expect, it } from 'vitest';
import { contrast } from '$lib/ui';
import { cardColours } from './colours';
import { countLabel, daysOf, move, periodLabel, pickedDay, readView } from './days';
import { diaryItem } from './diary';
import { filterRange, readWhose, whoseOptions } from './filters';
import { hourSpan, placeInLanes } from './lanes';
import { ALL_KINDS, readItem, readRange, readTimeOff } from './schedule';
import { refusalText } from './source';
import { cardLabel, peopleText, placeText, timeText } from './words';

const at = (iso: string) => Date.parse(iso);

describe('days of a view', () => {
	it.each([
		['week', '2026-10-07', '2026-10-05', '2026-10-11', '5 - 11 Oct 2026'],
		['week', '2026-10-01', '2026-09-28', '2026-10-04', '28 Sep - 4 Oct 2026'],
		['week', '2026-12-31', '2026-12-28', '2027-01-03', '28 Dec - 3 Jan 2027'],
		['day', '2026-10-25', '2026-10-25', '2026-10-25', 'Sun 25 Oct 2026'],
		['month', '2026-10-15', '2026-09-28', '2026-11-01', 'October 2026'],
		['month', '2026-02-10', '2026-01-26', '2026-03-01', 'February 2026']
	] as const)('%s around %s runs %s to %s and reads %s', (view, day, first, last, label) => {
		const days = daysOf(view, day);
		expect([days[0], days.at(-1)]).toEqual([first, last]);
		expect(days.length % (view === 'day' ? 1 : 7)).toBe(0);
		expect(periodLabel(view, day)).toBe(label);
	});

	it.each([
		['day', '2026-10-31', 1, '2026-11-01'],
		['week', '2026-03-26', 1, '2026-04-02'],
		['month', '2026-01-31', 1, '2026-02-01'],
		['month', '2026-01-15', -1, '2025-12-01']
	] as const)('moves a %s from %s by %i to %s', (view, day, step, to) => {
		expect(move(view, day, step)).toBe(to);
	});

	it('keeps the view and a picked date only when they read', () => {
		expect([readView('month'), readView('year'), readView(null)]).toEqual(['month', 'week', 'week']);
		expect([pickedDay('2026-02-28'), pickedDay('2026-02-30'), pickedDay('')]).toEqual(['2026-02-28', null, null]);
	});

	it('names what it counts', () => {
		expect(countLabel(3, 'week', '2026-10-07', '2026-10-07')).toBe('3 this week');
		expect(countLabel(2, 'day', '2026-10-07', '2026-10-07')).toBe('2 today');
		expect(countLabel(0, 'day', '2026-10-06', '2026-10-07')).toBe('0 on Tue 6 Oct');
	});
});

describe('reading the schedule', () => {
	it('drops what cannot be placed and gives a missing or early end 30 minutes', () => {
		const range = readRange(
			{
				items: [
					{ id: 'a', startAt: '2026-10-05T09:00:00Z', source: 'survey', type: 'home_survey' },
					{ id: 'b', startAt: '2026-10-05T09:00:00Z', endAt: '2026-10-05T09:00:00Z', source: 'nonsense' },
					{ startAt: '2026-10-05T09:00:00Z' },
					{ id: 'c', startAt: 'soon' }
				],
				blocks: [
					{ id: 't1', uid: 'u2', startAt: '2026-10-05T09:00:00Z', endAt: '2026-10-05T08:00:00Z' },
					{ id: 't2', uid: 'u2', startAt: '2026-10-05T09:00:00Z', endAt: '2026-10-05T17:00:00Z', repeat: 'weekly' }
				],
				failed: ['install'],
				caps: { me: 'u1', sources: ['survey'] }
			},
			0
		);
		expect(range.items.map((i) => [i.id, i.source, i.kind.label, i.end - i.start, i.status])).toEqual([
			['a', 'survey', 'Home survey', 1_800_000, 'pending'],
			['b', 'other', 'Event', 1_800_000, 'pending']
		]);
		expect(range.blocks.map((b) => [b.id, b.repeat])).toEqual([['t2', 'weekly']]);
		expect([range.untimed, range.caps.salesOn, range.failed]).toEqual([null, true, ['install']]);
	});

	it('keeps people with a uid or a name only', () => {
		const item = readItem({ id: 'a', startAt: '2026-10-05T09:00:00Z', withPeople: [{ uid: 'u1' }, {}, { name: 'Bo' }] });
		expect(item?.withPeople).toEqual([
			{ uid: 'u1', name: null },
			{ uid: null, name: 'Bo' }
		]);
		expect(readTimeOff({ startAt: '2026-10-05T09:00:00Z' })).toBeNull();
	});

	it.each([
		[404, null, "The website doesn't serve the calendar to the app yet"],
		[500, { message: 'Calendar is resting' }, 'Calendar is resting'],
		[502, { error: 'x' }, 'The website answered 502']
	])('a %i reads %s', (status, body, text) => {
		expect(refusalText(status, body)).toBe(text);
	});
});

describe('lanes', () => {
	const item = (id: string, from: string, to: string) => ({ id, start: at(`2026-10-05T${from}:00Z`), end: at(`2026-10-05T${to}:00Z`) });

	it('shares three lanes among overlapping items and starts a new group after they end', () => {
		const placed = placeInLanes([item('d', '12:00', '13:00'), item('c', '10:30', '12:00'), item('b', '10:00', '11:00'), item('a', '10:00', '11:00')]);
		expect(placed.map((p) => [p.item.id, p.lane, p.lanes])).toEqual([
			['a', 0, 3],
			['b', 1, 3],
			['c', 2, 3],
			['d', 0, 1]
		]);
	});

	it('puts the longer of two equal starts first and reuses a freed lane', () => {
		const placed = placeInLanes([item('s', '09:00', '09:30'), item('l', '09:00', '11:00'), item('n', '09:30', '10:00')]);
		expect(placed.map((p) => [p.item.id, p.lane, p.lanes])).toEqual([
			['l', 0, 2],
			['s', 1, 2],
			['n', 1, 2]
		]);
	});

	it('draws a short item 30 minutes long, so it shares lanes for that long', () => {
		const placed = placeInLanes([item('a', '09:00', '09:05'), item('b', '09:20', '10:00')]);
		expect(placed.map((p) => p.lanes)).toEqual([2, 2]);
	});

	it('spans 08:00 to 18:00 at least, widened by the items, at most to 24:00', () => {
		expect(hourSpan([])).toEqual({ first: 8, last: 18 });
		expect(hourSpan([{ startMinute: 7 * 60 + 30, endMinute: 19 * 60 + 10 }])).toEqual({ first: 7, last: 20 });
		expect(hourSpan([{ startMinute: 23 * 60, endMinute: 26 * 60 }])).toEqual({ first: 8, last: 24 });
	});
});

describe('card colours', () => {
	it.each([
		['#5bc0de', '#111827'],
		['#854f54', '#ffffff'],
		['#a061f6', '#111827'],
		['#f6e7a1', '#111827']
	])('on %s the text is %s in light mode', (colour, text) => {
		expect(cardColours(colour, false).text).toBe(text);
	});

	it('gives every kind light text that reads at 5:1 in dark mode, where 90% reaches it', () => {
		for (const kind of ALL_KINDS) {
			const dark = cardColours(kind.colour, true);
			expect(dark.text).toBe('#f3f4f6');
			expect(contrast(dark.background, '#f3f4f6')).toBeGreaterThanOrEqual(5);
		}
		expect(cardColours('#c3cad6', true).background).not.toBe(cardColours('#854f54', true).background);
	});
});

describe('whose calendar', () => {
	const range = readRange(
		{
			items: [
				{ id: 'mine', startAt: '2026-10-05T09:00:00Z', withPeople: [{ uid: 'me', name: 'Me Myself' }] },
				{ id: 'bo', startAt: '2026-10-05T10:00:00Z', withPeople: [{ uid: 'u2', name: 'Bo' }] },
				{ id: 'nobody', startAt: '2026-10-05T11:00:00Z', withPeople: [{ name: 'A visitor' }] },
				{ id: 'gone', startAt: '2026-10-05T12:00:00Z', status: 'cancelled' }
			],
			blocks: [{ id: 'off', uid: 'u3', name: 'Al', startAt: '2026-10-05T09:00:00Z', endAt: '2026-10-05T17:00:00Z' }],
			caps: { me: 'me' }
		},
		0
	);
	const ids = (whose: string, cancelled = false) => {
		const shown = filterRange(range, readWhose(whose), cancelled);
		return [...shown.items.map((i) => i.id), ...shown.blocks.map((b) => b.id)];
	};

	it('offers everyone, me, the unassigned count and the others by name', () => {
		expect(whoseOptions(range).map((o) => o.label)).toEqual(['Everyone', 'Me', 'Unassigned (2)', 'Al', 'Bo']);
	});

	it.each([
		['everyone', false, ['mine', 'bo', 'nobody', 'off']],
		['everyone', true, ['mine', 'bo', 'nobody', 'gone', 'off']],
		['unassigned', false, ['nobody']],
		['me', false, ['mine']],
		['person:u3', false, ['off']]
	])('%s (cancelled shown: %s) keeps %j', (whose, cancelled, kept) => {
		expect(ids(whose, cancelled)).toEqual(kept);
	});
});

describe('items in words', () => {
	it.each([
		[[], 'Unassigned'],
		[[{ uid: 'a', name: 'Ann' }], 'Ann'],
		[
			[
				{ uid: 'a', name: 'Ann' },
				{ uid: 'b', name: 'Bo' },
				{ uid: 'c', name: 'Cy' }
			],
			'Ann, Bo and Cy'
		]
	])('people %j read %s', (people, text) => {
		expect(peopleText(people)).toBe(text);
	});

	it.each([
		['12 Mill Lane, Bromley', 'br1 2ab', '12 Mill Lane, BR1 2AB'],
		['12 Mill Lane, Bromley BR1 2AB', 'br12ab', '12 Mill Lane'],
		['', 'br1 2ab', 'BR1 2AB']
	])('%s with %s reads %s', (address, postcode, text) => {
		expect(placeText(address, postcode)).toBe(text);
	});

	it.each([
		[{ start: at('2026-10-05T08:00:00Z'), end: at('2026-10-05T09:30:00Z'), allDay: false }, '09:00 - 10:30'],
		[{ start: at('2026-10-05T22:00:00Z'), end: at('2026-10-06T07:00:00Z'), allDay: false }, 'Mon 5 Oct 23:00 - Tue 6 Oct 08:00'],
		[{ start: at('2026-10-04T23:00:00Z'), end: at('2026-10-05T23:00:00Z'), allDay: true }, 'All day'],
		[{ start: at('2026-10-04T23:00:00Z'), end: at('2026-10-07T23:00:00Z'), allDay: true }, 'Mon 5 Oct - Wed 7 Oct']
	])('%o reads %s in UK time', (span, text) => {
		expect(timeText(span)).toBe(text);
	});

	it('labels a card with its time, kind, people, title, place, status and warnings', () => {
		const item = readItem({
			id: 'a',
			startAt: '2026-10-05T08:00:00Z',
			endAt: '2026-10-05T09:00:00Z',
			type: 'solar_install',
			title: 'Hart roof',
			withPeople: [{ uid: 'a', name: 'Ann' }],
			address: '1 Elm Road, Leeds',
			postcode: 'LS1 1AA',
			status: 'missed',
			warnings: ['No scaffold']
		})!;
		expect(cardLabel(item)).toBe('09:00 - 10:00, Solar install, with Ann, Hart roof, 1 Elm Road, LS1 1AA, Missed, No scaffold');
	});
});

describe('the diary', () => {
	it.each([
		[{ eventType: 'inspection', startTime: '2026-10-05T09:00:00Z' }, 'Inspection', 90, 'pending'],
		[{ eventType: 'deadline', startTime: '2026-10-05T09:00:00Z', status: 'no_show' }, 'Deadline', 30, 'missed'],
		[{ eventType: 'strange', startTime: '2026-10-05T09:00:00Z', eventStatus: 'confirmed' }, 'Other', 30, 'pending'],
		[{ eventType: 'job', startTime: '2026-10-05T09:00:00Z', endTime: '2026-10-05T09:45:00Z', status: 'cancelled' }, 'Job', 45, 'cancelled']
	])('%o is a %s of %i minutes, %s', (event, name, minutes, status) => {
		const item = diaryItem('e1', event)!;
		expect([item.kind.label, (item.end - item.start) / 60_000, item.status, item.title]).toEqual([name, minutes, status, name]);
		expect(item.id).toBe('diary:e1');
	});

	it('carries the person, customer, place and note, and drops an event without a start', () => {
		const item = diaryItem('e2', {
			eventType: 'site_visit',
			title: '',
			customerName: 'Hana Hart',
			startTime: '2026-10-05T09:00:00Z',
			assignedTo: 'u1',
			assignedToName: 'Finn',
			location: '3 Mill Lane',
			description: 'Bring the ladder',
			jobId: 'BW-1',
			customerPhone: '07700 900611'
		})!;
		expect([item.title, item.withPeople, item.address, item.note, item.job?.id, item.type]).toEqual([
			'Hana Hart',
			[{ uid: 'u1', name: 'Finn' }],
			'3 Mill Lane',
			'Bring the ladder',
			'BW-1',
			'diary_site_visit'
		]);
		expect(diaryItem('e3', { eventType: 'job' })).toBeNull();
	});
});
