import { describe, expect, it } from 'vitest';
import type { HubComms } from './counts';
import { currentTab, tabCount, tabHref, tabsFor, tabStamp, unreadSum, type ActivityTab } from './tabs';

const comms = (fields: Partial<HubComms>): HubComms => ({
	conversations: null,
	chips: null,
	emailInbox: null,
	stamps: { conversations: null, emailInbox: null },
	...fields
});

describe('activity tabs', () => {
	it.each<[string, ActivityTab[]]>([
		['sales', ['conversations', 'calls', 'email-inbox']],
		['staff', ['conversations', 'email-inbox']],
		['customer', []]
	])('%s sees %j', (role, tabs) => {
		expect(tabsFor(role)).toEqual(tabs);
	});

	it.each<[string, ActivityTab[], ActivityTab]>([
		['/activity?tab=calls', ['conversations', 'calls'], 'calls'],
		['/activity?tab=calls', ['conversations', 'email-inbox'], 'conversations'],
		['/activity', ['email-inbox'], 'email-inbox'],
		['/activity?tab=nonsense', [], 'conversations']
	])('%s of %j is %s', (url, tabs, tab) => {
		expect(currentTab(new URL(url, 'http://x'), tabs)).toBe(tab);
	});

	it('keeps the page query when switching tab', () => {
		expect(tabHref(new URL('/activity?chip=missed&tab=calls', 'http://x'), 'email-inbox')).toBe('/activity?chip=missed&tab=email-inbox');
	});

	it.each<[string, HubComms | null, number | null]>([
		['known counts, calls left out', comms({ conversations: 3, calls: 7, emailInbox: 2 }), 5],
		['one unknown count', comms({ conversations: null, emailInbox: 2 }), 2],
		['only calls known', comms({ calls: 4 }), null],
		['no counts', null, null]
	])('unread sum: %s', (_, value, sum) => {
		expect(unreadSum(['conversations', 'calls', 'email-inbox'], value)).toBe(sum);
	});

	it('counts and stamps each tab from its own fields', () => {
		const value = comms({
			conversations: 1,
			chips: { requests: 1, waiting: 0, missed: 0, texts: 0 },
			emailInbox: 4,
			stamps: { conversations: 9, emailInbox: 'e1' }
		});
		expect(['conversations', 'calls', 'email-inbox'].map((tab) => tabCount(tab as ActivityTab, value))).toEqual([1, null, 4]);
		expect(tabStamp('conversations', value)).toBe('[1,{"requests":1,"waiting":0,"missed":0,"texts":0},9]');
		expect(tabStamp('calls', value)).toBe('[null,null]');
		expect(tabStamp('email-inbox', value)).toBe('[4,"e1"]');
		expect(tabStamp('email-inbox', { ...value, emailInbox: 5 })).not.toBe(tabStamp('email-inbox', value));
	});
});
