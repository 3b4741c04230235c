// The quick estimate's routes of the fake web service: a measured roof (or
// typical figures for a direction, or none found), a hand-placed layout priced
// per face, estimates for every panel
// count with and without a battery, saving to the lead (refused once with
// `address_mismatch` while a lead address is set), the PDF as a real file with
// a Content-Disposition name, and the e-mail.
//
// It keeps the website's rules: estimates and exports need a token it issued,
// the export asks for `application/pdf`, and `confirmAddress` comes only
// after a mismatch.

import { makePdf } from './document-fixtures.mjs';
import { plainPng } from './fake-website-roof.mjs';

const P = '/api/solvaro';
const LEAD_ESTIMATE = /^\/api\/solvaro\/leads\/([^/]+)\/estimate$/;
const EMAIL = /^\/api\/solvaro\/estimator\/saved\/([^/]+)\/email$/;
const COUNTS = [6, 8, 10, 12];
const MODULES = 2;

const rect = (/** @type {number} */ x, /** @type {number} */ y, /** @type {number} */ w, /** @type {number} */ h) => [
	{ x, y },
	{ x: x + w, y },
	{ x: x + w, y: y + h },
	{ x, y: y + h }
];

/** One priced option, with round figures that grow with the panels and the battery. */
function option(/** @type {number} */ panels, /** @type {number} */ batteries) {
	const price = { panels: panels * 180, inverter: 950, batteries: batteries * 1400, fitting: 2400, scaffoldSides: 2, scaffolding: 700, total: 0 };
	price.total = price.panels + price.inverter + price.batteries + price.fitting + price.scaffolding;
	const annual = panels * 52 + batteries * 110;
	return {
		panels,
		kwp: Math.round((panels * 455) / 100) / 10,
		inverterModel: batteries ? 'SolaX X1 Hybrid' : 'SolaX X1 Boost',
		needsG99: panels > 16,
		generationKwh: panels * 410,
		batteries,
		batteryKwh: batteries * 5.32,
		price,
		saving: { annual, bill: annual - panels * 12, export: panels * 12 },
		paybackYears: Math.round((price.total / annual) * 10) / 10
	};
}

/** Where the photo's roof lies: the pin at the centre of a 40 m photo. */
export const ROOF_PLAN = {
	south: rect(15.9, 18, 8.2, 4.2),
	/** A west slope the automatic layout leaves out. */
	west: rect(11, 17, 4, 5.5)
};
/** Next door lies east of this line, away from the pin. */
const PARTY_WALL = [
	{ x: 25, y: 15 },
	{ x: 25, y: 25 }
];

/** Two rows of six portrait panels on the south face, 35° (1.72 m up the slope is 1.41 m on the photo). */
function measuredRoof() {
	return {
		photo: { png: plainPng([90, 110, 80], 32).toString('base64'), widthM: 40, heightM: 40 },
		panel: { lengthM: 1.72, widthM: 1.13 },
		faces: [
			{ outline: ROOF_PLAN.south, compass: 'South', azimuthDeg: 180, pitchDeg: 35, used: true },
			{ outline: ROOF_PLAN.west, compass: 'West', azimuthDeg: 270, pitchDeg: 30, used: false }
		],
		panels: Array.from({ length: 12 }, (_, i) => ({ corners: rect(16.3 + (i % 6) * 1.2, 18.4 + Math.floor(i / 6) * 1.45, 1.13, 1.41) })),
		walls: null,
		beyond: null
	};
}

const COMPASS = ['South', 'West'];

export function estimatorRoutes() {
	let serial = 0;
	const tokens = new Set();
	const mismatched = new Set();
	const routes = {
		/** What a measurement finds: 'roof', or 'none' (not measurable from the air). */
		found: 'roof',
		/** The lead's own address; a save for another is refused once as a mismatch. */
		leadAddress: '',
		/** Tokens given out before this was called no longer count, as the website's expire. */
		expire() {
			tokens.clear();
		},
		/** Every estimate, save, export and e-mail request, as sent. */
		asked: /** @type {{ path: string, body: any }[]} */ ([]),
		saves: /** @type {any[]} */ ([]),
		exports: /** @type {any[]} */ ([]),
		/**
		 * @param {{ method: string, path: string, headers: Record<string, string | string[] | undefined>, body: string }} request
		 * @returns {null | { status: number, body?: unknown, bytes?: Buffer, contentType?: string, headers?: Record<string, string> }}
		 */
		handle({ method, path, headers, body }) {
			const url = new URL(path, 'http://127.0.0.1');
			if (method !== 'POST') return null;
			const own = url.pathname.startsWith(`${P}/estimator/`) || LEAD_ESTIMATE.test(url.pathname);
			if (!own) return null;
			const sent = body ? JSON.parse(body) : {};
			routes.asked.push({ path: url.pathname, body: sent });
			const bad = (/** @type {string} */ error) => ({ status: 400, body: { error } });
			const expired = { status: 409, body: { error: 'The roof measurement has expired' } };
			if (url.pathname === `${P}/estimator/roof`) {
				if (typeof sent.lat !== 'number' || typeof sent.lng !== 'number') return bad('lat and lng are required');
				if (!sent.direction && routes.found === 'none') return { status: 200, body: { found: false, reason: 'Google has no aerial survey of this roof yet.' } };
				const token = `est-${++serial}`;
				tokens.add(token);
				const tariff = { unitRatePence: 24.86, standingChargePoundsAYear: 195, period: 'January to March 2026' };
				if (sent.direction) {
					return {
						status: 200,
						body: {
							found: true,
							token,
							roof: null,
							summary: { source: 'table', fits: 12, faces: [], imageryDate: null, house: null },
							tariff,
							plot: null,
							sunlight: null
						}
					};
				}
				const walls = sent.house?.walls?.length ?? (sent.plot ? 1 : 0);
				const summary = {
					source: 'roof',
					fits: 14,
					faces: [{ compass: 'South', pitchDeg: 35, panels: 12 }],
					imageryDate: '2024-05',
					house: walls ? { walls, setbackM: 0.3 } : null
				};
				const roof = { ...measuredRoof(), walls: walls ? [PARTY_WALL] : null };
				const plot = sent.plot ? { id: sent.plot, published: '2024-06', sharedWalls: 1, house: 'semi', suggested: null, note: '', attribution: null } : null;
				return { status: 200, body: { found: true, token, roof, summary, tariff, plot, sunlight: null } };
			}
			if (url.pathname === `${P}/estimator/layout`) {
				if (!tokens.has(sent.token)) return expired;
				const panels = sent.panels;
				if (!Array.isArray(panels) || !panels.length) return bad('Place at least one panel');
				if (panels.some((p) => p?.face !== null && !COMPASS[p?.face])) return bad('A panel names a face the roof does not have');
				const offFace = panels.filter((p) => p.face === null).length;
				if (offFace && !['South', 'South East', 'South West', 'East', 'West'].includes(sent.offFace)) return bad('Say which way the panels off the roof face');
				if (!offFace && sent.offFace !== null) return bad('offFace is only for panels off the roof');
				const token = `est-${++serial}`;
				tokens.add(token);
				const faces = COMPASS.map((compass, face) => ({ compass, pitchDeg: face ? 30 : 35, panels: panels.filter((p) => p.face === face).length })).filter(
					(f) => f.panels
				);
				if (offFace) faces.push({ compass: sent.offFace, pitchDeg: 35, panels: offFace });
				return { status: 200, body: { token, summary: { source: 'roof', fits: panels.length, faces, imageryDate: '2024-05', house: null } } };
			}
			if (url.pathname === `${P}/estimator/estimate`) {
				if (!tokens.has(sent.token)) return expired;
				const bill = sent.annualBillPounds;
				const rate = sent.unitRatePence;
				if (typeof bill !== 'number' || typeof rate !== 'number') return bad('annualBillPounds and unitRatePence are required');
				const options = COUNTS.flatMap((n) => [option(n, 0), option(n, MODULES)]);
				return {
					status: 200,
					body: {
						annualBillPounds: bill,
						unitRatePence: rate,
						annualUsageKwh: Math.round((bill * 100) / rate),
						panelCounts: COUNTS,
						batteryModules: MODULES,
						recommended: { panels: 10, batteries: bill >= 1500 ? MODULES : 0 },
						options
					}
				};
			}
			if (url.pathname === `${P}/estimator/export`) {
				if (!String(headers.accept ?? '').includes('application/pdf')) return { status: 406, body: { error: 'Ask for a PDF' } };
				if (!tokens.has(sent.token) || !sent.scene) return expired;
				routes.exports.push(sent);
				return {
					status: 200,
					bytes: makePdf(2),
					contentType: 'application/pdf',
					headers: {
						'Content-Disposition': 'attachment; filename="../Solar estimate 14 Elm Close.pdf"',
						'Access-Control-Expose-Headers': 'Content-Disposition'
					}
				};
			}
			const lead = LEAD_ESTIMATE.exec(url.pathname);
			if (lead) {
				const id = decodeURIComponent(lead[1]);
				if (!tokens.has(sent.token)) return expired;
				if (sent.confirmAddress && !mismatched.has(id)) return bad('confirmAddress only answers a mismatch');
				if (routes.leadAddress && sent.address !== routes.leadAddress && !sent.confirmAddress) {
					mismatched.add(id);
					return { status: 409, body: { code: 'address_mismatch', leadAddress: routes.leadAddress, estimateAddress: sent.address } };
				}
				routes.saves.push({ id, ...sent });
				return {
					status: 200,
					body: { ok: true, summary: `${sent.panels} panels, £${sent.shown?.total}`, activity: 'logged', savedId: `saved-${++serial}`, linkError: '' }
				};
			}
			const email = EMAIL.exec(url.pathname);
			if (email) return { status: 200, body: { sent: true, to: 'hana.hart@example.com' } };
			return null;
		}
	};
	return routes;
}
