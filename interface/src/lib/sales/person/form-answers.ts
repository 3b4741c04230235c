// The answers of an enquiry form, whatever their keys, as labelled rows in
// three sections. Known keys are matched after normalising; unknown ones are
// labelled from their own spelling and sorted by what they look like.

import { isObject } from '$lib/records/read';

export type AnswerSection = 'enquiry' | 'estimate' | 'more';

export interface Answer {
	key: string;
	label: string;
	section: AnswerSection;
	value: string;
}

const KNOWN: [string, AnswerSection, string[]][] = [
	['Interested in', 'enquiry', ['interest', 'interestedIn', 'service', 'product', 'installationType']],
	['Property', 'enquiry', ['property', 'propertyType', 'homeType']],
	['Yearly use (kWh)', 'enquiry', ['kwh', 'annualKwh', 'yearlyKwh', 'annualUsage', 'yearlyUsage', 'annualConsumption', 'usageKwh']],
	['Monthly bill (£)', 'enquiry', ['monthlyBill', 'electricityBill', 'monthlyElectricityBill']],
	['Bedrooms', 'enquiry', ['bedrooms', 'beds']],
	['Owns the home', 'enquiry', ['homeowner', 'ownsHome', 'ownership']],
	['Budget (£)', 'enquiry', ['budget']],
	['When', 'enquiry', ['timeframe', 'timescale', 'when']],
	['Message', 'enquiry', ['message', 'comments', 'notes']],
	['Heating', 'enquiry', ['heating', 'currentHeating', 'heatingType']],
	['Has a battery', 'enquiry', ['battery', 'hasBattery']],
	['Has an EV', 'enquiry', ['ev', 'hasEv', 'electricVehicle']],
	['Roof', 'estimate', ['roof', 'roofType']],
	['Max roof yearly output (kWh)', 'estimate', ['solarMaxRoofYearlyDcKwh', 'maxRoofYearlyDcKwh', 'maxRoofYearlyKwh', 'roofYearlyKwh']],
	['Estimated yearly output (kWh)', 'estimate', ['yearlyGeneration', 'estimatedKwh', 'estimatedYearlyKwh', 'yearlyDcKwh', 'solarYearlyDcKwh']],
	['Max panels', 'estimate', ['maxPanels', 'solarMaxPanels', 'maxPanelCount', 'solarMaxPanelCount']],
	['Panels', 'estimate', ['panels', 'panelCount', 'solarPanelCount', 'numberOfPanels']],
	['System size (kWp)', 'estimate', ['systemSize', 'systemSizeKw', 'systemSizeKwp', 'kwp']],
	['Roof pitch (°)', 'estimate', ['roofPitch', 'pitch', 'pitchDegrees', 'solarRoofPitch', 'roofPitchDegrees']],
	['Roof area (m²)', 'estimate', ['roofArea', 'roofAreaM2', 'solarRoofArea', 'roofAreaMeters2', 'solarMaxArrayAreaMeters2', 'maxArrayAreaMeters2']],
	['Roof facing', 'estimate', ['roofFacing', 'facing', 'azimuth', 'roofAzimuth', 'azimuthDegrees', 'roofOrientation', 'orientation']],
	[
		'Sunshine hours per year',
		'estimate',
		['solarSunshineHoursPerYear', 'sunshineHoursPerYear', 'sunshineHours', 'maxSunshineHoursPerYear', 'solarMaxSunshineHoursPerYear']
	],
	['Imagery quality', 'estimate', ['imageryQuality', 'solarImageryQuality']],
	['Imagery date', 'estimate', ['imageryDate', 'solarImageryDate']],
	['Data source', 'estimate', ['dataSource', 'solarDataSource']],
	['Shading', 'estimate', ['shading', 'shade']],
	['Drive distance (miles)', 'estimate', ['driveDistance', 'driveDistanceMiles', 'distanceMiles']],
	['Drive time (min)', 'estimate', ['driveTime', 'driveTimeMinutes', 'driveMinutes']],
	['Latitude', 'more', ['latitude', 'lat']],
	['Longitude', 'more', ['longitude', 'lng', 'lon', 'long']]
];

const normalise = (key: string) => key.toLowerCase().replace(/[^a-z0-9]/g, '');

const BY_KEY = new Map<string, { label: string; section: AnswerSection }>();
for (const [label, section, keys] of KNOWN) for (const k of keys) BY_KEY.set(normalise(k), { label, section });

const MORE_WORDS = new Set(['id', 'ids', 'uid', 'key', 'token', 'hash', 'url', 'uri', 'link', 'at', 'timestamp', 'created', 'updated', 'ref']);
const ESTIMATE_HINTS = ['roof', 'solar', 'sun', 'panel', 'imagery', 'azimuth', 'pitch', 'irradiance', 'shad', 'array', 'generation', 'kwp', 'dckwh'];
const ADDRESS = /^https?:\/\//i;
const TOKEN_LIKE = /^[A-Za-z0-9_-]{20,}$/;
const PLAIN_DECIMAL = /^-?\d+(\.\d+)?$/;

function words(key: string): string[] {
	return key
		.replace(/([a-z])([A-Z])/g, '$1 $2')
		.replace(/([A-Z]+)([A-Z][a-z])/g, '$1 $2')
		.replace(/([A-Za-z])(\d)/g, '$1 $2')
		.replace(/(\d)([A-Za-z])/g, '$1 $2')
		.split(/[\s_.-]+/)
		.filter(Boolean)
		.map((w) => w.toLowerCase());
}

function unknownPlace(key: string, value: unknown): { label: string; section: AnswerSection } {
	const parts = words(key);
	const text = parts.join(' ');
	const label = text.charAt(0).toUpperCase() + text.slice(1);
	const looksLikeMore =
		MORE_WORDS.has(parts[parts.length - 1] ?? '') || isObject(value) || (typeof value === 'string' && (ADDRESS.test(value) || TOKEN_LIKE.test(value)));
	if (looksLikeMore) return { label, section: 'more' };
	const n = normalise(key);
	return { label, section: ESTIMATE_HINTS.some((h) => n.includes(h)) ? 'estimate' : 'enquiry' };
}

/** Numbers that are identifiers (phones, postcodes, years) print as they are. */
function printsRaw(key: string): boolean {
	const n = normalise(key);
	if (n.includes('peryear')) return false;
	return /phone|mobile|tel|postcode|zip|year(?!ly)/.test(n) || n.endsWith('number') || n === 'no';
}

function grouped(n: number): string {
	const abs = Math.abs(n);
	const decimals = abs >= 100 ? 0 : abs >= 10 ? 1 : 2;
	return n.toLocaleString('en-GB', { maximumFractionDigits: decimals });
}

function valueText(key: string, value: unknown): string {
	if (typeof value === 'boolean') return value ? 'Yes' : 'No';
	if (typeof value === 'number') return printsRaw(key) || !Number.isFinite(value) ? String(value) : grouped(value);
	if (typeof value === 'string') {
		if (!printsRaw(key) && value.length <= 15 && PLAIN_DECIMAL.test(value)) return grouped(Number(value));
		return value;
	}
	if (Array.isArray(value))
		return value
			.filter((v) => v !== null && v !== undefined)
			.map((v) => valueText(key, v))
			.join(', ');
	return JSON.stringify(value) ?? '';
}

/** Every answer of `formAnswers`, in its own order; anything that is not an object has none. */
export function formAnswers(formAnswers: unknown): Answer[] {
	if (!isObject(formAnswers)) return [];
	const answers: Answer[] = [];
	for (const [key, value] of Object.entries(formAnswers as Record<string, unknown>)) {
		if (value === null || value === undefined) continue;
		const place = BY_KEY.get(normalise(key)) ?? unknownPlace(key, value);
		answers.push({ key, ...place, value: valueText(key, value) });
	}
	return answers;
}

export const answersIn = (answers: readonly Answer[], section: AnswerSection) => answers.filter((a) => a.section === section);
