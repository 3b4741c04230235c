// The roof analysis, prices and party walls of a design as the web service
// sends them, read strictly: a face or panel that does not read makes the
// whole analysis unreadable, so the screen never lays panels on half a roof.

import type { Point } from './geometry';
import type { PhotoCorners } from './mercator';
import { readLatLng } from './plot';
import type { DesignChoices, PriceList } from './pricing';
import { initialFaceChoice, type Face, type Guard, type LayoutPanel } from './rules';
import { isFiniteNumber, isObject, text, type Json } from '$lib/records/read';

export interface Analysis {
	faces: Face[];
	watts: number;
	photo: { widthM: number; heightM: number; corners: PhotoCorners | null };
	plotOutline: Point[] | null;
	googleMaxPanels: number | null;
	imageryDate: unknown;
}

const isPoint = (p: unknown): p is Point => isObject(p) && isFiniteNumber(p.x) && isFiniteNumber(p.y);
const outline = (value: unknown): Point[] | null => (Array.isArray(value) && value.every(isPoint) ? value : null);

function readPanels(value: unknown): LayoutPanel[] | null {
	if (!Array.isArray(value)) return null;
	const panels: LayoutPanel[] = [];
	for (const p of value) {
		const corners = isObject(p) ? outline(p.corners) : null;
		if (!corners || corners.length < 4 || !isFiniteNumber((p as Json).kwhYear)) return null;
		panels.push({ corners, kwhYear: (p as Json).kwhYear as number });
	}
	return panels;
}

function readFace(value: unknown): Face | null {
	if (!isObject(value) || !(typeof value.id === 'string' || isFiniteNumber(value.id))) return null;
	const shape = outline(value.outline);
	const layouts = isObject(value.layouts) ? value.layouts : null;
	const portrait = readPanels(layouts?.portrait ?? []);
	const landscape = readPanels(layouts?.landscape ?? []);
	const obstacles = Array.isArray(value.obstacles) ? value.obstacles.map(outline) : [];
	if (!shape || !portrait || !landscape || obstacles.some((o) => !o)) return null;
	if (!isFiniteNumber(value.azimuthDeg) || !isFiniteNumber(value.pitchDeg)) return null;
	return {
		id: String(value.id),
		compass: text(value.compass),
		azimuthDeg: value.azimuthDeg,
		pitchDeg: value.pitchDeg,
		outline: shape,
		obstacles: obstacles as Point[][],
		layouts: { portrait, landscape },
		preferred: value.preferred === 'landscape' ? 'landscape' : 'portrait',
		defaultOn: value.defaultOn === true,
		usable: value.usable !== false,
		note: text(value.note),
		roofAreaM2: isFiniteNumber(value.roofAreaM2) ? value.roofAreaM2 : 0
	};
}

function readCorners(value: unknown): PhotoCorners | null {
	if (!isObject(value)) return null;
	const topLeft = readLatLng(value.topLeft);
	const topRight = readLatLng(value.topRight);
	const bottomLeft = readLatLng(value.bottomLeft);
	return topLeft && topRight && bottomLeft ? { topLeft, topRight, bottomLeft } : null;
}

export function readAnalysis(value: unknown): Analysis | null {
	if (!isObject(value) || !Array.isArray(value.faces) || !isObject(value.photo)) return null;
	const faces = value.faces.map(readFace);
	if (faces.some((f) => !f)) return null;
	const { photo } = value;
	if (!isFiniteNumber(photo.widthM) || !isFiniteNumber(photo.heightM) || photo.widthM <= 0 || photo.heightM <= 0) return null;
	const watts = isObject(value.panel) && isFiniteNumber(value.panel.watts) ? value.panel.watts : 0;
	return {
		faces: faces as Face[],
		watts,
		photo: { widthM: photo.widthM, heightM: photo.heightM, corners: readCorners(photo.corners) },
		plotOutline: isObject(value.plot) ? outline(value.plot.outline) : null,
		googleMaxPanels: isFiniteNumber(value.googleMaxPanels) ? value.googleMaxPanels : null,
		imageryDate: value.imageryDate ?? null
	};
}

export function readPrices(value: unknown): PriceList | null {
	if (!isObject(value)) return null;
	const n = (key: string, fallback = 0) => (isFiniteNumber(value[key]) ? (value[key] as number) : fallback);
	const optional = (key: string) => (isFiniteNumber(value[key]) ? (value[key] as number) : undefined);
	const addons = (Array.isArray(value.addons) ? value.addons : []).flatMap((a) =>
		isObject(a) && typeof a.id === 'string' && isFiniteNumber(a.unitPrice)
			? [{ id: a.id, label: text(a.label) || a.id, unitPrice: a.unitPrice, maxQty: isFiniteNumber(a.maxQty) ? a.maxQty : 1 }]
			: []
	);
	return {
		panel: n('panel'),
		battery: n('battery'),
		batteryKwh: n('batteryKwh'),
		iboost: n('iboost'),
		jobCharge: n('jobCharge'),
		scaffoldPerElevation: n('scaffoldPerElevation'),
		largeSystemFrom: n('largeSystemFrom', 21),
		largeSystemPanel: n('largeSystemPanel'),
		addons,
		stringInverter: optional('stringInverter'),
		largeStringInverter: optional('largeStringInverter'),
		hybridInverter: optional('hybridInverter'),
		midHybridInverter: optional('midHybridInverter'),
		largeHybridInverter: optional('largeHybridInverter')
	};
}

export interface PartyWalls {
	walls: [Point, Point][];
	pin: Point | null;
	setbackM: number;
	house: unknown;
}

/** The answer's party walls; null without any party-wall data. */
export function readPartyWalls(value: unknown): PartyWalls | null {
	if (!isObject(value)) return null;
	const walls = (Array.isArray(value.walls) ? value.walls : []).flatMap((w): [Point, Point][] => {
		const ends = isObject(w) && Array.isArray(w.ends) ? w.ends : null;
		return ends && ends.length === 2 && ends.every(isPoint) ? [[ends[0], ends[1]]] : [];
	});
	return { walls, pin: isPoint(value.pin) ? value.pin : null, setbackM: isFiniteNumber(value.setbackM) ? value.setbackM : 0, house: value.house ?? null };
}

/** The rule guard of the party walls, only when some are drawn. */
export const guardOf = (partyWalls: PartyWalls | null): Guard | null =>
	partyWalls && partyWalls.walls.length && partyWalls.pin ? { walls: partyWalls.walls, pin: partyWalls.pin, setbackM: partyWalls.setbackM } : null;

export function initialChoices(analysis: Analysis): DesignChoices {
	const compasses = new Set(analysis.faces.filter((f) => f.defaultOn).map((f) => f.compass));
	return {
		faces: Object.fromEntries(analysis.faces.map((f) => [f.id, initialFaceChoice(f)])),
		batteries: 0,
		iboost: false,
		scaffoldSides: Math.min(4, Math.max(1, compasses.size))
	};
}

/** Saved choices laid over the analysis's initial ones, so a face the saved design lacks still has one. */
export function readChoices(value: unknown, analysis: Analysis): DesignChoices {
	const start = initialChoices(analysis);
	if (!isObject(value)) return start;
	const faces = isObject(value.faces) ? value.faces : {};
	for (const face of analysis.faces) {
		const saved = faces[face.id];
		if (!isObject(saved)) continue;
		start.faces[face.id] = {
			on: saved.on === true,
			orientation: saved.orientation === 'landscape' ? 'landscape' : 'portrait',
			removed: Array.isArray(saved.removed) ? saved.removed.filter((i): i is number => Number.isInteger(i)) : [],
			...(isPoint(saved.shift) ? { shift: saved.shift } : {}),
			...(Array.isArray(saved.moves) && saved.moves.length ? { moves: saved.moves.filter((m) => isObject(m) && Number.isInteger(m.index)) as never } : {})
		};
	}
	const usage = isObject(value.usage) && isFiniteNumber(value.usage.kwhYear) ? (value.usage as never) : undefined;
	return {
		...start,
		batteries: isFiniteNumber(value.batteries) ? value.batteries : 0,
		iboost: value.iboost === true,
		scaffoldSides: isFiniteNumber(value.scaffoldSides) ? value.scaffoldSides : start.scaffoldSides,
		...(usage ? { usage } : {}),
		...(isObject(value.addons) ? { addons: value.addons as Record<string, number> } : {}),
		...(Array.isArray(value.extras)
			? { extras: value.extras.filter((e) => isObject(e) && typeof e.label === 'string' && isFiniteNumber(e.price)) as never }
			: {})
	};
}
