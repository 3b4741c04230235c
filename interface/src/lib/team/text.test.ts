import { describe, expect, it } from 'vitest';
import type { Colleague, Notify, TeamGroup, TeamMessage } from './records';
import { actionLine, callAbility, deliveryText, groupChips, initials, mergeMessages, peopleView, waitingHeadline, waitingLabel } from './text';

const person = (name: string, group: Colleague['group'] = 'sales'): Colleague => ({
	uid: name.toLowerCase().replace(/\W/g, ''),
	name,
	role: 'sales',
	group,
	extension: null,
	callable: true,
	callWhy: '',
	email: null,
	unread: 0,
	waitingOnMe: false
});
const groups: TeamGroup[] = [
	{ key: 'admin', label: 'Admin', people: [] },
	{ key: 'sales', label: 'Sales team', people: [person('zoë Hart'), person('Émile Brun'), person('adam Cole')] },
	{ key: 'office', label: 'Office', people: [person('Eve Adams', 'office')] }
];
const notify = (fields: Partial<Notify>): Notify => ({ status: 'sent', error: null, email: null, pending: false, ...fields });

describe('team wording', () => {
	it.each([
		['Mary Anne Smith', 'MS'],
		['  cher ', 'C'],
		['', '?'],
		['Élodie van Dam', 'ÉD']
	])('initials of %j are %s', (name, expected) => {
		expect(initials(name)).toBe(expected);
	});

	it.each<[Notify, string]>([
		[notify({ status: 'failed', email: { status: 'skipped', error: null } }), 'Push failed · not emailed: they had already read it'],
		[
			notify({ status: 'failed', error: 'token expired', email: { status: 'failed', error: 'bounced' } }),
			'Push failed: token expired · email failed too: bounced'
		],
		[notify({ status: 'no_device', pending: true }), 'No phone with the app to push to · emailing instead'],
		[notify({ status: 'no_device', email: { status: 'sent', error: null } }), 'No phone with the app to push to · emailed instead'],
		[notify({ status: 'failed' }), 'Push failed'],
		[notify({ status: 'sent', email: { status: 'failed', error: 'x' } }), 'Sent to their phone'],
		[notify({ status: 'quiet' }), 'Push held until quiet hours end']
	])('delivery %#', (value, text) => {
		expect(deliveryText(value)).toBe(text);
	});

	it('lists people in British order, searched case-blind across non-empty groups', () => {
		const found = peopleView(groups, 'all', ' M ');
		expect(found.mode === 'search' && found.people.map((p) => [p.name, p.groupLabel])).toEqual([
			['adam Cole', 'Sales team'],
			['Émile Brun', 'Sales team'],
			['Eve Adams', 'Office']
		]);
		expect(peopleView(groups, 'office', '')).toEqual({ mode: 'groups', groups: [groups[2]] });
		expect(peopleView(groups, 'admin', '')).toEqual({ mode: 'groups', groups: [groups[1], groups[2]] });
		expect(groupChips(groups).map((c) => `${c.label} ${c.count}`)).toEqual(['All 4', 'Sales team 3', 'Office 1']);
	});

	it.each<[string | null, string]>([
		[null, ''],
		['me', 'Waiting on you'],
		['ann', 'Waiting on Ann'],
		['ghost', 'Waiting on a reply']
	])('waiting on %s', (waitingOn, label) => {
		expect(
			waitingLabel(
				{
					waitingOn,
					people: [
						{ uid: 'me', name: 'Jo' },
						{ uid: 'ann', name: 'Ann Lee' }
					]
				},
				'me'
			)
		).toBe(label);
	});

	it('merges an older page under a newer one without doubles', () => {
		const m = (id: string) => ({ id }) as TeamMessage;
		expect(mergeMessages([m('1'), m('2'), m('3')], [m('3'), m('4')]).map((x) => x.id)).toEqual(['1', '2', '3', '4']);
	});

	it('words headlines, actions and whether a call can be made', () => {
		const ann = { uid: 'a', name: 'Ann' };
		expect(waitingHeadline({ kind: 'message', id: '', at: '', with: ann, text: '', unread: 3 })).toBe('3 messages from Ann');
		expect(waitingHeadline({ kind: 'message', id: '', at: '', with: ann, text: '', unread: 1 })).toBe('Message from Ann');
		expect(waitingHeadline({ kind: 'note', id: '', at: '', leadId: '', noteId: '', leadName: 'Sam', text: '', mention: true })).toBe(
			'You were mentioned on Sam'
		);
		expect(actionLine({ who: 'Ann', what: 'Send quote', when: 'Friday' })).toBe('Ann: Send quote (Friday)');
		expect(actionLine({ who: '', what: 'Send quote', when: '' })).toBe('Send quote');
		const me = { uid: 'u', name: 'Jo', canCall: false, callWhy: 'No extension', extension: null };
		expect(callAbility({ me }, { callable: false, callWhy: 'Off shift' })).toEqual({ ok: false, why: 'No extension' });
		expect(callAbility({ me: { ...me, canCall: true } }, { callable: false, callWhy: 'Off shift' })).toEqual({ ok: false, why: 'Off shift' });
	});
});
