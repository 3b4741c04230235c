import { describe, expect, it } from 'vitest';
import {
	BUILT_IN_STREAMS,
	audienceChoiceOf,
	audienceFields,
	audienceOf,
	audienceText,
	capabilitiesOf,
	documentReaches,
	olderRecordStreams,
	reaches,
	streamOf,
	streamsFromProfiles,
	targetsStream,
	tradeListOfRecord
} from './audience';

describe('work streams', () => {
	it.each([
		['Heat Pump', 'heat_pump'],
		[' ASHP ', 'heat_pump'],
		['ev-charger-installer', 'ev_charger'],
		['kitchen fitter', 'building_services'],
		['labourer', 'building_services'],
		['astronaut', null],
		['  ', null]
	])('folds "%s" into %s', (trade, slug) => {
		expect(streamOf(trade)?.slug ?? null).toBe(slug);
	});

	it('joins a building trade’s own capabilities with its stream’s', () => {
		expect([...capabilitiesOf(['kitchen_fitter', 'solar_pv'])].sort()).toEqual(['electrical_safety', 'mcs', 'water', 'working_at_height']);
	});
});

describe('who a document reaches', () => {
	const trades = ['plumber'];
	it.each([
		['everyone, by absence', {}, true],
		['everyone, by category', { tradeCategory: 'general', requiredTrades: ['solar'] }, true],
		['a required trade of his stream', { tradeCategory: 'trade_specific', requiredTrades: ['Builder'] }, true],
		['a required trade of another stream', { tradeCategory: 'trade_specific', requiredTrades: ['solar'] }, false],
		['a capability his trade brings', { tradeCategory: 'trade_specific', requiredCapabilities: ['gas'] }, true],
		['a capability it does not', { tradeCategory: 'trade_specific', requiredCapabilities: ['fgas'] }, false],
		['nobody', { tradeCategory: 'trade_specific' }, false],
		['a switched-off document', { isActive: false }, false],
		['lists of the wrong type', { tradeCategory: 'trade_specific', requiredTrades: 'plumber', requiredCapabilities: null }, false]
	])('%s', (_, document, expected) => {
		expect(documentReaches(document, trades)).toBe(expected);
	});
});

describe('the library’s audience rules', () => {
	it.each([
		['Heat-Pump Installer', 'heat_pump'],
		['ashp', 'heat_pump'],
		['Electrician', 'building_services'],
		['', null]
	])('folds "%s" into %s', (trade, slug) => {
		expect(streamOf(trade)?.slug ?? null).toBe(slug);
	});

	it('reaches an electrician through the capability his trade brings', () => {
		const document = { tradeCategory: 'trade_specific', requiredCapabilities: ['electrical_safety'] };
		expect(reaches(document, ['Electrician'])).toBe(true);
		expect(reaches(document, ['Plasterer'])).toBe(false);
		// Given capabilities win over the ones the trades would bring.
		expect(reaches(document, ['Electrician'], { capabilities: new Set() })).toBe(false);
	});

	it.each([
		['everyone', { requiredTrades: ['solar'] }, 'Everyone'],
		[
			'streams then capabilities, unknown trades as written',
			{ tradeCategory: 'trade_specific', requiredTrades: ['ashp', 'astronaut'], requiredCapabilities: ['fgas'] },
			'Air Source Heat Pump, astronaut, F-Gas & Refrigerant'
		],
		['nobody', { tradeCategory: 'trade_specific', requiredTrades: 'solar' }, 'Nobody']
	])('reads the audience of %s', (_, document, expected) => {
		expect(audienceText(document)).toBe(expected);
	});

	it('writes an audience folded to streams, with known capabilities once each', () => {
		expect(audienceFields({ kind: 'everyone' })).toEqual({ tradeCategory: 'general', requiredTrades: [], requiredCapabilities: [] });
		expect(audienceFields({ kind: 'chosen', trades: ['Solar PV', 'solar_installer', 'plumber'], capabilities: ['gas', 'gas', 'flying'] })).toEqual({
			tradeCategory: 'trade_specific',
			requiredTrades: ['solar', 'building_services'],
			requiredCapabilities: ['gas']
		});
		expect(audienceChoiceOf({ tradeCategory: 'trade_specific', requiredTrades: ['ASHP'], requiredCapabilities: ['gas'] })).toEqual({
			kind: 'chosen',
			trades: ['heat_pump'],
			capabilities: ['gas']
		});
	});

	it('targets a stream only through a chosen audience', () => {
		const heatPump = BUILT_IN_STREAMS.find((s) => s.slug === 'heat_pump')!;
		expect(targetsStream({ tradeCategory: 'trade_specific', requiredCapabilities: ['gas'] }, heatPump)).toBe(true);
		expect(targetsStream({ tradeCategory: 'trade_specific', requiredTrades: ['solar'] }, heatPump)).toBe(false);
		expect(targetsStream({}, heatPump)).toBe(false);
	});

	it('counts the approved people a document reaches', () => {
		const people = [
			{ id: 'a', name: 'A', trades: ['ashp'], approved: true },
			{ id: 'b', name: 'B', trades: ['ashp'], approved: false },
			{ id: 'c', name: 'C', trades: ['tiler'], approved: true }
		];
		expect(audienceOf({ tradeCategory: 'trade_specific', requiredTrades: ['heat_pump'] }, people).map((p) => p.id)).toEqual(['a']);
		expect(audienceOf({ tradeCategory: 'general' }, people).map((p) => p.id)).toEqual(['a', 'c']);
	});
});

describe('streams from the company’s trade profiles', () => {
	const profile = (id: string, data: Record<string, unknown>) => ({ id, data });

	it('uses only its own active stream records, by sort order; the rest are older records', () => {
		const { streams, older, own } = streamsFromProfiles([
			profile('roofing', { name: 'Roofing', sortOrder: 2, aliases: ['roofer'] }),
			profile('solar', { label: 'Solar', sortOrder: 1, capabilities: 'mcs' }),
			profile('old_one', { isActive: false }),
			profile('Xy12', { name: 'Heat Pump Installer', metadata: { slug: 'heat-pump-installer' } })
		]);
		expect(own).toBe(true);
		expect(streams.map((s) => [s.slug, s.label, s.capabilities])).toEqual([
			['solar', 'Solar', []],
			['roofing', 'Roofing', []]
		]);
		expect(older).toEqual([{ id: 'Xy12', name: 'Heat Pump Installer', slug: 'heat-pump-installer' }]);
		// An older record folds by its slug; with the company's streams, nothing takes heat pumps.
		expect(olderRecordStreams(older, streams)).toEqual([{ record: older[0], stream: null, label: null }]);
		// A document aimed at the older record's slug reaches nobody holding the company's streams.
		expect(reaches({ tradeCategory: 'trade_specific', requiredTrades: ['Xy12'] }, ['roofer'], { streams })).toBe(false);
		expect(streamOf('roofer', streams)?.slug).toBe('roofing');
	});

	it('falls back to the built-in streams when the company keeps no stream records', () => {
		const { streams, older, own } = streamsFromProfiles([profile('Legacy-1', { label: 'ASHP fitter', slug: 'ashp' })]);
		expect(own).toBe(false);
		expect(streams).toHaveLength(10);
		expect(olderRecordStreams(older, streams)[0]).toMatchObject({ stream: 'heat_pump', label: 'Air Source Heat Pump' });
	});

	it.each([
		[{ trades: ['Solar', 3, 'ashp'], trade: 'x' }, ['Solar', 'ashp']],
		[{ trades: 'solar', trade: 'plumber' }, ['plumber']],
		[{ tradeType: 'roofer' }, ['roofer']],
		[{}, []]
	])('reads the trades of %j', (record, expected) => {
		expect(tradeListOfRecord(record)).toEqual(expected);
	});
});
