import { describe, expect, it } from 'vitest';
import { ukInstant } from '$lib/time/uk-time';
import { imageryMonth, panelSunLine, photoIsOld, readout, readSunlight, savedSunlightView, surveyLine, type SunlightGrid } from './sunlight';
import { rect } from './testing/roof-fixtures';

/** 4 × 4 one-metre cells; the columns get 600, 800, 1000 and 1000. */
const grid: SunlightGrid = { cols: 4, rows: 4, cellM: 1, values: Array.from({ length: 16 }, (_, i) => [600, 800, 1000, 1000][i % 4]) };
const faces = [
	{ name: 'south', outline: rect(0, 0, 2, 4), fits: 4 },
	{ name: 'east', outline: rect(2, 0, 4, 4), fits: 3 }
];

describe('sunlight readout', () => {
	it('rates each panel against the sunniest spot and points at a sunnier face with room', () => {
		const result = readout(grid, faces, [{ corners: rect(1, 0, 2, 1) }, { corners: rect(9, 9, 10, 10) }]);
		expect(result.best).toBe(1000);
		expect(result.panels).toEqual([
			{ sun: 800, share: 80 },
			{ sun: null, share: null }
		]);
		expect(result.faceSun).toEqual([700, 1000]);
		expect(result.sunniestShare).toBe(75);
		expect(result.notes).toEqual([
			"1 panel is on the south face (700 kWh per kW a year) while the east face gets more sun (1000) and has room for 3 more. That can be right for other reasons: shading rules, fire gaps or the customer's wish."
		]);
		expect(panelSunLine(result.panels[0])).toBe('800 kWh per kW a year, 80% of the sunniest spot on this roof');
		expect(panelSunLine(result.panels[1])).toBe('This panel is off the part of the roof the sunlight was measured on.');
	});

	it('reads a grid of 160,000 cells', () => {
		const large: SunlightGrid = { cols: 400, rows: 400, cellM: 0.1, values: Array.from({ length: 160_000 }, (_, i) => (i === 7 ? 1200 : 900)) };
		expect(readout(large, faces, [{ corners: rect(1, 0, 2, 1) }]).best).toBe(1200);
	});

	it('takes the cell under a panel too small to hold a cell centre', () => {
		expect(readout(grid, faces, [{ corners: rect(2.1, 0.1, 2.3, 0.3) }]).panels).toEqual([{ sun: 1000, share: 100 }]);
	});

	it('leaves out a face with no room, and one not sunnier by 3%', () => {
		const full = [faces[0], { ...faces[1], fits: 0 }];
		expect(readout(grid, full, [{ corners: rect(1, 0, 2, 1) }]).notes).toEqual([]);
		const even: SunlightGrid = { ...grid, values: grid.values.map((v) => (v === 600 ? 990 : v === 800 ? 1000 : 1010)) };
		expect(readout(even, faces, [{ corners: rect(1, 0, 2, 1) }]).notes).toEqual([]);
	});
});

describe('reading sunlight', () => {
	const good = { available: true, heat: 'iVBOR', building: [], legend: { low: 600, high: 1000, median: 900, uniform: false }, grid };
	it.each([
		['a grid of the wrong length', { ...good, grid: { ...grid, values: grid.values.slice(1) } }],
		['a non-finite value', { ...good, grid: { ...grid, values: [...grid.values.slice(1), null] } }],
		['a negative column count', { ...good, grid: { ...grid, cols: -4, rows: -4 } }],
		['a zero cell size', { ...good, grid: { ...grid, cellM: 0 } }],
		['no picture', { ...good, heat: '' }],
		['no answer', 'sunny']
	])('%s is no sunlight', (_, value) => {
		expect(readSunlight(value)).toBeNull();
	});

	it('reads a good grid, and a missing layer with its reason', () => {
		expect(readSunlight(good)).toMatchObject({ available: true, grid });
		expect(readSunlight({ available: false, reason: ' ' })).toEqual({
			available: false,
			reason: 'Google has no sunlight layer for this roof, so there is no sunlight picture.'
		});
	});
});

describe('imagery month', () => {
	it.each([
		[{ year: 2024, month: 3 }, 'March 2024'],
		['2023-11', 'November 2023'],
		[{ year: 2022, month: 13 }, '2022'],
		['2021', '2021'],
		[null, '']
	])('%j reads %s', (date, text) => {
		expect(imageryMonth(date)).toBe(text);
	});
});

describe('an old aerial photo', () => {
	// The UK date decides: 00:30 on 1 June 2025 in London is still 31 May in UTC.
	const june2025 = ukInstant(2025, 6, 1, 0, 30);
	it.each([
		[{ year: 2022, month: 6 }, true],
		[{ year: 2022, month: 7 }, false],
		['2022', false],
		['2021', true],
		[null, false]
	])('%j on 1 June 2025 is old: %s', (date, old) => {
		expect(photoIsOld(date, june2025)).toBe(old);
	});
});

describe("a saved design's sunlight", () => {
	const sunlight = { imageUrl: 'data:image/png;base64,iVBOR', legend: { low: 600, high: 1050, median: 900 }, best: 1019, sunniestShare: 40, notes: ['n'] };
	it('keeps a picture of image data, and says why there is none otherwise', () => {
		expect(savedSunlightView({ sunlight, sunlightNote: 'ignored' })).toEqual({
			sunlight: { ...sunlight, legend: { ...sunlight.legend, uniform: false } },
			note: ''
		});
		expect(savedSunlightView({ sunlightNote: '  No layer here. ' })).toEqual({ sunlight: null, note: 'No layer here.' });
		expect(savedSunlightView({ sunlight: { ...sunlight, imageUrl: 'data:image/svg+xml;base64,PHN2Zz4=' }, sunlightNote: ' ' })).toEqual({
			sunlight: null,
			note: 'This design has no sunlight picture.'
		});
		expect(savedSunlightView({ sunlight: { ...sunlight, imageUrl: 'javascript:alert(1)' } })).toBeNull();
	});

	it('warns when the sunlight and the photo are of different months', () => {
		expect(surveyLine('2024-05', { year: 2024, month: 5 })).toBe('The sunlight is from Google’s survey of May 2024.');
		expect(surveyLine('2024-05', '2022-06')).toBe('The sunlight is from Google’s survey of May 2024; the photo is from June 2022, so check they line up.');
		expect(surveyLine(null, '2022-06')).toBe('');
	});
});
