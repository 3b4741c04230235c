import { describe, expect, it } from 'vitest';
import { guardOf, initialChoices, readAnalysis, readChoices, readPartyWalls, readPrices } from './analysis';
import { flatFace } from './testing/roof-fixtures';

const face = flatFace();
const north = flatFace({ id: 'north', compass: 'North', defaultOn: false });
const answer = { faces: [face, north], panel: { watts: 455 }, photo: { widthM: 40, heightM: 40 }, googleMaxPanels: 30, imageryDate: '2022-06' };

describe('design answers', () => {
	it('reads an analysis, and refuses one with any panel that does not read', () => {
		expect(readAnalysis(answer)?.faces.map((f) => f.id)).toEqual(['south', 'north']);
		const broken = {
			...answer,
			faces: [{ ...face, layouts: { portrait: [{ corners: face.layouts.portrait[0].corners.slice(0, 3), kwhYear: 1 }], landscape: [] } }]
		};
		expect(readAnalysis(broken)).toBeNull();
		expect(readAnalysis({ ...answer, photo: { widthM: 0, heightM: 40 } })).toBeNull();
	});

	it('starts from each face default, with scaffolding for each direction in use between 1 and 4', () => {
		const analysis = readAnalysis(answer)!;
		expect(initialChoices(analysis)).toEqual({
			faces: { south: { on: true, orientation: 'portrait', removed: [] }, north: { on: false, orientation: 'portrait', removed: [] } },
			batteries: 0,
			iboost: false,
			scaffoldSides: 1
		});
		expect(initialChoices({ ...analysis, faces: [{ ...north }] }).scaffoldSides).toBe(1);
	});

	it('lays saved choices over the analysis, so a face the design lacks keeps its default', () => {
		const analysis = readAnalysis(answer)!;
		const choices = readChoices(
			{ faces: { north: { on: true, orientation: 'landscape', removed: [0, 'x'] } }, batteries: 2, usage: { kwhYear: 4000, billGbp: 1000, unitRatePence: 25 } },
			analysis
		);
		expect(choices.faces).toEqual({ south: { on: true, orientation: 'portrait', removed: [] }, north: { on: true, orientation: 'landscape', removed: [0] } });
		expect(choices.batteries).toBe(2);
		expect(choices.usage?.kwhYear).toBe(4000);
	});

	it('guards only with walls drawn, and prices with the list defaults', () => {
		expect(guardOf(readPartyWalls({ walls: [], pin: { x: 1, y: 1 }, setbackM: 0.5 }))).toBeNull();
		expect(
			guardOf(
				readPartyWalls({
					walls: [
						{
							ends: [
								{ x: 3, y: 0 },
								{ x: 3, y: 6 }
							]
						}
					],
					pin: { x: 1, y: 1 },
					setbackM: 0.5
				})
			)
		).toEqual({
			walls: [
				[
					{ x: 3, y: 0 },
					{ x: 3, y: 6 }
				]
			],
			pin: { x: 1, y: 1 },
			setbackM: 0.5
		});
		expect(readPrices({ panel: 180 })).toMatchObject({ panel: 180, largeSystemFrom: 21, largeSystemPanel: 0, stringInverter: undefined });
	});
});
