import { describe, expect, it } from 'vitest';
import {
	buildingPartLabel,
	drawingStoreyLabel,
	fixtureFigureAccepts,
	openingStyleLabel,
	roomTypeLabel,
	storeyLabel,
	stylesOf,
	wallFeatureName
} from './vocabulary';

describe('survey vocabulary', () => {
	it('labels known words, shows unknown words as themselves and nothing as nothing', () => {
		expect(roomTypeLabel('wc')).toBe('WC');
		expect(roomTypeLabel('conservatory')).toBe('conservatory');
		expect(roomTypeLabel(null)).toBeUndefined();
		expect(openingStyleLabel('sash')).toBe('Sash');
		expect(openingStyleLabel('stable')).toBe('stable');
		expect(openingStyleLabel(null)).toBeUndefined();
		expect(wallFeatureName('lining')).toBe('Stud lining');
		expect(wallFeatureName('niche')).toBe('Niche');
		expect(wallFeatureName('alcove')).toBe('Niche');
	});

	it('offers each kind its own styles in table order, and a passage none', () => {
		expect(stylesOf('door').map((s) => s.style)).toEqual(['single', 'double', 'sliding', 'pocket', 'folding', 'french', 'garage']);
		expect(stylesOf('window').map((s) => s.style)).toEqual(['casement', 'fixed', 'sash', 'bay', 'louvre']);
		expect(stylesOf('passage')).toEqual([]);
	});

	it.each([
		[0, 'Ground', 'Ground floor'],
		[-1, 'Cellar', 'Cellar'],
		[-3, 'Cellar 3', 'Cellar 3'],
		[1, 'First', 'First floor'],
		[3, 'Third', 'Third floor'],
		[4, 'Floor 4', 'Floor 4']
	])('names storey %i "%s" in the editor and "%s" in drawings', (storey, editor, drawing) => {
		expect(storeyLabel(storey)).toBe(editor);
		expect(drawingStoreyLabel(storey)).toBe(drawing);
	});

	it('names building parts', () => {
		expect(buildingPartLabel(0)).toBe('Main house');
		expect(buildingPartLabel(2)).toBe('Extension 2');
	});

	it.each([
		['width', 19, false],
		['width', 20, true],
		['depth', 10000, true],
		['depth', 10001, false],
		['height', 10, true],
		['height', 9, false],
		['height', 6001, false],
		['elevation', 0, true],
		['elevation', 6000, true],
		['elevation', 6001, false]
	] as const)('a %s of %i mm is accepted: %s', (figure, mm, accepted) => {
		expect(fixtureFigureAccepts(figure, mm)).toBe(accepted);
	});
});
