// The quick estimate's answers from the web service, read strictly (what does
// not match counts as no answer), the payload that saves or exports it, and
// the wording that depends on the UK date.

import { ukFields } from '$lib/time/uk-time';
import type { Point } from './geometry';
import { isHouseType, type HouseType } from './house-query';
import { isFiniteNumber, isObject, type Json } from '$lib/records/read';

export const BATTERY_MODULE_KWH = 5.32;
export const BILL_RANGE = { min: 100, max: 20000 };
export const RATE_RANGE = { min: 5, max: 100 };
export const MOST_PRICED_PANELS = 24;
export const START_BILL = 963;
export const START_RATE = 24.5;

export type Direction = 'South' | 'South East' | 'South West' | 'East' | 'West' | 'East West' | 'Not sure';

export const DIRECTIONS: { direction: Direction; azimuth: number; label: string; placeable: boolean }[] = [
	{ direction: 'South', azimuth: 180, label: 'South', placeable: true },
	{ direction: 'South East', azimuth: 135, label: 'South-east', placeable: true },
	{ direction: 'South West', azimuth: 225, label: 'South-west', placeable: true },
	{ direction: 'East', azimuth: 90, label: 'East', placeable: true },
	{ direction: 'West', azimuth: 270, label: 'West', placeable: true },
	{ direction: 'East West', azimuth: 90, label: 'East and west', placeable: false },
	{ direction: 'Not sure', azimuth: 180, label: 'Not sure', placeable: false }
];

export const ROOF_COVERINGS = ['Tiles', 'Slate', 'Something else', 'Not sure'];

const isText = (value: unknown): value is string => typeof value === 'string';
const isPoint = (p: unknown): p is Point => isObject(p) && isFiniteNumber(p.x) && isFiniteNumber(p.y);
const points = (value: unknown): value is Point[] => Array.isArray(value) && value.every(isPoint);
const listOf = <T>(value: unknown, read: (item: unknown) => T | null): T[] | null => {
	if (!Array.isArray(value)) return null;
	const items = value.map(read);
	return items.every((item) => item !== null) ? (items as T[]) : null;
};

export interface RoofFace {
	outline: Point[];
	compass: string;
	azimuthDeg: number;
	pitchDeg: number;
	used: boolean;
}

export interface MeasuredRoof {
	photo: { png: string; widthM: number; heightM: number };
	panel: { lengthM: number; widthM: number };
	faces: RoofFace[];
	panels: { corners: Point[] }[];
	walls: unknown;
	beyond: unknown;
}

export interface RoofSummary {
	source: 'roof' | 'table';
	fits: number;
	faces: { compass: string; pitchDeg: number; panels: number }[];
	imageryDate: unknown;
	house: { walls: number; setbackM: number } | null;
}

export type RoofAnswer =
	| { found: false; reason: string }
	| {
			found: true;
			token: string;
			roof: MeasuredRoof | null;
			summary: RoofSummary;
			tariff: { unitRatePence: number; standingChargePoundsAYear: number; period: string } | null;
			plot: { id: string; house: HouseType | null; note: string; attribution: unknown } | null;
			sunlight: unknown;
	  };

function readFace(value: unknown): RoofFace | null {
	if (!isObject(value) || !points(value.outline) || !isText(value.compass)) return null;
	if (!isFiniteNumber(value.azimuthDeg) || !isFiniteNumber(value.pitchDeg)) return null;
	return { outline: value.outline, compass: value.compass, azimuthDeg: value.azimuthDeg, pitchDeg: value.pitchDeg, used: value.used === true };
}

function readRoof(value: unknown): MeasuredRoof | null | undefined {
	if (value === null) return null;
	if (!isObject(value) || !isObject(value.photo) || !isObject(value.panel)) return undefined;
	const { photo, panel } = value;
	if (!isText(photo.png) || !isFiniteNumber(photo.widthM) || !isFiniteNumber(photo.heightM)) return undefined;
	if (!isFiniteNumber(panel.lengthM) || !isFiniteNumber(panel.widthM)) return undefined;
	const faces = listOf(value.faces, readFace);
	const panels = listOf(value.panels, (p) => (isObject(p) && points(p.corners) && p.corners.length >= 4 ? { corners: p.corners } : null));
	if (!faces || !panels) return undefined;
	return {
		photo: { png: photo.png, widthM: photo.widthM, heightM: photo.heightM },
		panel: { lengthM: panel.lengthM, widthM: panel.widthM },
		faces,
		panels,
		walls: value.walls ?? null,
		beyond: value.beyond ?? null
	};
}

export function readSummary(value: unknown): RoofSummary | null {
	if (!isObject(value) || (value.source !== 'roof' && value.source !== 'table') || !isFiniteNumber(value.fits)) return null;
	const faces = listOf(value.faces, (f) =>
		isObject(f) && isText(f.compass) && isFiniteNumber(f.pitchDeg) && isFiniteNumber(f.panels)
			? { compass: f.compass, pitchDeg: f.pitchDeg, panels: f.panels }
			: null
	);
	if (!faces) return null;
	const house =
		isObject(value.house) && isFiniteNumber(value.house.walls) && isFiniteNumber(value.house.setbackM)
			? { walls: value.house.walls, setbackM: value.house.setbackM }
			: null;
	return { source: value.source, fits: value.fits, faces, imageryDate: value.imageryDate ?? null, house };
}

export function readRoofAnswer(value: unknown): RoofAnswer | null {
	if (!isObject(value)) return null;
	if (value.found === false) return isText(value.reason) ? { found: false, reason: value.reason } : null;
	if (value.found !== true || !isText(value.token) || !value.token) return null;
	const roof = readRoof(value.roof ?? null);
	const summary = readSummary(value.summary);
	if (roof === undefined || !summary) return null;
	const t = value.tariff;
	const tariff =
		isObject(t) && isFiniteNumber(t.unitRatePence) && isFiniteNumber(t.standingChargePoundsAYear) && isText(t.period)
			? { unitRatePence: t.unitRatePence, standingChargePoundsAYear: t.standingChargePoundsAYear, period: t.period }
			: null;
	const p = value.plot;
	const plot =
		isObject(p) && (isText(p.id) || isFiniteNumber(p.id))
			? {
					id: String(p.id),
					house: isHouseType(p.house) ? p.house : null,
					note: isText(p.note) ? p.note : '',
					attribution: p.attribution ?? null
				}
			: null;
	return { found: true, token: value.token, roof, summary, tariff, plot, sunlight: value.sunlight ?? null };
}

export function readLayoutAnswer(value: unknown): { token: string; summary: RoofSummary } | null {
	if (!isObject(value) || !isText(value.token) || !value.token) return null;
	const summary = readSummary(value.summary);
	return summary ? { token: value.token, summary } : null;
}

export interface EstimateOption {
	panels: number;
	kwp: number;
	inverterModel: string;
	needsG99: boolean;
	generationKwh: number;
	batteries: number;
	batteryKwh: number;
	price: { panels: number; inverter: number; batteries: number; fitting: number; scaffoldSides: number; scaffolding: number; total: number };
	saving: { annual: number; bill: number; export: number };
	paybackYears: number | null;
}

export interface Estimate {
	annualBillPounds: number;
	unitRatePence: number;
	annualUsageKwh: number;
	panelCounts: number[];
	batteryModules: number;
	recommended: { panels: number; batteries: number } | null;
	options: EstimateOption[];
}

const allFinite = (o: Json, keys: string[]) => keys.every((k) => isFiniteNumber(o[k]));

function readOption(value: unknown): EstimateOption | null {
	if (!isObject(value) || !allFinite(value, ['panels', 'kwp', 'generationKwh', 'batteries', 'batteryKwh'])) return null;
	if (!isText(value.inverterModel) || typeof value.needsG99 !== 'boolean') return null;
	const { price, saving } = value;
	if (!isObject(price) || !allFinite(price, ['panels', 'inverter', 'batteries', 'fitting', 'scaffoldSides', 'scaffolding', 'total'])) return null;
	if (!isObject(saving) || !allFinite(saving, ['annual', 'bill', 'export'])) return null;
	if (value.paybackYears !== null && !isFiniteNumber(value.paybackYears)) return null;
	return {
		panels: value.panels as number,
		kwp: value.kwp as number,
		inverterModel: value.inverterModel,
		needsG99: value.needsG99,
		generationKwh: value.generationKwh as number,
		batteries: value.batteries as number,
		batteryKwh: value.batteryKwh as number,
		price: price as EstimateOption['price'],
		saving: saving as EstimateOption['saving'],
		paybackYears: value.paybackYears as number | null
	};
}

export function readEstimate(value: unknown): Estimate | null {
	if (!isObject(value) || !allFinite(value, ['annualBillPounds', 'unitRatePence', 'annualUsageKwh', 'batteryModules'])) return null;
	if (!Array.isArray(value.panelCounts) || !value.panelCounts.every(isFiniteNumber)) return null;
	const r = value.recommended;
	if (r !== null && !(isObject(r) && isFiniteNumber(r.panels) && isFiniteNumber(r.batteries))) return null;
	const options = listOf(value.options, readOption);
	if (!options) return null;
	return {
		annualBillPounds: value.annualBillPounds as number,
		unitRatePence: value.unitRatePence as number,
		annualUsageKwh: value.annualUsageKwh as number,
		panelCounts: value.panelCounts,
		batteryModules: value.batteryModules as number,
		recommended: r === null ? null : { panels: r.panels as number, batteries: r.batteries as number },
		options
	};
}

export interface SaveAnswer {
	summary: string;
	activityFailed: boolean;
	savedId: string | null;
	linkError: string;
}

export function readSaveAnswer(value: unknown): SaveAnswer | null {
	if (!isObject(value) || value.ok !== true) return null;
	return {
		summary: isText(value.summary) && value.summary ? value.summary : 'the estimate',
		activityFailed: value.activity === 'failed',
		savedId: isText(value.savedId) && value.savedId ? value.savedId : null,
		linkError: isText(value.linkError) ? value.linkError : ''
	};
}

/** A 409 body naming both addresses; null for any other refusal. */
export function readAddressMismatch(status: number, value: unknown): { leadAddress: string; estimateAddress: string } | null {
	if (status !== 409 || !isObject(value) || value.code !== 'address_mismatch') return null;
	return { leadAddress: isText(value.leadAddress) ? value.leadAddress : '', estimateAddress: isText(value.estimateAddress) ? value.estimateAddress : '' };
}

export function readEmailAnswer(value: unknown): { to: string } | null {
	return isObject(value) && value.sent === true && isText(value.to) ? { to: value.to } : null;
}

/** The option with those panels, with the estimate's battery or without one. */
export function optionFor(estimate: Estimate, panels: number, battery: boolean): EstimateOption | null {
	const batteries = battery ? estimate.batteryModules : 0;
	return estimate.options.find((o) => o.panels === panels && o.batteries === batteries) ?? null;
}

/** Solar and batteries are zero-rated for VAT up to and including 31 March 2027, UK date. */
export function vatLine(now: Date | number): string {
	const { year, month } = ukFields(now);
	return year < 2027 || (year === 2027 && month <= 3)
		? 'No VAT: home solar and batteries are zero-rated until 31 March 2027.'
		: 'Before VAT: home solar and batteries carry VAT from 1 April 2027.';
}

export const billProblem = (bill: number) =>
	Number.isFinite(bill) && bill >= BILL_RANGE.min && bill <= BILL_RANGE.max ? null : 'Enter a yearly bill between £100 and £20,000.';
export const rateProblem = (rate: number) =>
	Number.isFinite(rate) && rate >= RATE_RANGE.min && rate <= RATE_RANGE.max ? null : 'Enter a unit rate between 5p and 100p.';

export const DEFAULT_PDF_NAME = 'Solar-Estimate.pdf';

/** The Content-Disposition file name as one safe file name, else the default. */
export function pdfFileName(disposition: string | null): string {
	const match = /filename\*?=(?:UTF-8'')?("?)([^";]*)\1/i.exec(disposition ?? '');
	let name = match?.[2] ?? '';
	try {
		name = decodeURIComponent(name);
	} catch {
		// a name that is not percent-encoded stays as written
	}
	// eslint-disable-next-line no-control-regex -- the control characters are what is stripped
	name = (name.split(/[/\\]/).pop() ?? '').replace(/[\u0000-\u001f\u007f]/g, '').trim();
	return name && name !== '.' && name !== '..' ? name : DEFAULT_PDF_NAME;
}
