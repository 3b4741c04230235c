import { describe, expect, it } from 'vitest';
import { capabilitiesOf, documentReaches, streamOf } from './audience';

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
