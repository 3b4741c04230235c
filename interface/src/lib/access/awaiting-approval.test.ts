import { describe, expect, it } from 'vitest';
import { CHECKING_APPROVAL } from './approval';
import { applicationSummary, approvalSteps, documentStatusLabel } from './awaiting-approval';

describe('an application waiting for approval', () => {
	// 23:30 UTC on 31 March is 00:30 on 1 April in the UK (summer time).
	const submittedAt = '2026-03-31T23:30:00.000Z';

	it.each([
		[
			'pending',
			[
				['Application received', 'done', '1 Apr 2026'],
				['Being reviewed by the office', 'current', ''],
				['Approved: your jobs open here', 'upcoming', '']
			]
		],
		[
			'rejected',
			[
				['Application received', 'done', '1 Apr 2026'],
				['Reviewed by the office', 'done', '5 Apr 2026'],
				['Not approved', 'refused', '']
			]
		]
	] as const)('%s shows its steps', (state, steps) => {
		const approval = { ...CHECKING_APPROVAL, state, submittedAt, decidedAt: '2026-04-05T10:00:00.000Z' };
		expect(approvalSteps(approval).map((s) => [s.label, s.mark, s.date])).toEqual(steps);
	});

	it('leaves out an unreadable date', () => {
		expect(approvalSteps({ ...CHECKING_APPROVAL, state: 'pending', submittedAt: 'soon' })[0].date).toBe('');
	});

	it.each([
		[
			'names, lists and the e-mail he signed in with',
			{ firstName: 'Ann', lastName: ' Lee ', company: 'Lee Ltd', trades: ['solar', 3, ' ', 'ev'], serviceAreas: ['BR1', 'BR2'] },
			[
				['Name', 'Ann Lee'],
				['Company', 'Lee Ltd'],
				['Email', 'ann@x.io'],
				['Trades', 'solar, ev'],
				['Areas', 'BR1, BR2']
			]
		],
		[
			'a display name only',
			{ displayName: 'Rhys R', phone: '07700 900456', email: 'r@x.io', trade: 'roofer' },
			[
				['Name', 'Rhys R'],
				['Phone', '07700 900456'],
				['Email', 'r@x.io'],
				['Trades', 'roofer']
			]
		],
		['no record', null, [['Email', 'ann@x.io']]]
	])('summarises %s', (_, record, rows) => {
		expect(applicationSummary(record, 'ann@x.io').map((r) => [r.label, r.value])).toEqual(rows);
	});

	it.each([
		['pending', 'Waiting for review'],
		['approved', 'Accepted'],
		['rejected', 'Not accepted'],
		['on_hold', 'on_hold']
	])('labels a document %s "%s"', (status, label) => {
		expect(documentStatusLabel(status)).toBe(label);
	});
});
