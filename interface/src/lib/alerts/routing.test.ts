import { describe, expect, it } from 'vitest';
import { bannerText, makeRef, mergeRefs, openMode, refFromExtra, routeFor, type NotificationRef } from './routing';

describe('references', () => {
	it('keep only valid ids and named targets', () => {
		const long = 'a'.repeat(129);
		expect(makeRef('new_lead', { leadId: '../x', jobId: long, submissionId: 'S_1-b', from: 7, target: 'nowhere' })).toEqual({
			kind: 'new_lead',
			submissionId: 'S_1-b'
		});
		expect(makeRef('x', { from: 'a'.repeat(128), target: 'people_new' })).toEqual({ kind: 'x', from: 'a'.repeat(128), target: 'people_new' });
		expect(makeRef('x', { target: 'toString' })).toEqual({ kind: 'x' });
	});

	it('come from extra data only with a text kind', () => {
		expect(refFromExtra({ kind: 'new_lead', leadId: 'L1' })).toEqual({ kind: 'new_lead', leadId: 'L1' });
		expect([refFromExtra({ kind: 3 }), refFromExtra(null), refFromExtra('new_lead')]).toEqual([null, null, null]);
	});

	it.each<[string, NotificationRef[], NotificationRef]>([
		[
			'one kind',
			[
				{ kind: 'new_lead', leadId: 'a' },
				{ kind: 'new_lead', leadId: 'b' }
			],
			{ kind: 'new_lead' }
		],
		['mixed kinds', [{ kind: 'new_lead' }, { kind: 'staff_message' }], { kind: '' }],
		[
			'a shared target',
			[
				{ kind: 'a', target: 'people_new' },
				{ kind: 'a', target: 'people_new' }
			],
			{ kind: 'a', target: 'people_new' }
		],
		['a target not shared', [{ kind: 'a', target: 'people_new' }, { kind: 'a' }], { kind: 'a' }]
	])('merge: %s', (_, refs, merged) => {
		expect(mergeRefs(refs)).toEqual(merged);
	});
});

describe('routeFor', () => {
	it.each<[NotificationRef, boolean, ReturnType<typeof routeFor>]>([
		[{ kind: 'anything', leadId: 'L1', target: 'people_new' }, true, { person: 'L1' }],
		[{ kind: 'new_lead', target: 'people_new' }, false, { path: '/people?owner=all&stages=new' }],
		[{ kind: 'new_lead' }, true, { path: '/people' }],
		[{ kind: 'new_lead' }, false, { path: '/leads' }],
		[{ kind: 'customer_calling' }, true, { path: '/activity' }],
		[{ kind: 'whatsapp_handover' }, false, { path: '/activity' }],
		[{ kind: 'job_assigned', jobId: 'J 1' }, true, { path: '/jobs/J%201' }],
		[{ kind: 'phase_review' }, true, { path: '/jobs' }],
		[{ kind: 'form_returned', submissionId: 's-9' }, true, { path: '/forms/submissions/s-9' }],
		[{ kind: 'form_returned' }, true, { path: '/forms' }],
		[{ kind: 'subcontractor_application' }, true, { path: '/subcontractors' }],
		[{ kind: 'staff_message', from: 'u_2' }, true, { path: '/colleagues?with=u_2' }],
		[{ kind: 'staff_message' }, true, { path: '/colleagues' }],
		[{ kind: 'something new' }, true, { path: '/dashboard' }],
		[{ kind: '', target: 'gone' }, true, { path: '/dashboard' }]
	])('%j (sees People: %s) → %j', (ref, seesPeople, route) => {
		expect(routeFor(ref, seesPeople)).toEqual(route);
	});

	it('drops bad ids before they can route', () => {
		expect(routeFor(makeRef('job_assigned', { jobId: '../x' }), true)).toEqual({ path: '/jobs' });
		expect(routeFor(makeRef('new_lead', { leadId: 'x'.repeat(129) }), true)).toEqual({ path: '/people' });
	});
});

describe('openMode', () => {
	it.each([
		['/people', true, true, 'pane'],
		['/people', false, true, 'page'],
		['/leads', true, true, 'page'],
		['/leads', true, false, 'pane'],
		['/people', true, false, 'page'],
		['/people/L1', true, true, 'page']
	] as const)('%s, wide %s, sees People %s → %s', (path, wide, seesPeople, mode) => {
		expect(openMode(path, wide, seesPeople)).toBe(mode);
	});
});

describe('bannerText', () => {
	it.each([
		[{ title: 'New lead', body: 'Ann Lee — Solar, BS1 4DJ' }, 'New lead: Ann Lee — Solar, BS1 4DJ'],
		[{ title: ' — New lead: ', body: ' | · ' }, 'New lead'],
		[{ title: '', body: 'Only a body –' }, 'Only a body'],
		[{ title: '—', body: 'x' }, '—: x'],
		[{ title: ' -- ', body: '' }, '--']
	])('%j → %s', (notice, text) => {
		expect(bannerText(notice)).toBe(text);
	});
});
