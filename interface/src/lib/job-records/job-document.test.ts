import { describe, expect, it } from 'vitest';
import { readAdminJob } from '$lib/admin/job-view';
import { jobFromDocument, jobFromStore } from '$lib/jobs/job-view';
import { listJob } from '$lib/jobs/list';
import { jobView } from './feed';

const NOW = Date.parse('2026-03-01T12:00:00Z');

describe('one reader of a job document', () => {
	// A number where text belongs, an empty text and a snake-case name: every view reads them alike, each with its own default.
	const data = { customerName: 42, address: '', postcode: 'BS1 4DJ', status: 'scheduled', installation_type: 'heat_pump', notes: 7 };

	it('gives every view the same value of each field', () => {
		const views = {
			feed: jobView('j1', data, NOW),
			detail: jobFromDocument('j1', data, 't', NOW),
			store: jobFromStore({ id: 'j1', ...data }, 't', NOW),
			admin: readAdminJob('j1', data, '2026-03-01T12:00:00.000Z'),
			list: listJob({ id: 'j1', ...data })
		};
		expect(Object.values(views).map((v) => ('customerName' in v ? v.customerName : v.customer_name))).toEqual([
			'',
			'Unknown',
			'Unknown',
			'Unknown Customer',
			''
		]);
		expect(Object.values(views).map((v) => [v.address, v.postcode, v.status])).toEqual(Array(5).fill(['', 'BS1 4DJ', 'scheduled']));
		expect([views.feed.notes, views.detail.notes, views.admin.notes, views.list.notes]).toEqual([undefined, null, '', '']);
		// Only the feed reads a snake-case name.
		expect([views.feed.installationType, views.detail.installation_type, views.admin.installationType, views.list.installationType]).toEqual([
			'heat_pump',
			'solar',
			'solar',
			''
		]);
	});
});
