import { describe, expect, it } from 'vitest';
import { entryInUnit, entryOwner, heldEntry, toggledEntry, type FigureEntry } from './figure-entry';
import { NO_SELECTION, type FigureKind } from './sheet-rules';

const apply = () => true;
const entry = (kind: FigureKind, text = '1.5', owner = 'a'): FigureEntry => ({ key: 'k', kind, text, owner, apply });

describe('a figure entry', () => {
	it('belongs to the room, tool, sheet and selection it was opened for', () => {
		const owner = entryOwner('r', 'room', 'ceiling', NO_SELECTION);
		expect(entryOwner('r', 'room', 'ceiling', NO_SELECTION)).toBe(owner);
		expect([
			entryOwner('s', 'room', 'ceiling', NO_SELECTION),
			entryOwner('r', 'measure', 'ceiling', NO_SELECTION),
			entryOwner('r', 'room', 'heat', NO_SELECTION),
			entryOwner('r', 'room', 'ceiling', { kind: 'opening', roomId: 'r', openingId: 'd' })
		]).not.toContain(owner);
	});

	it.each([
		['nothing open', null, { key: 'k', kind: 'mm', text: '', owner: 'b', apply }],
		['another open', { ...entry('length'), key: 'other' }, { key: 'k', kind: 'mm', text: '', owner: 'b', apply }],
		['the same open', entry('length'), null]
	])('its key opens an empty one with %s', (_, open, after) => {
		expect(toggledEntry(open, 'k', 'mm', 'b', apply)).toEqual(after);
	});

	it.each([
		['its owner holds', entry('mm'), 'a', entry('mm')],
		['its owner changed', entry('mm'), 'b', null],
		['none is open', null, 'a', null]
	])('stays while %s', (_, open, owner, after) => {
		expect(heldEntry(open, owner)).toEqual(after);
	});

	it.each([
		['length', '1500'],
		['distance', '1500'],
		['mm', '1.5'],
		['deg', '1.5']
	] as [FigureKind, string][])('a %s carries into another unit as %j', (kind, text) => {
		expect(entryInUnit(entry(kind), () => '1500')?.text).toBe(text);
	});
});
