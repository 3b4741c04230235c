// The Land Registry plot behind a pin: reading the web service's answer,
// whether the page must still ask what kind of house it is, and the
// attribution the plot's publisher requires wherever it is drawn.

import type { HouseType } from './house-query';
import { isHouseType } from './house-query';
import type { LatLng } from './mercator';
import { isFiniteNumber, isObject } from '$lib/records/read';

export type Ring = [number, number][];

export interface PlotAnswer {
	status: 'found' | 'none' | 'unavailable';
	point: LatLng | null;
	usable: boolean;
	sure: boolean;
	reasons: string[];
	reason: string;
	plot: { id: string; rings: Ring[]; house: HouseType | null } | null;
	candidates: { id: string; rings: Ring[] }[];
	published: string;
}

export const UNAVAILABLE_PLOT: PlotAnswer = {
	status: 'unavailable',
	point: null,
	usable: false,
	sure: false,
	reasons: [],
	reason: '',
	plot: null,
	candidates: [],
	published: ''
};

const texts = (value: unknown) => (Array.isArray(value) ? value.filter((t): t is string => typeof t === 'string') : []);
const idOf = (value: unknown) => (typeof value === 'string' && value ? value : isFiniteNumber(value) ? String(value) : null);

export function readLatLng(value: unknown): LatLng | null {
	return isObject(value) && isFiniteNumber(value.lat) && isFiniteNumber(value.lng) ? { lat: value.lat, lng: value.lng } : null;
}

/** Rings of [lat, lng] pairs; null when any part does not read. */
function readRings(value: unknown): Ring[] | null {
	if (!Array.isArray(value)) return null;
	const rings: Ring[] = [];
	for (const ring of value) {
		if (!Array.isArray(ring) || !ring.every((p) => Array.isArray(p) && p.length === 2 && p.every(isFiniteNumber))) return null;
		rings.push(ring as Ring);
	}
	return rings;
}

/** The web service's plot answer; whatever does not read, or any other status, is an unavailable plot. */
export function readPlotAnswer(value: unknown): PlotAnswer {
	if (!isObject(value) || (value.status !== 'found' && value.status !== 'none')) return UNAVAILABLE_PLOT;
	const answer: PlotAnswer = {
		...UNAVAILABLE_PLOT,
		status: value.status,
		point: readLatLng(value.point),
		usable: value.usable === true,
		sure: value.confidence === 'sure',
		reasons: texts(value.reasons),
		reason: typeof value.reason === 'string' ? value.reason : '',
		published: typeof value.published === 'string' ? value.published : ''
	};
	if (value.status === 'none') return answer;
	const plot = isObject(value.plot) ? value.plot : null;
	const id = idOf(plot?.id);
	const rings = readRings(plot?.rings);
	if (!plot || id === null || !rings) return UNAVAILABLE_PLOT;
	const house = isObject(plot.house) ? plot.house.type : plot.house;
	answer.plot = { id, rings, house: isHouseType(house) ? house : null };
	answer.candidates = (Array.isArray(value.candidates) ? value.candidates : []).flatMap((c) => {
		const ringsOf = isObject(c) ? readRings(c.rings) : null;
		const candidateId = isObject(c) ? idOf(c.id) : null;
		return ringsOf && candidateId !== null ? [{ id: candidateId, rings: ringsOf }] : [];
	});
	return answer;
}

export type PlotQuestion = { state: 'checking' } | { state: 'settled'; ask: false } | { state: 'settled'; ask: true; why: string };

/** Whether the house type must be asked, and why. */
export function plotQuestion(answer: PlotAnswer | null, usePlot: boolean): PlotQuestion {
	if (!answer) return { state: 'checking' };
	const ask = (why: string): PlotQuestion => ({ state: 'settled', ask: true, why });
	if (answer.status === 'unavailable') return ask('Land Registry plots unavailable');
	if (answer.status === 'none') return ask('No Land Registry plot here');
	if (!answer.usable) return ask('Plot holds several homes');
	return usePlot ? { state: 'settled', ask: false } : ask('Not using the plot');
}

/** Whether the plot stands in for the party walls. */
export const plotInUse = (answer: PlotAnswer | null, usePlot: boolean) => answer?.status === 'found' && answer.usable && usePlot;

export const PLOT_CONDITIONS_URL = 'https://use-land-property-data.service.gov.uk/datasets/inspire';

/** The plot's label and its publisher's statements, naming the year of the data. */
export function plotAttribution(published: string): { label: string; statements: string[]; conditions: string } {
	const year = published.slice(0, 4);
	return {
		label: 'Approximate boundary (dashed): the HM Land Registry title plot, shown as a guide only.',
		statements: [
			`This information is subject to Crown copyright and database rights ${year} and is reproduced with the permission of HM Land Registry.`,
			`The polygons (including the associated geometry, namely x, y co-ordinates) are subject to Crown copyright and database rights ${year} Ordnance Survey AC0000851063.`
		],
		conditions: PLOT_CONDITIONS_URL
	};
}
