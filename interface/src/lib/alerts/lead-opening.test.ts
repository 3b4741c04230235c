import { get } from 'svelte/store';
import { describe, expect, it } from 'vitest';
import { leadOpening, leadPaneRequest, requestLeadPane, takeLeadPaneRequest } from './lead-opening';

describe('the lead-opening rule', () => {
	it.each([
		['/dialler', 1366, 'sales', { kind: 'nothing' }],
		['/dialler/session', 1366, 'sales', { kind: 'nothing' }],
		['/leads/L%201', 1366, 'engineer', { kind: 'nothing' }],
		['/people', 1366, 'sales', { kind: 'pane', list: '/people', leadId: 'L 1' }],
		['/leads', 1024, 'engineer', { kind: 'pane', list: '/leads', leadId: 'L 1' }],
		['/people', 1023, 'sales', { kind: 'link', href: '/people?lead=L%201' }],
		['/leads/other', 1366, 'engineer', { kind: 'link', href: '/leads/L%201' }],
		['/diallers', 1366, 'sales', { kind: 'link', href: '/people?lead=L%201' }]
	])('on %s at %i px for %s', (path, width, role, opening) => {
		expect(leadOpening(path, width, role, 'L 1')).toEqual(opening);
	});

	it('hands the pane request to the list it names, once', () => {
		requestLeadPane('/people', 'L1');
		expect(takeLeadPaneRequest('/leads')).toBeNull();
		expect(takeLeadPaneRequest('/people')).toBe('L1');
		expect(takeLeadPaneRequest('/people')).toBeNull();
		expect(get(leadPaneRequest)).toBeNull();
	});
});
