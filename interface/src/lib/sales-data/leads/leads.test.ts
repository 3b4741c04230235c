import { describe, expect, it } from 'vitest';
import { addressLines, attribution, daysSince, tidyPostcode, ukDate, ukDateTime } from './address';
import { goToLine, goToOutcomeText, readGoToCall } from './goto';
import {
	defaultOwnerFilter,
	inboxOwnership,
	leadMatches,
	searchLeads,
	matchesOwner,
	ownerCounts,
	ownerFiltersFor,
	ownerGroupLabel,
	ownerMap,
	storedOwnerFilter
} from './owners';
import { leadFromDocument, priceLines, readVantoryStage } from './record';
import { chosenSource, inCampaignGroup, sourceColour, sourceCounts, sourceLabel } from './sources';
import { firstContactWords, leadOwnerLabel, notReachedYet } from './statuses';

describe('lead records', () => {
	it('names a lead from whatever it has', () => {
		const name = (data: unknown) => leadFromDocument('l1', data, 'leads').name;
		expect(name({ contactInfo: { firstName: 'Ann' } })).toBe('Ann');
		expect(name({ firstName: 'Ann', lastName: 'Lee', name: 'X' })).toBe('Ann Lee');
		expect(name({ name: ' Bo ' })).toBe('Bo');
		expect(name({ email: 'a@b.c' })).toBe('a@b.c');
		expect(name(null)).toBe('Unknown');
	});

	it('reads the fields and falls back as it must', () => {
		const lead = leadFromDocument(
			'l1',
			{
				contactInfo: { email: 'Ann@Example.COM', phone: '07700 900123', addressLine1: '1 High St' },
				property: { postcode: 'sw1a1aa' },
				status: 'won',
				source: { channel: 'website', utm_source: 'fb', referrer: 'https://x.test' },
				timestamp: { seconds: 1_789_000_000, nanoseconds: 0 },
				archivedAt: 0,
				morvelOwner: { uid: 'u1', email: 'rep@x', via: 'sms_sent', at: '2026-09-01T10:00:00Z' },
				lastGoToContact: { at: 'soon', direction: 'inbound' },
				vantoryForwardStatus: 'sent',
				vantoryLeadNumber: 1042,
				rawData: {
					latitude: '51.5',
					longitude: -0.1,
					estimatePanels: '10',
					estimateSource: 'Measured roof (2 faces)',
					estimatePriceBreakdown: 'panels 4200, battery 3000 (10 kWh)',
					fbclid: 'F'
				}
			},
			'quickQuotes'
		);
		expect(lead).toMatchObject({
			collection: 'quickQuotes',
			email: 'ann@example.com',
			phone: '07700 900123',
			postcode: 'sw1a1aa',
			address: '1 High St',
			status: 'new',
			sourceType: 'website',
			archived: true,
			createdAt: '2026-09-10T00:26:40.000Z',
			owner: { uid: 'u1', name: 'rep@x', via: 'sms_sent', at: '2026-09-01T10:00:00.000Z' },
			lastGoToContact: null,
			reached: false,
			crm: { status: 'sent', leadNumber: '1042' },
			enrichment: { latitude: 51.5, longitude: -0.1 },
			estimate: { panels: 10, basis: 'roof', checked: false },
			clickIds: { fbclid: 'F', gclid: null }
		});
		expect(lead.estimate?.priceLines).toEqual([
			{ label: 'Panels', amount: 4200 },
			{ label: 'Battery', amount: 3000, note: '10 kWh' }
		]);
		expect(leadFromDocument('l2', {}, 'eligibility_leads').sourceType).toBe('eligibility');
		expect(leadFromDocument('l3', {}, 'other').collection).toBe('leads');
		expect(leadFromDocument('l4', { lastGoToContact: { at: '2026-09-01T10:00:00Z', direction: 'outbound' } }, 'leads').reached).toBe(true);
	});

	it.each([
		['panels 4200, battery 3000 (10 kWh)', 2],
		['panels 4200, extras', 0],
		['', 0],
		['Scaffold £650', 1]
	])('price breakdown %j gives %i lines', (text, count) => expect(priceLines(text)).toHaveLength(count));

	it('reads a Vantory stage, or none when it is not one', () => {
		expect(readVantoryStage({ kind: 'job', stage: 'Installed', outcome: 'won', via: 'webhook' })).toMatchObject({
			kind: 'job',
			stage: 'Installed',
			outcome: 'won',
			via: 'webhook'
		});
		expect(readVantoryStage({ kind: 'job', outcome: 'won' })).toBeNull();
		expect(readVantoryStage({ kind: 'deal', stage: 'x', outcome: 'won' })).toBeNull();
	});

	it('words first contacts, owners and the not-reached mark', () => {
		expect([firstContactWords('goto_call'), firstContactWords('meeting'), firstContactWords(null)]).toEqual(['first call', 'first meeting', null]);
		expect([leadOwnerLabel({ uid: 'me', name: 'Me' }, 'me', 'Morvel'), leadOwnerLabel({ uid: 'x', name: null }, 'me', 'Morvel')]).toEqual([
			'You',
			'A Morvel login'
		]);
		expect([notReachedYet({ status: 'new', reached: false }), notReachedYet({ status: 'new', reached: true })]).toEqual([true, false]);
	});
});

describe('GoTo calls', () => {
	it.each([
		[{ direction: 'inbound', outcome: 'VOICEMAIL', staff: [], durationSeconds: 40 }, 'Missed: went to voicemail', 'In · nobody · 40s'],
		[{ direction: 'inbound', outcome: 'NORMAL', staff: ['Ann', 'Bo'], talkSeconds: 125 }, 'Answered', 'In · Ann, Bo · talked 2m 05s'],
		[{ direction: 'outbound', outcome: 'MISSED' }, 'No answer', 'Out · GoTo'],
		[{ direction: 'internal', outcome: 'CALL_PARKED', staff: ['Ann'] }, 'call parked', 'Ann'],
		[{ direction: 'outbound', outcome: '' }, 'Unknown', 'Out · GoTo']
	])('%j reads %j on the line %j', (call, outcome, line) => {
		const read = readGoToCall(call);
		expect(goToOutcomeText(read)).toBe(outcome);
		expect(goToLine(read)).toBe(line);
	});
});

describe('owners, sources and search', () => {
	const owned = (uid: string | null, name: string | null = null) => ({ owner: uid ? { uid, name, email: null, at: null, via: null } : null });
	const leads = [owned('me'), owned(null), owned('bo', 'Bo'), owned('cy')];

	it('filters and counts by owner', () => {
		expect(ownerCounts(leads, 'me')).toEqual({ mine_or_open: 2, mine: 1, open: 1, all: 4 });
		expect(leads.map((l) => ownerGroupLabel(l, 'me'))).toEqual(['Mine', 'No owner yet', 'Bo’s leads', 'Another owner’s leads']);
		expect(matchesOwner(owned('bo'), 'mine_or_open', 'me')).toBe(false);
		expect([ownerFiltersFor('engineer'), ownerFiltersFor('admin')]).toEqual([
			['open', 'all'],
			['mine_or_open', 'mine', 'open', 'all']
		]);
		expect(['sales', 'admin', 'staff'].map((r) => [defaultOwnerFilter(r, 'list'), defaultOwnerFilter(r, 'alerts')])).toEqual([
			['mine_or_open', 'mine_or_open'],
			['all', 'mine_or_open'],
			['all', 'open']
		]);
	});

	it('keeps the owner filter per user, only one the role may use', () => {
		const storage = new Map([['kowa-leads-owner.me', 'mine']]);
		const store = { getItem: (k: string) => storage.get(k) ?? null };
		expect([storedOwnerFilter(store, 'me', 'sales'), storedOwnerFilter(store, 'me', 'staff'), storedOwnerFilter(store, 'you', 'sales')]).toEqual([
			'mine',
			null,
			null
		]);
	});

	it('maps owners and inbox items', () => {
		const map = ownerMap([
			{ id: 'a', ...owned('me') },
			{ id: 'b', ...owned(null) },
			{ id: 'c', ...owned('bo') }
		]);
		expect([...map]).toEqual([
			['a', 'me'],
			['c', 'bo']
		]);
		expect([inboxOwnership('a', map, 'me'), inboxOwnership('b', map, 'me'), inboxOwnership(null, map, 'me'), inboxOwnership('c', map, 'me')]).toEqual([
			'mine',
			'unowned',
			'unowned',
			'other'
		]);
	});

	it('labels, groups and counts sources', () => {
		expect([sourceLabel('solar_report'), sourceLabel('solar_match'), sourceLabel('solar_calculator'), sourceLabel('tv_advert')]).toEqual([
			'Buyer’s Report',
			'Solar Match',
			'Solar Calculator',
			'tv advert'
		]);
		expect([sourceColour('chat'), sourceColour('manual'), sourceColour('tv_advert')]).toEqual(['sky', 'gray', 'gray']);
		expect([
			inCampaignGroup({ sourceType: 'eco_quotes' }, 'paid'),
			inCampaignGroup({ sourceType: 'chat' }, 'ours'),
			inCampaignGroup({ sourceType: 'chat' }, 'paid')
		]).toEqual([true, true, false]);
		const list = [
			{ collection: 'leads' as const, sourceType: 'chat' },
			{ collection: 'leads' as const, sourceType: 'mystery' },
			{ collection: 'quickQuotes' as const, sourceType: 'chat' },
			{ collection: 'leads' as const, sourceType: 'contact_form' }
		];
		const counts = sourceCounts(list);
		expect(counts).toEqual([
			{ key: 'contact_form', count: 2 },
			{ key: 'chat', count: 1 },
			{ key: 'quick_quote', count: 1 }
		]);
		expect([chosenSource('chat', counts), chosenSource('phone', counts)]).toEqual(['chat', 'all']);
	});

	it('searches on the device', () => {
		const lead = { name: 'Ann Lee', email: 'ann@x.com', postcode: 'SW1A 1AA', phone: '07700 900 123' };
		expect(['', 'ANN', 'sw1a', '0770090', '900 12', 'bob', 'leeann'].map((q) => leadMatches(lead, q))).toEqual([true, true, true, true, true, false, false]);
		// A replaced record is searched on its own text, not on its predecessor's.
		const renamed = { ...lead, name: 'Bob Lee' };
		expect([leadMatches(renamed, 'bob'), leadMatches(lead, 'bob'), leadMatches(renamed, 'ann lee')]).toEqual([true, false, false]);
	});

	it('searches a whole list in its order, each lead once, never across two leads', () => {
		const list = [
			{ name: 'Ann 900', email: null, postcode: 'AB1', phone: '07700 900 111' },
			{ name: 'Bob', email: 'bob@x.com', postcode: null, phone: null },
			{ name: 'Cy', email: null, postcode: 'AB2', phone: '07700 900 222' }
		];
		expect(searchLeads(list, '900').map((l) => l.name)).toEqual(['Ann 900', 'Cy']);
		expect(searchLeads(list, 'ab').map((l) => l.name)).toEqual(['Ann 900', 'Cy']);
		expect(searchLeads(list, 'ab1bob')).toEqual([]);
		expect(searchLeads(list, 'cy').map((l) => l.name)).toEqual(['Cy']);
	});
});

describe('addresses, dates and attribution', () => {
	it.each([
		['sw1a1aa', 'SW1A 1AA'],
		[' ec1v 9ht ', 'EC1V 9HT'],
		['not a postcode', 'not a postcode'],
		['  M1 1AE', 'M1 1AE']
	])('%j tidies to %j', (text, tidy) => expect(tidyPostcode(text)).toBe(tidy));

	it('splits an address into two lines', () => {
		expect(addressLines('1 High St,\nLittle Town, SW1A 1AA, United Kingdom', 'sw1a1aa')).toEqual(['1 High St, SW1A 1AA', 'Little Town']);
		expect(addressLines('', '')).toEqual(['No address', '']);
	});

	it.each([
		[{ utm_source: 'IG' }, {}, 'Meta ad'],
		[{ landing_page: 'https://morvelenergy.co.uk/?fbclid=1' }, {}, 'Meta ad'],
		[{ utm_source: 'google', utm_medium: 'cpc' }, {}, 'Google ad'],
		[{}, { gclid: 'G' }, 'Google ad'],
		[{ utm_source: 'google', utm_medium: 'organic' }, {}, 'google'],
		[{ referrer: 'https://www.bing.com/search' }, {}, 'bing.com'],
		[{ referrer: 'https://shop.morvelenergy.co.uk/x', channel: 'website' }, {}, 'Website'],
		[{ referrer: 'https://www.morvelenergy.co.uk/' }, {}, null],
		[{ referrer: 'https://notmorvelenergy.co.uk/' }, {}, 'notmorvelenergy.co.uk']
	])('source %j with clicks %j is attributed to %j', (source, clicks, expected) => {
		const lead = leadFromDocument('l', { source, rawData: clicks }, 'leads');
		expect(attribution(lead, 'morvelenergy.co.uk')).toBe(expected);
	});

	it('writes UK dates and counts days', () => {
		const now = Date.parse('2026-09-16T11:00:00Z');
		expect(ukDateTime('2026-09-14T08:30:00Z', now)).toBe('14 Sep 09:30');
		expect(ukDateTime('2025-12-31T23:30:00Z', now)).toBe('31 Dec 2025 23:30');
		expect(ukDate('2026-03-29T00:30:00Z')).toBe('29 Mar 2026');
		expect([daysSince('2026-09-14T12:00:00Z', now), daysSince('2026-09-20T12:00:00Z', now), daysSince('nope', now)]).toEqual([1, 0, null]);
	});
});
