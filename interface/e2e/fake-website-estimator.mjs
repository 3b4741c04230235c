// The quick estimate's routes of the fake web service: a measured roof (or
// typical figures for a direction, or none found), estimates for every panel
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
					return { status: 200, body: { found: true, token, roof: null, summary: { source: 'table', fits: 12, faces: [], imageryDate: null, house: null }, tariff, plot: null, sunlight: null } };
				}
				const panels = Array.from({ length: 12 }, (_, i) => ({ corners: rect(8 + (i % 6) * 1.2, 8 + Math.floor(i / 6) * 1.8, 1.13, 1.72) }));
				const walls = sent.house?.walls?.length ?? (sent.plot ? 1 : 0);
				const roof = {
					photo: { png: plainPng([90, 110, 80], 32).toString('base64'), widthM: 40, heightM: 40 },
					panel: { lengthM: 1.72, widthM: 1.13 },
					faces: [{ outline: rect(7.6, 7.6, 7.6, 4.2), compass: 'South', azimuthDeg: 180, pitchDeg: 35, used: true }],
					panels,
					walls: null,
					beyond: null
				};
				const summary = { source: 'roof', fits: 14, faces: [{ compass: 'South', pitchDeg: 35, panels: 12 }], imageryDate: '2024-05', house: walls ? { walls, setbackM: 0.3 } : null };
				const plot = sent.plot ? { id: sent.plot, published: '2024-06', sharedWalls: 1, house: 'semi', suggested: null, note: '', attribution: null } : null;
				return { status: 200, body: { found: true, token, roof, summary, tariff, plot, sunlight: null } };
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
					headers: { 'Content-Disposition': 'attachment; filename="../Solar estimate 14 Elm Close.pdf"', 'Access-Control-Expose-Headers': 'Content-Disposition' }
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
				return { status: 200, body: { ok: true, summary: `${sent.panels} panels, £${sent.shown?.total}`, activity: 'logged', savedId: `saved-${++serial}`, linkError: '' } };
			}
			const email = EMAIL.exec(url.pathname);
			if (email) return { status: 200, body: { sent: true, to: 'hana.hart@example.com' } };
			return null;
		}
	};
	return routes;
}
