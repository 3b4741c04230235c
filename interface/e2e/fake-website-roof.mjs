// The roof routes of the fake web service, answering as the website does from
// generated fixtures: address suggestions, located addresses, Land Registry
// plots (usable, several homes, none, or a failure), satellite photos (one
// colour per zoom), a roof analysis of two rectangular faces laid out 0.4 m
// inside their edges with a chimney, cut at a semi's party wall, saved
// designs with their one-page letter as a small real PDF, served as
// storage serves files.
//
// It keeps the website's rules: one `session` token per address entry (a
// token that already chose a suggestion is refused), positions with 7
// decimals, zoom 17 to 21.

import { crc32, deflateSync } from 'node:zlib';
import { makePdf } from './document-fixtures.mjs';

const P = '/api/solvaro';
const DESIGN = /^\/api\/solvaro\/roof-designs\/([^/]+)(\/letter|\/sunlight)?$/;
const FILE = /^\/files\/([^/]+\.pdf)$/;
const SEVEN = /^-?\d{1,3}\.\d{7}$/;

/** A `size` × `size` PNG of one colour. @param {number[]} colour @param {number} [size] */
export function plainPng([r, g, b], size = 64) {
	const chunk = (/** @type {string} */ type, /** @type {Buffer} */ body) => {
		const head = Buffer.alloc(8);
		head.writeUInt32BE(body.length, 0);
		head.write(type, 4, 'latin1');
		const tail = Buffer.alloc(4);
		tail.writeUInt32BE(crc32(Buffer.concat([Buffer.from(type, 'latin1'), body])), 0);
		return Buffer.concat([head, body, tail]);
	};
	const header = Buffer.alloc(13);
	header.writeUInt32BE(size, 0);
	header.writeUInt32BE(size, 4);
	header.set([8, 2, 0, 0, 0], 8);
	const row = Buffer.concat([Buffer.from([0]), Buffer.from(Array.from({ length: size }, () => [r, g, b]).flat())]);
	const pixels = deflateSync(Buffer.concat(Array.from({ length: size }, () => row)));
	return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header), chunk('IDAT', pixels), chunk('IEND', Buffer.alloc(0))]);
}

/** The photo colour of each zoom, so a test can tell which zoom it is shown. */
/** @type {Record<number, number[]>} */
export const ZOOM_COLOURS = { 17: [40, 90, 40], 18: [60, 110, 60], 19: [80, 130, 80], 20: [100, 150, 100], 21: [120, 170, 120] };

// The analysed roof, in metres on a 40 m photo centred on the pin (x right, y down).
const PHOTO_M = 40;
const PITCH = 35;
const COS = Math.cos((PITCH * Math.PI) / 180);
const PANEL = { along: 1.134, up: 1.722 };
const HOUSE = { left: 9, right: 33, ridge: 20, southEaves: 25, northEaves: 15 };
const CHIMNEY = { x0: 14, x1: 14.6, y0: 20.3, y1: 20.9 };
const SETBACK_M = 0.5;

const rect = (/** @type {number} */ x0, /** @type {number} */ y0, /** @type {number} */ x1, /** @type {number} */ y1) => [
	{ x: x0, y: y0 },
	{ x: x1, y: y0 },
	{ x: x1, y: y1 },
	{ x: x0, y: y1 }
];

/**
 * Panels in rows from the eaves, 0.41 m (on the slope) inside the face, clear of the chimney by 0.31 m.
 * @param {number} left @param {number} right @param {number} eaves @param {number} ridge @param {string} orientation @param {number} kwh
 */
function layout(left, right, eaves, ridge, orientation, kwh) {
	const [along, up] = orientation === 'portrait' ? [PANEL.along, PANEL.up] : [PANEL.up, PANEL.along];
	const dir = Math.sign(ridge - eaves);
	const depth = Math.abs(ridge - eaves) / COS;
	const panels = [];
	for (let row = 0; 0.41 + (row + 1) * up + row * 0.02 <= depth - 0.41; row++) {
		for (let col = 0; left + 0.41 + (col + 1) * along + col * 0.02 <= right - 0.41; col++) {
			const x = left + 0.41 + col * (along + 0.02);
			const y = eaves + dir * (0.41 + row * (up + 0.02)) * COS;
			const y2 = y + dir * up * COS;
			const clear =
				x + along + 0.31 <= CHIMNEY.x0 || x - 0.31 >= CHIMNEY.x1 || Math.max(y, y2) + 0.31 * COS <= CHIMNEY.y0 || Math.min(y, y2) - 0.31 * COS >= CHIMNEY.y1;
			if (!clear) continue;
			panels.push({
				corners: [
					{ x, y },
					{ x: x + along, y },
					{ x: x + along, y: y2 },
					{ x, y: y2 }
				],
				kwhYear: kwh - row * 4 - col
			});
		}
	}
	return panels;
}

/** The analysis of the whole house, or of the customer's half up to a party wall at `wallX`. @param {number} [wallX] */
function analysis(wallX) {
	const right = wallX ?? HOUSE.right;
	const inner = wallX === undefined ? right : right - SETBACK_M + 0.41;
	/** @param {string} id @param {string} compass @param {number} azimuthDeg @param {number} eaves @param {number} kwh @param {object} extra */
	const face = (id, compass, azimuthDeg, eaves, kwh, extra) => ({
		id,
		compass,
		azimuthDeg,
		pitchDeg: PITCH,
		outline: rect(HOUSE.left, Math.min(eaves, HOUSE.ridge), right, Math.max(eaves, HOUSE.ridge)),
		obstacles: id === 'south' ? [rect(CHIMNEY.x0, CHIMNEY.y0, CHIMNEY.x1, CHIMNEY.y1)] : [],
		layouts: {
			portrait: layout(HOUSE.left, inner, eaves, HOUSE.ridge, 'portrait', kwh),
			landscape: layout(HOUSE.left, inner, eaves, HOUSE.ridge, 'landscape', kwh)
		},
		preferred: 'portrait',
		roofAreaM2: Math.round(((right - HOUSE.left) * Math.abs(eaves - HOUSE.ridge)) / COS),
		...extra
	});
	return {
		faces: [
			face('south', 'South', 180, HOUSE.southEaves, 430, { defaultOn: true, usable: true, note: 'Best for panels' }),
			face('north', 'North', 0, HOUSE.northEaves, 250, { defaultOn: false, usable: true, note: 'Faces north: little sun' })
		],
		panel: { watts: 455 },
		photo: { widthM: PHOTO_M, heightM: PHOTO_M },
		plot: null,
		googleMaxPanels: 40,
		imageryDate: { year: 2022, month: 6 }
	};
}

const SUNLIGHT = {
	available: true,
	heat: plainPng([250, 180, 40], 16).toString('base64'),
	building: [rect(HOUSE.left, HOUSE.northEaves, HOUSE.right, HOUSE.southEaves)],
	legend: { low: 600, high: 1050, median: 900, uniform: false },
	// 2 m cells over the photo: the south half sunnier.
	grid: { cols: 20, rows: 20, cellM: 2, values: Array.from({ length: 400 }, (_, i) => (Math.floor(i / 20) >= 10 ? 1000 + (i % 20) : 650)) }
};

/** What a saved design keeps of its sunlight: the picture as saved and its readout. */
const SAVED_SUNLIGHT = {
	imageUrl: `data:image/png;base64,${plainPng([250, 140, 30], 16).toString('base64')}`,
	legend: SUNLIGHT.legend,
	best: 1019,
	sunniestShare: 50,
	notes: [],
	imageryDate: { year: 2024, month: 5 }
};

export const PRICES = {
	panel: 185,
	battery: 2650,
	batteryKwh: 5.32,
	iboost: 320,
	jobCharge: 2100,
	scaffoldPerElevation: 450,
	largeSystemFrom: 21,
	largeSystemPanel: 30,
	addons: [{ id: 'bird-mesh', label: 'Bird mesh', unitPrice: 95, maxQty: 2 }],
	stringInverter: 620,
	largeStringInverter: 840,
	hybridInverter: 1150,
	midHybridInverter: 1380,
	largeHybridInverter: 1990
};

/** Degrees per metre near `lat`. */
const perMetre = (/** @type {number} */ lat) => ({ lat: 1 / 111_320, lng: 1 / (111_320 * Math.cos((lat * Math.PI) / 180)) });

export function roofRoutes() {
	let serial = 0;
	const finished = new Set();
	const routes = {
		/** Addresses the search knows: {placeId, main, secondary, lat, lng}. */
		places: [
			{ placeId: 'place-elm', main: '14 Elm Close', secondary: 'Fareham PO16 7AA', lat: 50.8512345, lng: -1.1798765 },
			{ placeId: 'place-elm-2', main: '16 Elm Close', secondary: 'Fareham PO16 7AA', lat: 50.8513, lng: -1.1797 },
			{ placeId: 'place-oak', main: '3 Oak Road', secondary: 'Fareham PO15 5AB', lat: 50.8601, lng: -1.2011 }
		],
		/** Subjects by lead and customer id: {address, name, lat, lng, precise}. */
		subjects: /** @type {Record<string, any>} */ ({}),
		customers: /** @type {any[]} */ ([]),
		/** What the plot check answers: 'usable', 'several', 'none' or 'error'. */
		plot: 'usable',
		/** Whether an analysis sends the photo's corners as well as its size. */
		corners: true,
		/** Whether a design keeps its sunlight when saved; without it the design must fetch it. */
		sunlightOnSave: true,
		/** The house of every cut, as sent. */
		cuts: /** @type {any[]} */ ([]),
		designs: /** @type {Map<string, any>} */ (new Map()),
		letters: /** @type {Map<string, Buffer>} */ (new Map()),
		/**
		 * Answers a roof request, or null when the path is none of ours.
		 * @param {{ method: string, path: string, body: string }} request
	
		 * @returns {null | { status: number, body?: unknown, bytes?: Buffer, contentType?: string, headers?: Record<string, string> }}
		 */
		handle({ method, path, body }) {
			const url = new URL(path, 'http://127.0.0.1');
			const q = url.searchParams;
			const sent = body ? JSON.parse(body) : {};
			const bad = (/** @type {string} */ error) => ({ status: 400, body: { error } });
			if (url.pathname === `${P}/places/autocomplete`) {
				const session = q.get('session') ?? '';
				if (!/^[0-9a-f]{32}$/.test(session)) return bad('A session token is required');
				if (finished.has(session)) return bad('That address session has ended');
				const text = (q.get('q') ?? '').toLowerCase();
				const predictions = routes.places
					.filter((p) => `${p.main}, ${p.secondary}`.toLowerCase().includes(text))
					.map(({ placeId, main, secondary }) => ({ placeId, main, secondary }));
				return { status: 200, body: { predictions } };
			}
			if (url.pathname === `${P}/roof-designs/locate` && method === 'POST') {
				if (sent.session) finished.add(sent.session);
				const known = sent.leadId ? routes.subjects[sent.leadId] : sent.customerId ? routes.subjects[sent.customerId] : null;
				const place = sent.placeId ? routes.places.find((p) => p.placeId === sent.placeId) : null;
				const typed = sent.address ? routes.places.find((p) => `${p.main}, ${p.secondary}`.toLowerCase().startsWith(sent.address.toLowerCase())) : null;
				const found =
					known ??
					(place ? { address: `${place.main}, ${place.secondary}`, ...place, precise: true } : null) ??
					(typed ? { address: `${typed.main}, ${typed.secondary}`, ...typed, precise: false } : null);
				if (!found) return { status: 404, body: { error: 'No address matches that' } };
				const { lat, lng, precise = true, ...subject } = found;
				const pin = sent.pin ?? { lat, lng };
				return {
					status: 200,
					body: {
						subject: { ...subject, leadId: sent.leadId, customerId: sent.customerId },
						precise,
						kind: precise ? 'rooftop' : 'area',
						lat: pin.lat,
						lng: pin.lng
					}
				};
			}
			if (url.pathname === `${P}/roof-designs/plot` && method === 'POST') {
				if (typeof sent.lat !== 'number' || typeof sent.lng !== 'number') return bad('lat and lng are required');
				if (routes.plot === 'error') return { status: 500, body: { error: 'Land Registry is not answering' } };
				if (routes.plot === 'none') return { status: 200, body: { status: 'none', reason: 'No registered title covers this point.', published: '2024-06' } };
				const d = perMetre(sent.lat);
				const ring = [
					[sent.lat - 8 * d.lat, sent.lng - 11 * d.lng],
					[sent.lat - 8 * d.lat, sent.lng + 1 * d.lng],
					[sent.lat + 8 * d.lat, sent.lng + 1 * d.lng],
					[sent.lat + 8 * d.lat, sent.lng - 11 * d.lng]
				];
				const neighbour = ring.map(([a, b]) => [a, b + 12 * d.lng]);
				const point = sent.kind === 'pin' ? undefined : { lat: sent.lat + 2 * d.lat, lng: sent.lng };
				return {
					status: 200,
					body: {
						status: 'found',
						point,
						usable: routes.plot === 'usable',
						confidence: 'sure',
						reasons: routes.plot === 'usable' ? [] : ['Three addresses share this title.'],
						plot: { id: '100200300', rings: [ring], house: 'semi' },
						candidates: [{ id: '100200301', rings: [neighbour] }],
						published: '2024-06'
					}
				};
			}
			if (url.pathname === `${P}/places/satellite` && method === 'GET') {
				const zoom = Number(q.get('zoom'));
				if (!SEVEN.test(q.get('lat') ?? '') || !SEVEN.test(q.get('lng') ?? '')) return bad('Positions need 7 decimals');
				if (!Number.isInteger(zoom) || zoom < 17 || zoom > 21) return bad('Zoom must be 17 to 21');
				return { status: 200, bytes: plainPng(ZOOM_COLOURS[zoom]), contentType: 'image/png' };
			}
			if (url.pathname === `${P}/customers` && method === 'GET') return { status: 200, body: { customers: routes.customers } };
			if (url.pathname === `${P}/roof-designs/analyse` && method === 'POST') return routes.analyse(sent);
			if (url.pathname === `${P}/roof-designs` && method === 'POST') {
				if (!sent.token || !sent.photo || !sent.choices || !sent.subject) return bad('subject, token, photo and choices are required');
				const id = `design-${++serial}`;
				const made = routes.tokens.get(sent.token);
				if (!made) return { status: 409, body: { error: 'The analysis has expired' } };
				const sunlight = routes.sunlightOnSave ? { sunlight: SAVED_SUNLIGHT } : { sunlightNote: 'The sunlight was not fetched when this design was saved.' };
				routes.designs.set(id, {
					id,
					subject: sent.subject,
					choices: sent.choices,
					house: sent.house ?? null,
					analysis: { ...made.analysis, photo: { widthM: PHOTO_M, heightM: PHOTO_M } },
					partyWalls: made.partyWalls,
					photo: sent.photo,
					...sunlight
				});
				return { status: 200, body: { id, timeline: sent.subject.leadId ? 'added' : 'none' } };
			}
			const design = DESIGN.exec(url.pathname);
			if (design) {
				const saved = routes.designs.get(decodeURIComponent(design[1]));
				if (!saved) return { status: 404, body: { error: 'No such design' } };
				if (!design[2] && method === 'GET')
					return { status: 200, body: { design: saved, photo: saved.photo, prices: PRICES, partyWalls: saved.partyWalls ?? null } };
				if (!design[2] && method === 'PATCH') {
					if (sent.choices) saved.choices = sent.choices;
					if (sent.subject) saved.subject = { ...saved.subject, ...sent.subject };
					return { status: 200, body: { design: saved } };
				}
				if (design[2] === '/sunlight' && method === 'POST') {
					const { imageryDate, ...sunlight } = SAVED_SUNLIGHT;
					Object.assign(saved, { sunlight, sunlightNote: '' });
					return { status: 200, body: { design: saved, imageryDate } };
				}
				if (design[2] === '/letter' && method === 'POST') {
					const name = `roof-${saved.id}${sent.price ? '' : '-no-price'}.pdf`;
					routes.letters.set(name, makePdf(1));
					return { status: 200, body: { url: `${routes.origin}/files/${name}`, name } };
				}
			}
			return null;
		},
		/** Where letters are served from, as storage would: the server's own origin unless a test names another. */
		origin: '',
		/**
		 * A letter's bytes, asked for as storage is: no app header, no bearer.
		 * @param {string} path
		 * @returns {null | { status: number, bytes: Buffer, contentType: string }}
		 */
		file(path) {
			const file = FILE.exec(new URL(path, 'http://127.0.0.1').pathname);
			const bytes = file ? routes.letters.get(file[1]) : undefined;
			return bytes ? { status: 200, bytes, contentType: 'application/pdf' } : null;
		},
		tokens: /** @type {Map<string, any>} */ (new Map()),
		/** @param {any} sent @returns {{ status: number, body?: unknown, bytes?: Buffer, contentType?: string, headers?: Record<string, string> }} */
		analyse(sent) {
			const bad = (/** @type {string} */ error) => ({ status: 400, body: { error } });
			if (sent.token) {
				// A cut at the party wall drawn on the photo.
				const base = routes.tokens.get(sent.token);
				if (!base || !sent.house) return { status: 409, body: { error: 'The analysis has expired' } };
				routes.cuts.push(sent.house);
				const cut = routes.cutAt(base.pin, sent.house);
				if (!cut) return { status: 200, body: { analysis: base.analysis, partyWalls: null, sunlight: SUNLIGHT } };
				Object.assign(base, cut);
				return { status: 200, body: { ...cut, sunlight: SUNLIGHT } };
			}
			const pin = sent.pin;
			if (!pin || typeof pin.lat !== 'number' || typeof pin.lng !== 'number') return bad('A pin is required');
			const d = perMetre(pin.lat);
			/** @type {Record<string, unknown>} */
			const photo = { widthM: PHOTO_M, heightM: PHOTO_M };
			if (routes.corners) {
				photo.corners = {
					topLeft: { lat: pin.lat + 20 * d.lat, lng: pin.lng - 20 * d.lng },
					topRight: { lat: pin.lat + 20 * d.lat, lng: pin.lng + 20 * d.lng },
					bottomLeft: { lat: pin.lat - 20 * d.lat, lng: pin.lng - 20 * d.lng }
				};
			}
			const type = sent.house?.type ?? null;
			// A plot stands in for the party wall at its edge; walls sent are cut at once.
			const plotWall = [
				[
					{ lat: pin.lat + 10 * d.lat, lng: pin.lng + 1 * d.lng },
					{ lat: pin.lat - 10 * d.lat, lng: pin.lng + 1 * d.lng }
				]
			];
			const cut = sent.plot
				? routes.cutAt(pin, { type: type ?? 'semi', walls: plotWall }, { type: type ?? 'semi', walls: [] })
				: sent.house?.walls?.length
					? routes.cutAt(pin, sent.house)
					: null;
			const whole = cut?.analysis ?? analysis();
			const token = `tok-${++serial}`;
			routes.tokens.set(token, { pin, analysis: whole, partyWalls: cut?.partyWalls ?? null });
			const subject = sent.leadId ? routes.subjects[sent.leadId] : sent.customerId ? routes.subjects[sent.customerId] : { address: sent.address ?? '' };
			return {
				status: 200,
				body: {
					analysis: { ...whole, photo, plot: sent.plot ? { outline: rect(HOUSE.left - 2, 10, 21, 30) } : null },
					photo: plainPng(ZOOM_COLOURS[20], 32).toString('base64'),
					token,
					prices: PRICES,
					subject: { address: subject?.address ?? '', name: subject?.name, leadId: sent.leadId, customerId: sent.customerId },
					partyWalls: cut?.partyWalls ?? { walls: [], pin: { x: 20, y: 20 }, setbackM: SETBACK_M, ...(type === 'detached' ? { house: sent.house } : {}) },
					plot: sent.plot ? { id: sent.plot, house: type ?? 'semi', published: '2024-06' } : null,
					sunlight: SUNLIGHT
				}
			};
		},
		/**
		 * The customer's half of the roof up to the first wall's average longitude, or null without walls.
		 * @param {{ lat: number, lng: number }} pin @param {any} house @param {any} [carried]
		 */
		cutAt(pin, house, carried = house) {
			const walls = house.walls ?? [];
			if (!walls.length) return null;
			const d = perMetre(pin.lat);
			const [a, b] = walls[0];
			const wallX = PHOTO_M / 2 + ((a.lng + b.lng) / 2 - pin.lng) / d.lng;
			const cut = analysis(Math.round(wallX * 100) / 100);
			return {
				analysis: { ...cut, photo: { widthM: PHOTO_M, heightM: PHOTO_M } },
				partyWalls: {
					walls: [
						{
							ends: [
								{ x: wallX, y: 5 },
								{ x: wallX, y: 35 }
							]
						}
					],
					pin: { x: 20, y: 20 },
					setbackM: SETBACK_M,
					house: carried
				}
			};
		}
	};
	return routes;
}
