import { describe, expect, it } from 'vitest';
import { customerToPerson } from '$lib/realtime/person';
import { leadFromDocument } from '$lib/sales-data/leads/record';
import { acrossFiltersNote, createdBadge, stageBadge } from './row-cells';
import { boardColumns, leadsView, neighbours, storedGroup, type LeadsChoice } from './leads-view';
import { fillTemplate } from './templates';
import { customersView, showMoreLabel } from './customers-view';

const NOW = Date.parse('2026-09-16T12:00:00.000Z');
const lead = (id: string, fields: Record<string, unknown>) => leadFromDocument(id, { createdAt: '2026-09-10T09:00:00.000Z', ...fields }, 'leads');
const mine = { uid: 'me', name: 'Me' };
const choice = (c: Partial<LeadsChoice> = {}): LeadsChoice => ({ uid: 'me', owner: 'mine', group: 'all', stage: 'pipeline', type: 'all', query: '', ...c });

describe('leads list', () => {
	const leads = [
		lead('a', { firstName: 'Ann', lastName: 'Smith' }),
		lead('b', { firstName: 'Anna', lastName: 'Smith', morvelOwner: mine, status: 'contacted' }),
		lead('c', { firstName: 'Andy', lastName: 'Smith' }),
		lead('d', { firstName: 'Anton', lastName: 'Smith', morvelOwner: mine, status: 'lost' }),
		lead('e', { firstName: 'Bob', lastName: 'Jones', morvelOwner: { uid: 'u2', name: 'Kim' } })
	];

	it('lists matches outside every filter while searching, and says where they sit', () => {
		const view = leadsView(leads, choice({ query: 'smith' }));
		expect(view.rows.map((l) => l.id)).toEqual(['a', 'b', 'c', 'd']);
		expect(view.note).toBe('2 matches in No owner yet and 1 in Lost, shown because you searched');
		expect(leadsView(leads, choice({ query: 'anna' })).note).toBe('');
		expect(acrossFiltersNote(['Lost'])).toBe('1 match in Lost, shown because you searched');
		expect(acrossFiltersNote(['A', 'B', 'A', 'C'])).toBe('2 matches in A, 1 in B and 1 in C, shown because you searched');
	});

	it('counts owners within the group and groups within the owner, and shows only the chosen stage', () => {
		const view = leadsView(leads, choice());
		expect(view.rows.map((l) => l.id)).toEqual(['b']);
		expect(view.ownerCounts).toEqual({ mine_or_open: 4, mine: 2, open: 2, all: 5 });
		expect(view.groupCounts.all).toBe(2);
		expect(view.stageCounts).toMatchObject({ pipeline: 1, lost: 1, new: 0 });
		expect(view.inOwnerAndGroup).toBe(2);
		expect(leadsView(leads, choice({ owner: 'open', stage: 'new' })).rows.map((l) => l.id)).toEqual(['a', 'c']);
	});

	it('counts a replaced list afresh and keeps the counts of each choice apart', () => {
		expect(leadsView(leads, choice()).stageCounts.pipeline).toBe(1);
		const released = leads.map((l) => (l.id === 'b' ? { ...l, owner: null } : l));
		const view = leadsView(released, choice({ query: 'x' }));
		expect([view.ownerCounts.mine, view.stageCounts.pipeline]).toEqual([1, 0]);
		expect(leadsView(released, choice({ owner: 'open' })).rows.map((l) => l.id)).toEqual(['a', 'b', 'c']);
		expect(leadsView(leads, choice({ owner: 'open' })).rows.map((l) => l.id)).toEqual(['a', 'c']);
	});

	it('drops a chosen type that no longer occurs', () => {
		const typed = [lead('x', { sourceType: 'chat' }), lead('y', { sourceType: 'phone' })];
		expect(leadsView(typed, choice({ owner: 'all', type: 'chat' })).rows.map((l) => l.id)).toEqual(['x']);
		expect(leadsView(typed, choice({ owner: 'all', type: 'referral' })).rows).toHaveLength(2);
	});

	it('puts leads in pipeline columns; the first column has no previous stage and the last no next', () => {
		const columns = boardColumns(leads);
		expect(columns[0]).toMatchObject({ status: 'new', label: 'New' });
		expect(columns[0].leads.map((l) => l.id)).toEqual(['a', 'c', 'e']);
		expect(columns.some((c) => c.leads.some((l) => l.id === 'd'))).toBe(false);
		expect(neighbours('new')).toEqual({ previous: null, next: 'first_call' });
		expect(neighbours('sent_to_office')).toEqual({ previous: 'in_talks', next: null });
		expect(neighbours('lost')).toEqual({ previous: null, next: null });
	});

	it('reads an unreadable stored group as all', () => {
		const store = (value: string | null) => ({ getItem: () => value });
		expect(storedGroup(store('paid'))).toBe('paid');
		expect(storedGroup(store('{"x"'))).toBe('all');
		expect(
			storedGroup({
				getItem: () => {
					throw new Error('denied');
				}
			})
		).toBe('all');
	});
});

describe('age badges', () => {
	it('counts whole days, and names the stage in the tooltip', () => {
		expect(createdBadge('2026-09-10T09:00:00.000Z', NOW)).toEqual({ text: '6d', tooltip: 'In the system since 10 Sep 2026', tone: 'amber' });
		expect(stageBadge('2026-09-16T01:00:00.000Z', 'Survey', NOW)?.text).toBe('0d at stage');
		expect(stageBadge('2026-09-01T12:00:00.000Z', null, NOW, true)).toMatchObject({ text: '15d', tooltip: 'At this stage since 1 Sep 2026' });
		expect(createdBadge('not a date', NOW)).toBeNull();
	});
});

describe('template filling', () => {
	it.each([
		['Hi {name}, thanks', 'Ann', true, 'Hi Ann, thanks'],
		['Hi {name}, thanks', 'Ann', false, 'Hi, thanks'],
		['Hi {name}, thanks', '', true, 'Hi, thanks'],
		['{name}, your quote is ready', '', false, 'your quote is ready'],
		['Dear {name} {name}', 'Bo', true, 'Dear Bo Bo']
	])('%j for %j (use %s) reads %j', (text, first, use, expected) => {
		expect(fillTemplate(text, first, use)).toBe(expected);
	});
});

describe('customers list', () => {
	const person = (id: string, data: Record<string, unknown>) => customerToPerson(id, { createdAt: '2026-09-01T09:00:00.000Z', ...data });
	const people = [
		person('c1', { contact: { fullName: 'Ann Lee', phone: '07700 900123' } }),
		person('c2', { contact: { fullName: 'Ann Old' }, archivedAt: '2026-09-02T09:00:00.000Z' }),
		person('c3', { contact: { fullName: 'Ann Done' }, pipelineStage: 'completed' }),
		...Array.from({ length: 150 }, (_, i) => person(`p${i}`, { contact: { fullName: `Person ${i}` } }))
	];

	it('finds a phone written with 44 for the 0, and skips phones under three digits', () => {
		expect(customersView(people, 'all', '447700900123', 100).rows.map((p) => p.id)).toEqual(['c1']);
		expect(customersView(people, 'all', '+44 7700 900123', 100).rows.map((p) => p.id)).toEqual(['c1']);
		expect(customersView(people.slice(0, 3), 'all', '12', 100).rows).toHaveLength(0);
		expect(customersView(people.slice(0, 3), 'all', '123', 100).rows.map((p) => p.id)).toEqual(['c1']);
	});

	it('counts the tabs and notes matches outside the tab', () => {
		const view = customersView(people, 'active', 'ann', 100);
		expect(view.counts).toEqual({ all: 152, active: 151, completed: 1, archived: 1 });
		expect(view.rows.map((p) => p.id)).toEqual(['c1', 'c2', 'c3']);
		expect(view.note).toBe('1 match in Archived and 1 in Completed, shown because you searched');
	});

	it('shows a hundred rows at a time', () => {
		const first = customersView(people, 'all', '', 100);
		expect(first.rows).toHaveLength(100);
		expect(showMoreLabel(first)).toBe('Show more (52 left)');
		expect(showMoreLabel(customersView(people, 'all', '', 200))).toBe('');
	});
});
