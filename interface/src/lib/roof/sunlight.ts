// Google's sunlight grid of a roof, read strictly, and what it says about the
// panels chosen: each panel's sun against the sunniest spot, how much of the
// usable roof is at least as sunny, and faces left with better sun.

import { ukDateKey } from '$lib/time/uk-time';
import { centroid, inside, type Point } from './geometry';
import { isFiniteNumber, isObject } from '$lib/records/read';

export interface SunlightGrid {
	cols: number;
	rows: number;
	cellM: number;
	values: number[];
}

export type Sunlight =
	| { available: false; reason: string }
	| {
			available: true;
			heat: string;
			building: Point[][];
			legend: { low: number; high: number; median: number; uniform: boolean };
			grid: SunlightGrid;
	  };

const NO_LAYER = 'Google has no sunlight layer for this roof, so there is no sunlight picture.';

const wholeNumber = (value: unknown): value is number => Number.isInteger(value) && (value as number) >= 0;
const isPoint = (p: unknown): p is Point => isObject(p) && isFiniteNumber(p.x) && isFiniteNumber(p.y);

/** A sunlight answer; anything that does not read exactly is no sunlight. */
export function readSunlight(value: unknown): Sunlight | null {
	if (!isObject(value)) return null;
	if (value.available === false) {
		const reason = typeof value.reason === 'string' && value.reason.trim() ? value.reason : NO_LAYER;
		return { available: false, reason };
	}
	if (value.available !== true || typeof value.heat !== 'string' || !value.heat) return null;
	const grid = value.grid;
	const legend = value.legend;
	if (!isObject(grid) || !isObject(legend)) return null;
	if (!wholeNumber(grid.cols) || !wholeNumber(grid.rows) || !isFiniteNumber(grid.cellM) || grid.cellM <= 0) return null;
	if (!Array.isArray(grid.values) || grid.values.length !== grid.cols * grid.rows || !grid.values.every(isFiniteNumber)) return null;
	const building = Array.isArray(value.building) ? value.building.filter((o): o is Point[] => Array.isArray(o) && o.every(isPoint)) : [];
	const number = (v: unknown) => (isFiniteNumber(v) ? v : 0);
	return {
		available: true,
		heat: value.heat,
		building,
		legend: { low: number(legend.low), high: number(legend.high), median: number(legend.median), uniform: legend.uniform === true },
		grid: { cols: grid.cols, rows: grid.rows, cellM: grid.cellM, values: grid.values as number[] }
	};
}

export interface ReadoutFace {
	name: string;
	outline: Point[];
	fits: number;
}

export interface ReadoutPanel {
	corners: Point[];
}

export interface Readout {
	best: number | null;
	panels: { sun: number | null; share: number | null }[];
	faceSun: (number | null)[];
	sunniestShare: number | null;
	notes: string[];
}

const cellCentre = (grid: SunlightGrid, col: number, row: number): Point => ({
	x: (col + 0.5) * grid.cellM,
	y: (row + 0.5) * grid.cellM
});

/** Mean of the cells whose centres lie inside the outline, looking only at the cells of its box. */
function meanInside(grid: SunlightGrid, outline: Point[]): number | null {
	const xs = outline.map((p) => p.x);
	const ys = outline.map((p) => p.y);
	const clampCol = (n: number) => Math.min(grid.cols - 1, Math.max(0, n));
	const clampRow = (n: number) => Math.min(grid.rows - 1, Math.max(0, n));
	const c0 = clampCol(Math.floor(Math.min(...xs) / grid.cellM));
	const c1 = clampCol(Math.floor(Math.max(...xs) / grid.cellM));
	const r0 = clampRow(Math.floor(Math.min(...ys) / grid.cellM));
	const r1 = clampRow(Math.floor(Math.max(...ys) / grid.cellM));
	let sum = 0;
	let count = 0;
	for (let row = r0; row <= r1; row++) {
		for (let col = c0; col <= c1; col++) {
			if (inside(cellCentre(grid, col, row), outline)) {
				sum += grid.values[row * grid.cols + col];
				count += 1;
			}
		}
	}
	return count ? sum / count : null;
}

function cellUnder(grid: SunlightGrid, p: Point): number | null {
	const col = Math.floor(p.x / grid.cellM);
	const row = Math.floor(p.y / grid.cellM);
	if (col < 0 || row < 0 || col >= grid.cols || row >= grid.rows) return null;
	const value = grid.values[row * grid.cols + col];
	return value > 0 ? value : null;
}

function smallestFaceHolding(faces: ReadoutFace[], p: Point): number {
	let best = -1;
	let bestSize = Infinity;
	faces.forEach((face, i) => {
		if (face.outline.length < 3 || !inside(p, face.outline)) return;
		const xs = face.outline.map((q) => q.x);
		const ys = face.outline.map((q) => q.y);
		const size = (Math.max(...xs) - Math.min(...xs)) * (Math.max(...ys) - Math.min(...ys));
		if (size < bestSize) {
			best = i;
			bestSize = size;
		}
	});
	return best;
}

export function readout(grid: SunlightGrid, faces: ReadoutFace[], panels: ReadoutPanel[]): Readout {
	// A loop, not Math.max(...values): a large grid would overflow the call stack.
	const highest = grid.values.reduce((most, v) => (v > most ? v : most), 0);
	const best = highest > 0 ? highest : null;
	const panelSun = panels.map((panel) => {
		const mean = meanInside(grid, panel.corners) ?? cellUnder(grid, centroid(panel.corners));
		const sun = mean === null ? null : Math.round(mean);
		const share = sun !== null && best ? Math.min(100, Math.round((sun / best) * 100)) : null;
		return { sun, share };
	});
	const faceSun = faces.map((face) => {
		const mean = face.outline.length >= 3 ? meanInside(grid, face.outline) : null;
		return mean === null ? null : Math.round(mean);
	});

	const known = panelSun.flatMap((p) => (p.sun === null ? [] : [p.sun]));
	let sunniestShare: number | null = null;
	if (known.length) {
		const least = Math.min(...known);
		const sunny = grid.values.filter((v) => v > 0);
		if (sunny.length) {
			const atLeast = sunny.filter((v) => v >= least).length;
			sunniestShare = Math.min(100, Math.max(1, Math.ceil((atLeast / sunny.length) * 100)));
		}
	}

	const counts = faces.map(() => 0);
	for (const panel of panels) {
		const at = smallestFaceHolding(faces, centroid(panel.corners));
		if (at >= 0) counts[at] += 1;
	}
	const notes: string[] = [];
	faces.forEach((face, i) => {
		const sun = faceSun[i];
		if (!counts[i] || sun === null) return;
		let better = -1;
		faces.forEach((other, j) => {
			const otherSun = faceSun[j];
			if (j === i || otherSun === null || other.fits - counts[j] <= 0 || otherSun < 1.03 * sun) return;
			if (better < 0 || otherSun > (faceSun[better] as number)) better = j;
		});
		if (better < 0) return;
		const n = counts[i];
		notes.push(
			`${n} ${n === 1 ? 'panel is' : 'panels are'} on the ${face.name} face (${sun} kWh per kW a year) while the ${faces[better].name} face gets more sun (${faceSun[better]}) and has room for ${faces[better].fits - counts[better]} more. That can be right for other reasons: shading rules, fire gaps or the customer's wish.`
		);
	});
	return { best, panels: panelSun, faceSun, sunniestShare, notes };
}

export const sunniestShareText = (share: number) => `The panels chosen sit on the sunniest ${share}% of the usable roof`;

export function panelSunLine(panel: { sun: number | null; share: number | null }): string {
	return panel.sun === null
		? 'This panel is off the part of the roof the sunlight was measured on.'
		: `${panel.sun} kWh per kW a year, ${panel.share}% of the sunniest spot on this roof`;
}

const MONTHS = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October', 'November', 'December'];

/** The year and month of an imagery date ({year, month} or "2024-03"); the month is null unless 1 to 12. */
function yearAndMonth(date: unknown): { year: number; month: number | null } | null {
	let year: number | null = null;
	let month: number | null = null;
	if (typeof date === 'string') {
		const m = /^(\d{4})(?:-(\d{1,2}))?/.exec(date.trim());
		if (m) {
			year = Number(m[1]);
			month = m[2] ? Number(m[2]) : null;
		}
	} else if (isObject(date) && isFiniteNumber(date.year)) {
		year = date.year;
		month = isFiniteNumber(date.month) ? date.month : null;
	}
	if (year === null) return null;
	return { year, month: month !== null && Number.isInteger(month) && month >= 1 && month <= 12 ? month : null };
}

/** "March 2024" from a year and month; the year alone when the month is not 1 to 12. */
export function imageryMonth(date: unknown): string {
	const when = yearAndMonth(date);
	if (!when) return '';
	return when.month !== null ? `${MONTHS[when.month - 1]} ${when.year}` : String(when.year);
}

/**
 * Whether an aerial photo of `date` is at least three years old on the UK
 * date of `now`. A year alone counts as its December, so an undated month
 * never makes a photo look older than it may be.
 */
export function photoIsOld(date: unknown, now: number): boolean {
	const when = yearAndMonth(date);
	if (!when) return false;
	const [year, month] = ukDateKey(now).split('-').map(Number);
	return year * 12 + month - (when.year * 12 + (when.month ?? 12)) >= 36;
}

/** An address an image may be drawn from: picture data or a secure or local address, never markup. */
export const isImageAddress = (value: unknown): value is string =>
	typeof value === 'string' && /^(data:image\/(png|jpeg|webp);base64,|https:\/\/|blob:)/.test(value);

/** What a saved design keeps of its sunlight: the picture of the panels as saved and its readout. */
export interface SavedSunlight {
	imageUrl: string;
	legend: { low: number; high: number; median: number; uniform: boolean };
	best: number | null;
	sunniestShare: number | null;
	notes: string[];
}

/** A saved design's sunlight view: its sunlight when it has one, else a note saying why not. */
export interface SavedSunlightView {
	sunlight: SavedSunlight | null;
	note: string;
}

function readLegend(value: unknown): SavedSunlight['legend'] {
	const legend = isObject(value) ? value : {};
	const number = (v: unknown) => (isFiniteNumber(v) ? v : 0);
	return { low: number(legend.low), high: number(legend.high), median: number(legend.median), uniform: legend.uniform === true };
}

/** The sunlight view of a saved design (its `sunlight` and `sunlightNote`); null when it has neither. */
export function savedSunlightView(design: unknown): SavedSunlightView | null {
	const d = isObject(design) ? design : {};
	const s = isObject(d.sunlight) ? d.sunlight : null;
	const sunlight: SavedSunlight | null =
		s && isImageAddress(s.imageUrl)
			? {
					imageUrl: s.imageUrl,
					legend: readLegend(s.legend),
					best: isFiniteNumber(s.best) && s.best > 0 ? s.best : null,
					sunniestShare: isFiniteNumber(s.sunniestShare) ? s.sunniestShare : null,
					notes: Array.isArray(s.notes) ? s.notes.filter((n): n is string => typeof n === 'string') : []
				}
			: null;
	const hasNote = typeof d.sunlightNote === 'string';
	if (!sunlight && !hasNote) return null;
	if (sunlight) return { sunlight, note: '' };
	return { sunlight: null, note: (d.sunlightNote as string).trim() || 'This design has no sunlight picture.' };
}

/** The survey-date line of saved sunlight: its month, and a warning when the photo is of another month. */
export function surveyLine(sunlightDate: unknown, photoDate: unknown): string {
	const month = imageryMonth(sunlightDate);
	if (!month) return '';
	const photo = imageryMonth(photoDate);
	return `The sunlight is from Google’s survey of ${month}${photo && photo !== month ? `; the photo is from ${photo}, so check they line up` : ''}.`;
}
