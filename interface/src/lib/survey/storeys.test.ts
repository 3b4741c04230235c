import { describe, expect, it } from 'vitest';
import { manyStoreys, offersWholePlan, opensOnWholePlan, placedOn, roomRowText, showsWholePlan } from './storeys';

const room = (name: string, storey: number, placed: boolean) => ({ name, storey, placed });
const hall = room('Hall', 0, true);
const lounge = room('Lounge', 0, true);
const loft = room('Loft', 1, true);
const shed = room('Shed', 0, false);

describe('the whole plan', () => {
	it('draws the placed rooms of one storey', () => {
		expect(placedOn([hall, lounge, loft, shed], 0)).toEqual([hall, lounge]);
		expect(placedOn([hall, lounge, loft, shed], 1)).toEqual([loft]);
		expect(placedOn([hall], -1)).toEqual([]);
	});

	it.each([
		['one placed room', [hall, shed], { opens: false, many: false, shows: [false, true], offered: [false, true] }],
		['two placed rooms', [hall, lounge], { opens: true, many: false, shows: [false, true], offered: [true, true] }],
		['rooms on two storeys', [hall, loft], { opens: true, many: true, shows: [false, true], offered: [false, true] }],
		['nothing placed', [shed], { opens: false, many: false, shows: [false, false], offered: [false, true] }]
	])('with %s on the ground storey', (_, rooms, answer) => {
		expect({
			opens: opensOnWholePlan(rooms),
			many: manyStoreys(rooms),
			shows: [false, true].map((asked) => showsWholePlan(asked, rooms, 0)),
			offered: [false, true].map((asked) => offersWholePlan(asked, rooms, 0))
		}).toEqual(answer);
	});

	it.each([
		[{ placed: true, area_m2: 12.345, as_drawn_area_m2: 9 }, '12.3 m²'],
		[{ placed: false, area_m2: null, as_drawn_area_m2: 9 }, '9.0 m² · not on the drawing yet'],
		[{ placed: false, area_m2: null, as_drawn_area_m2: null }, '0.0 m² · not on the drawing yet']
	])('lists %j as %j', (row, text) => {
		expect(roomRowText(row)).toBe(text);
	});
});
