import { describe, expect, it } from 'vitest';
import { whoChoices } from './for-lists';

describe('who pickers', () => {
	const reps = [
		{ uid: 'me', name: 'Me Myself' },
		{ uid: 'b', name: 'Bea Lee', label: 'Bea (closer)' },
		{ uid: 'boss', name: 'Zed Boss', role: 'super_admin' }
	];
	const staff = [
		{ uid: 'a', name: 'Ann Ash' },
		{ uid: 'b', name: 'Bea from the call' }
	];
	it.each([
		['a sales viewer', 'sales', ['Ann Ash', 'Bea (closer)']],
		['a super admin', 'super_admin', ['Ann Ash', 'Bea (closer)', 'Zed Boss']]
	])('for %s: merged once each, without the viewer, by label', (_, role, labels) =>
		expect(whoChoices(reps, staff, { uid: 'me', role }).map((c) => c.label)).toEqual(labels)
	);
});
