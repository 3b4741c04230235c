import { describe, expect, it } from 'vitest';
import { houseParams, newSessionToken, readHouse, readPlotId, readSubject } from './house-query';
import { cornersAround, latLngOf, latLngOnPhoto, metresPerPixel, photoFraction, pixelOf, pointAtFraction } from './mercator';
import { plotAttribution, plotQuestion, readPlotAnswer, UNAVAILABLE_PLOT } from './plot';

const pin = { lat: 50.8512345, lng: -1.1798765 };

describe('map arithmetic', () => {
	it.each([17, 20, 21])('turns a point into a pixel and back within 1e-9° at zoom %i', (zoom) => {
		for (const point of [pin, { lat: -33.9, lng: 151.2 }, { lat: 0, lng: 0 }]) {
			const back = latLngOf(pixelOf(point, zoom), zoom);
			expect(Math.abs(back.lat - point.lat)).toBeLessThan(1e-9);
			expect(Math.abs(back.lng - point.lng)).toBeLessThan(1e-9);
			const again = pointAtFraction(photoFraction(point, pin, zoom), pin, zoom);
			expect(Math.abs(again.lat - point.lat)).toBeLessThan(1e-9);
		}
	});

	it('puts the centre in the middle of the photo and a point 32 px east a twentieth across', () => {
		expect(photoFraction(pin, pin, 20)).toEqual({ x: 0.5, y: 0.5 });
		const east = latLngOf({ x: pixelOf(pin, 20).x + 32, y: pixelOf(pin, 20).y }, 20);
		expect(photoFraction(east, pin, 20).x).toBeCloseTo(0.55, 12);
		expect(metresPerPixel(0, 0)).toBe(156543.03392);
	});

	it('places a point in photo metres between given corners as derived ones would', () => {
		const corners = cornersAround(pin, 40, 30);
		const centre = latLngOnPhoto({ x: 20, y: 15 }, corners, 40, 30);
		expect(centre.lat).toBeCloseTo(pin.lat, 7);
		expect(centre.lng).toBeCloseTo(pin.lng, 7);
		expect(latLngOnPhoto({ x: 40, y: 0 }, corners, 40, 30)).toEqual(corners.topRight);
	});
});

describe('house and subject in the query', () => {
	const q = (text: string) => new URLSearchParams(text);
	const wall = '50.1000000,-1.1000000,50.1000100,-1.1000100';

	it.each([
		['a wall of three numbers is ignored', `house=semi&wall=50.1,-1.1,50.2`, { type: 'semi', walls: [] }],
		['a terrace keeps two of three walls', `house=terraced&wall=${wall}&wall=${wall}&wall=1,2,3,4`, { type: 'terraced', walls: 2 }],
		['a semi keeps one', `house=semi&wall=${wall}&wall=1,2,3,4`, { type: 'semi', walls: 1 }],
		['a detached house keeps none', `house=detached&wall=${wall}`, { type: 'detached', walls: [] }],
		['a non-finite number is a malformed wall', `house=semi&wall=50,Infinity,50,1`, { type: 'semi', walls: [] }],
		['an empty number is a malformed wall', `house=semi&wall=50,,50,1`, { type: 'semi', walls: [] }]
	])('%s', (_, text, expected) => {
		const house = readHouse(q(text))!;
		expect(house.type).toBe(expected.type);
		expect(typeof expected.walls === 'number' ? house.walls.length : house.walls).toEqual(expected.walls);
	});

	it('writes walls with seven decimals and reads them back', () => {
		const house = { type: 'semi' as const, walls: [[pin, { lat: 50.85124, lng: -1.17988 }]] as [typeof pin, typeof pin][] };
		const params = new URLSearchParams(houseParams(house));
		expect(params.getAll('wall')).toEqual(['50.8512345,-1.1798765,50.8512400,-1.1798800']);
		expect(readHouse(params)).toEqual(house);
		expect(readHouse(q('house=bungalow'))).toBeNull();
	});

	it.each([
		['1', '1'],
		['123456789012', '123456789012'],
		['1234567890123', null],
		['12a', null],
		['', null]
	])('reads plot %j as %j', (plot, id) => {
		expect(readPlotId(q(`plot=${plot}`))).toBe(id);
	});

	it.each([
		['leadId=L1&customerId=C1&address=x', { leadId: 'L1' }],
		['customerId=C1&address=x', { customerId: 'C1' }],
		['placeId=P&address=14%20Elm&session=ab', { placeId: 'P', address: '14 Elm', session: 'ab' }],
		['address=%2014%20Elm%20', { address: '14 Elm' }],
		['address=x&lat=50.5&lng=-1.5', { address: 'x', pin: { lat: 50.5, lng: -1.5 } }],
		['address=x&lat=NaN&lng=-1.5', { address: 'x' }],
		['address=x&lat=&lng=-1.5', { address: 'x' }],
		['lat=50&lng=1', null]
	])('reads the subject of %s', (text, subject) => {
		expect(readSubject(q(text))).toEqual(subject);
	});

	it('makes 32 lower-case hex characters from 16 bytes', () => {
		expect(newSessionToken((b) => b.map((_, i) => i * 17))).toBe('00112233445566778899aabbccddeeff');
		expect(newSessionToken()).toMatch(/^[0-9a-f]{32}$/);
	});
});

describe('plot answers', () => {
	const found = {
		status: 'found',
		usable: true,
		confidence: 'sure',
		point: pin,
		plot: {
			id: 42,
			rings: [
				[
					[50, -1],
					[50.1, -1]
				]
			]
		},
		published: '2024-06'
	};

	it.each([
		['no answer yet', null, true, { state: 'checking' }],
		['unavailable', { status: 'unavailable' }, true, { state: 'settled', ask: true, why: 'Land Registry plots unavailable' }],
		['no plot', { status: 'none', reason: 'Open land.' }, true, { state: 'settled', ask: true, why: 'No Land Registry plot here' }],
		['a usable plot in use', found, true, { state: 'settled', ask: false }],
		['a usable plot not in use', found, false, { state: 'settled', ask: true, why: 'Not using the plot' }],
		['a plot of several homes', { ...found, usable: false }, true, { state: 'settled', ask: true, why: 'Plot holds several homes' }]
	])('%s', (_, answer, usePlot, question) => {
		expect(plotQuestion(answer === null ? null : readPlotAnswer(answer), usePlot)).toEqual(question);
	});

	it.each([
		['another status', { ...found, status: 'maybe' }],
		['a found plot without rings', { ...found, plot: { id: 42 } }],
		['a ring point of three numbers', { ...found, plot: { id: 42, rings: [[[1, 2, 3]]] } }],
		['text', 'found']
	])('%s reads as unavailable', (_, answer) => {
		expect(readPlotAnswer(answer)).toEqual(UNAVAILABLE_PLOT);
	});

	it('reads the plot id as text and names the year in the attribution', () => {
		expect(readPlotAnswer(found).plot?.id).toBe('42');
		const attribution = plotAttribution('2024-06');
		expect(attribution.statements.every((s) => s.includes(' 2024 '))).toBe(true);
	});
});
