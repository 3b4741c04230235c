import { describe, expect, it } from 'vitest';
import { readPersonRow } from '$lib/sales-data/records';
import { actionChannel, badgeText, chipItems, clockColumn, goingColdText, orderFor, snippet, type WorkItem } from './work';

const item = (group: WorkItem['group'], fields: Record<string, unknown> = {}, key = 'p1'): WorkItem => ({
	row: readPersonRow({
		personKey: key,
		name: key,
		sales: { stage: 'new', ...(fields.sales as object) },
		view: fields.view ?? {},
		lastEvent: fields.lastEvent ?? null
	}),
	why: '',
	group
});

describe('work rows', () => {
	it.each<[string, WorkItem, string]>([
		[
			'waiting after an incoming e-mail replies by e-mail',
			item('missed_and_waiting', { lastEvent: { type: 'message.in', channel: 'email', direction: 'in', occurredAt: '2026-12-15T09:00:00Z' } }),
			'email'
		],
		[
			'waiting after a WhatsApp',
			item('missed_and_waiting', { lastEvent: { type: 'message.in', channel: 'whatsapp', direction: 'in', occurredAt: '2026-12-15T09:00:00Z' } }),
			'whatsapp'
		],
		[
			'waiting after a missed call rings',
			item('missed_and_waiting', { lastEvent: { type: 'call.missed', channel: 'call', occurredAt: '2026-12-15T09:00:00Z' } }),
			'call'
		],
		['an overdue text step texts', item('overdue', { sales: { nextStep: { at: '2026-12-15T09:00:00Z', how: 'text' } } }), 'text'],
		['a due survey rings', item('due_today', { sales: { nextStep: { at: '2026-12-15T09:00:00Z', how: 'survey' } } }), 'call'],
		['a new lead rings', item('new'), 'call']
	])('%s', (_, work, channel) => expect(actionChannel(work)).toBe(channel));

	it('advances the working clock by the time since the list was read', () => {
		const column = clockColumn(item('missed_and_waiting', { view: { clockMs: 10 * 60_000 } }), 1_000 + 6 * 60_000, 1_000);
		expect(column).toMatchObject({ text: '16m', tone: 'amber', caption: 'waiting', title: '16m of working hours' });
		expect(clockColumn(item('new', { view: { clockMs: 0 } }), 0, 0).caption).toBe('since in');
	});

	it.each<[number, string, string]>([
		[14 * 60_000, 'cold in 14 min', 'red'],
		[16 * 60_000, 'cold in 16 min', 'amber'],
		[0, 'cold', 'red']
	])('going cold in %i ms', (ms, text, tone) => expect(goingColdText(ms)).toEqual({ text, tone }));
});

describe('chip lists and order', () => {
	const waiting = (key: string, since: string) => item('missed_and_waiting', { sales: { waitingSince: since } }, key);
	const items = [waiting('b', '2026-12-15T09:00:00Z'), waiting('a', '2026-12-15T08:00:00Z'), waiting('c', '2026-12-15T10:00:00Z'), item('new', {}, 'n')];

	it('keeps the chip default until an order is stored, then every chip follows it', () => {
		expect(orderFor('waiting', null)).toBe('oldest');
		expect(orderFor('requests', 'garbage')).toBe('newest');
		expect(orderFor('requests', 'oldest')).toBe('oldest');
	});

	it('lists waiting people less those among the requests, in the order asked', () => {
		expect(chipItems(items, 'waiting', 'oldest', new Set(['b'])).map((i) => i.row.personKey)).toEqual(['a', 'c']);
		expect(chipItems(items, 'waiting', 'newest').map((i) => i.row.personKey)).toEqual(['c', 'b', 'a']);
	});

	it.each<[number, string]>([
		[99, '99'],
		[100, '99+']
	])('badge of %i reads %s', (n, text) => expect(badgeText(n)).toBe(text));
});

describe('search snippets', () => {
	const body = 'Hello, we spoke last week about the heat pump and I wondered whether the grant covers the <b>cylinder</b> as well as the unit itself.';

	it('cuts 30 characters before and 50 after the hit, marking a cut start', () => {
		const s = snippet(body, 'GRANT');
		expect(s.hit).toBe('grant');
		expect(s.before).toHaveLength(30);
		expect(s.lead).toBe('…');
		expect(s.after).toBe(body.slice(body.indexOf('grant') + 5, body.indexOf('grant') + 55));
	});

	it('keeps markup as plain text and starts without a cut near the beginning', () => {
		expect(snippet(body, 'Hello')).toMatchObject({ lead: '', before: '', hit: 'Hello' });
		expect(snippet(body, 'cylinder').before).toContain('<b>');
	});

	it('gives the first 80 characters when the hit is not in the body', () => {
		expect(snippet(body, 'Ann Lee')).toEqual({ lead: '', before: body.slice(0, 80), hit: '', after: '' });
	});
});
