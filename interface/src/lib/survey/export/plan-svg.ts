// The plan as an SVG document, written as text from the survey view's
// display model: sheets laid out in rows under a heading, each room with its
// fixtures, wall features, emitters, openings and labels. Plan points are
// metres with y up, drawn at (x, −y). Numbers are written to three decimals
// and never as "-0"; anything not finite is left out.

import { AREA_SHARE, fitRoomLabel, wallLabelAnchor } from '../canvas/room-label';
import { drawable, drawn } from '../canvas/scale';
import { formatLength, type LengthUnit } from '../lengths';
import type { DisplayRoom, PlanPoint, SurveyView } from '../types';
import { surveyTitle } from './file-names';
import { planSheets, type Sheet } from './sheets';
import { dayFullMonthYear } from '$lib/time/uk-dates';

export const INK = '#1f2937';
export const DARK_GREY = '#4b5563';
export const MID_GREY = '#6b7280';
const ROOM_FILL = '#f8fafc';
const WHITE = '#ffffff';
const OPENING_COLOURS: Record<string, string> = { door: '#2563eb', window: '#16a34a', passage: '#9ca3af' };
const EMITTER = '#dc2626';

/** The larger side of the SVG's own size, in pixels. */
export const SVG_PIXELS = 1600;

export interface DrawOptions {
	unit: LengthUnit;
	now: Date;
	/** The branded firm's display name. */
	firm: string;
}

export interface PlanDrawing {
	svg: string;
	/** The page in metres. */
	pageWidth: number;
	pageHeight: number;
}

/** A number as written: three decimals at most, "0" for a negative zero. */
export function num(n: number): string {
	const r = Math.round(n * 1000) / 1000;
	return r === 0 ? '0' : String(r);
}

const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

/** Unpaired halves of a character made whole as U+FFFD, so the text survives UTF-8. */
export const wellFormed = (text: string) => text.replace(LONE_SURROGATE, '\uFFFD');

const XML_ENTITIES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&apos;' };

/** Text for XML: the five specials escaped, control characters (and the two non-characters XML refuses) removed. */
export function escapeXml(text: string): string {
	return wellFormed(text)
		.replace(/[\p{Cc}\uFFFE\uFFFF]/gu, '')
		.replace(/[&<>"']/g, (c) => XML_ENTITIES[c]);
}

/** "3 March 2025", the UK day. */
export const britishDate = (d: Date) => dayFullMonthYear(d.getTime());

const UNIT_WORDS: Record<LengthUnit, string> = { m: 'metres', mm: 'millimetres' };

const finite = (...ns: number[]) => ns.every(Number.isFinite);

interface Box {
	minX: number;
	minY: number;
	width: number;
	height: number;
}

/** The drawn box of a sheet: outline points, fixture corners and wall-feature ends. */
function sheetBounds(sheet: Sheet): Box {
	const points = sheet.rooms.flatMap((room) => [
		...room.outline,
		...room.fixtures.flatMap((f) => f.outline),
		...room.wall_features.flatMap((w) => [w.from, w.to])
	]);
	const shown = drawable(points).map(drawn);
	const xs = shown.map(([x]) => x);
	const ys = shown.map(([, y]) => y);
	const minX = Math.min(...xs);
	const minY = Math.min(...ys);
	return { minX, minY, width: Math.max(...xs) - minX, height: Math.max(...ys) - minY };
}

interface Sizes {
	a: number;
	d: number;
	w: number;
	t: number;
	c: number;
	e: number;
	g: number;
	m: number;
	h: number;
}

function sizes(boxes: Box[]): Sizes {
	const L = Math.max(1, ...boxes.map((b) => Math.max(b.width, b.height)));
	const a = Math.min(0.45, Math.max(0.2, L * 0.04));
	const d = 0.62 * a;
	return { a, d, w: Math.max(0.03, 0.15 * a), t: 1.15 * a, c: 5.5 * d, e: 2.4 * d, g: 3 * a, m: 1.5 * a, h: 1.5 * a };
}

interface Placed {
	sheet: Sheet;
	box: Box;
	/** The left edge and top of the sheet's own box on the page. */
	x: number;
	y: number;
}

/** Sheets in rows, left to right, under the heading band. */
function layOut(sheets: Sheet[], s: Sizes): { placed: Placed[]; width: number; height: number } {
	const boxes = sheets.map((sheet) => {
		const box = sheetBounds(sheet);
		return { sheet, box, w: box.width + 2 * s.c, h: box.height + 2 * s.e + 1.6 * s.t };
	});
	const limit = Math.max(...boxes.map((b) => b.w), 2 * Math.sqrt(boxes.reduce((sum, b) => sum + b.w * b.h, 0)));
	const rows: (typeof boxes)[] = [];
	for (const b of boxes) {
		const row = rows[rows.length - 1];
		const width = row ? row.reduce((sum, r) => sum + r.w, 0) + b.w + s.g * row.length : Infinity;
		if (row && width <= limit) row.push(b);
		else rows.push([b]);
	}
	const placed: Placed[] = [];
	let top = s.m + 2.6 * s.h;
	let widest = 0;
	for (const row of rows) {
		let x = s.m;
		for (const b of row) {
			placed.push({ sheet: b.sheet, box: b.box, x, y: top });
			x += b.w + s.g;
		}
		widest = Math.max(widest, x - s.g - s.m);
		top += Math.max(...row.map((b) => b.h)) + s.g;
	}
	return { placed, width: widest + 2 * s.m, height: top - s.g + s.m };
}

const pts = (points: readonly PlanPoint[]) =>
	drawable(points)
		.map(drawn)
		.map(([x, y]) => `${num(x)},${num(y)}`)
		.join(' ');

function line(from: PlanPoint, to: PlanPoint, attributes: string): string {
	const [x1, y1] = drawn(from);
	const [x2, y2] = drawn(to);
	if (!finite(x1, y1, x2, y2)) return '';
	return `<line x1="${num(x1)}" y1="${num(y1)}" x2="${num(x2)}" y2="${num(y2)}" ${attributes}/>`;
}

function text(x: number, y: number, content: string, attributes: string): string {
	if (!finite(x, y)) return '';
	return `<text x="${num(x)}" y="${num(y)}" ${attributes}>${escapeXml(content)}</text>`;
}

const halo = (width: number) => `stroke="${WHITE}" stroke-width="${num(width)}" stroke-linejoin="round" paint-order="stroke"`;

function roomSvg(room: DisplayRoom, s: Sizes, unit: LengthUnit): string {
	const { w, d, a } = s;
	const out: string[] = [];
	const outline = pts(room.outline);
	out.push(
		room.closed
			? `<polygon points="${outline}" fill="${ROOM_FILL}" stroke="${INK}" stroke-width="${num(w)}" stroke-linejoin="round"/>`
			: `<polyline points="${outline}" fill="none" stroke="${INK}" stroke-width="${num(w)}" stroke-linejoin="round"/>`
	);
	for (const f of room.fixtures) {
		const dash = f.dashed ? ` stroke-dasharray="${num(1.6 * w)} ${num(1.1 * w)}"` : '';
		out.push(
			`<polygon points="${pts(f.outline)}" fill="${MID_GREY}" fill-opacity="${f.dashed ? 0.03 : 0.1}" stroke="${DARK_GREY}" stroke-width="${num(0.45 * w)}"${dash}/>`
		);
		if (f.outline.length >= 4) out.push(line(f.outline[2], f.outline[3], `stroke="${DARK_GREY}" stroke-width="${num(0.8 * w)}"`));
		const [lx, ly] = drawn(f.label_at);
		const turn = Number.isFinite(f.label_deg) && f.label_deg !== 0 ? ` transform="rotate(${num(-f.label_deg)} ${num(lx)} ${num(ly)})"` : '';
		out.push(
			text(
				lx,
				ly,
				f.title,
				`font-size="${num(0.8 * d)}"${f.dashed ? ' font-style="italic"' : ''} fill="${DARK_GREY}" text-anchor="middle" dominant-baseline="central"${turn}`
			)
		);
	}
	for (const feature of room.wall_features) {
		out.push(line(feature.from, feature.to, `stroke="${DARK_GREY}" stroke-width="${num(1.2 * w)}" stroke-dasharray="${num(3 * w)} ${num(2.4 * w)}"`));
	}
	for (const emitter of room.emitter_blocks) {
		out.push(line(emitter.from, emitter.to, `stroke="${EMITTER}" stroke-width="${num(2.4 * w)}" stroke-opacity="0.8"`));
	}
	for (const tick of room.opening_ticks) {
		const colour = OPENING_COLOURS[tick.kind] ?? OPENING_COLOURS.passage;
		out.push(line(tick.from, tick.to, `stroke="${WHITE}" stroke-width="${num(1.9 * w)}"`));
		out.push(line(tick.from, tick.to, `stroke="${colour}" stroke-width="${num(1.2 * w)}"`));
	}
	for (const label of room.wall_labels) {
		const [ox, oy] = label.outward;
		const [x, y] = drawn([label.at[0] + ox * 0.9 * d, label.at[1] + oy * 0.9 * d]);
		out.push(
			text(
				x,
				y,
				`${formatLength(label.mm, unit)} ${unit}`,
				`font-size="${num(d)}" fill="${DARK_GREY}" text-anchor="${wallLabelAnchor(label.outward)}" dominant-baseline="central" ${halo(0.2 * d)}`
			)
		);
	}
	const corners = drawable(room.outline);
	const cx = corners.reduce((sum, [x]) => sum + x, 0) / corners.length;
	const cy = -corners.reduce((sum, [, y]) => sum + y, 0) / corners.length;
	const area = room.area_m2 != null && Number.isFinite(room.area_m2) ? `${room.area_m2.toFixed(1)} m²` : null;
	// The same fitting as on screen: a name wider than its room shrinks, then is cut.
	const name = fitRoomLabel(room.name, corners.map(drawn), [cx, cy], a, area);
	const n = name.size;
	out.push(
		text(
			cx,
			area !== null ? cy - 0.35 * n : cy,
			name.text,
			`font-size="${num(n)}" font-weight="600" fill="${INK}" text-anchor="middle" dominant-baseline="central" ${halo(0.16 * n)}`
		)
	);
	if (area !== null) {
		out.push(text(cx, cy + 0.85 * n, area, `font-size="${num(AREA_SHARE * n)}" fill="${MID_GREY}" text-anchor="middle" dominant-baseline="central"`));
	}
	return out.filter(Boolean).join('\n');
}

/**
 * A generous width of a line of text: Helvetica and Arial average well under
 * these shares of the font size per character (bold a little more).
 */
function textWidth(line: string, size: number, bold: boolean): number {
	return [...line].length * size * (bold ? 0.66 : 0.6);
}

/** The drawing of the survey, or null when no room can be drawn. */
export function planSvg(view: SurveyView, options: DrawOptions): PlanDrawing | null {
	const sheets = planSheets(view.display.rooms);
	if (!sheets.length) return null;
	const s = sizes(sheets.map(sheetBounds));
	const laid = layOut(sheets, s);
	const name = surveyTitle(view.meta.name);
	const sub = `Plan drawn ${britishDate(options.now)} · ${options.firm} · lengths in ${UNIT_WORDS[options.unit]}`;
	// A small plan gets a page wide enough for its heading, which is never cut at the edge.
	const headingWidth = Math.max(textWidth(name, s.h, true), textWidth(sub, 0.55 * s.h, false));
	const page = { ...laid, width: Math.max(laid.width, headingWidth + 2 * s.m) };
	const scale = SVG_PIXELS / Math.max(page.width, page.height);
	const body = page.placed.map(({ sheet, box, x, y }) => {
		const tx = x + s.c - box.minX;
		const ty = y + 1.6 * s.t + s.e - box.minY;
		return [
			text(x + s.c, y + s.t, sheet.title, `font-size="${num(s.t)}" font-weight="600" fill="${DARK_GREY}"`),
			`<g transform="translate(${num(tx)} ${num(ty)})">`,
			...sheet.rooms.map((room) => roomSvg(room, s, options.unit)),
			'</g>'
		].join('\n');
	});
	const svg = [
		'<?xml version="1.0" encoding="UTF-8"?>',
		`<svg xmlns="http://www.w3.org/2000/svg" width="${Math.max(1, Math.round(page.width * scale))}" height="${Math.max(1, Math.round(page.height * scale))}" viewBox="0 0 ${num(page.width)} ${num(page.height)}" font-family="Helvetica, Arial, sans-serif">`,
		`<title>${escapeXml(`${name} plan`)}</title>`,
		`<rect x="0" y="0" width="${num(page.width)}" height="${num(page.height)}" fill="${WHITE}"/>`,
		text(s.m, s.m + s.h, name, `font-size="${num(s.h)}" font-weight="bold" fill="${INK}"`),
		text(s.m, s.m + 2.1 * s.h, sub, `font-size="${num(0.55 * s.h)}" fill="${MID_GREY}"`),
		...body,
		'</svg>',
		''
	].join('\n');
	return { svg, pageWidth: page.width, pageHeight: page.height };
}
