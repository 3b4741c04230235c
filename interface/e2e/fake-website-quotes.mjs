// Quotes, the product list, large-system pricing, the sales figures and the
// lead chart's figures of the fake web service. A quote is created once per idempotency key: a
// repeat answers the quote already stored. Each PDF is a real one-page PDF
// naming the quote's look.

import { makePdf } from './document-fixtures.mjs';

const API = '/api/solvaro/';
const LOOKS = { clean: 'Clean', proposal: 'Proposal', classic: 'Classic', glass: 'Glass', squircle: 'Squircle' };

/** Day keys of the 30 days up to 2026-12-15 and the weeks starting on their Mondays. */
function leadVolume() {
	const day = (/** @type {number} */ i) => new Date(Date.UTC(2026, 10, 16 + i)).toISOString().slice(0, 10);
	const days = Array.from({ length: 30 }, (_, i) => ({ start: day(i), ours: (i * 7) % 5, paid: (i * 3) % 4 }));
	const weeks = Array.from({ length: 5 }, (_, i) => ({ start: day(1 + i * 7), ours: 6 + i, paid: 3 + (i % 2) }));
	return {
		volume: { days, weeks },
		pipeline: [
			{ step: 'new', label: 'New enquiry', ours: 12, paid: 5 },
			{ step: 'survey', label: 'Survey booked', ours: 4, paid: 2 },
			{ step: 'quoted', label: 'Quoted', ours: 3, paid: 1 }
		],
		generatedAt: '2026-12-15T09:00:00.000Z'
	};
}

/** @param {{ nameOf?: (personKey: string) => string | undefined }} [people] who each person key names, as the website knows them */
export function quoteRoutes({ nameOf = () => undefined } = {}) {
	let next = 3;
	const routes = {
		categories: [
			{ id: 'panels', label: 'Panels' },
			{ id: 'batteries', label: 'Batteries' }
		],
		products: [
			{ id: 'pv-430', name: 'Solar panel 430 W', sku: 'PV430', unit: 'each', price: 185, category: 'panels', active: true },
			{ id: 'bat-5', name: 'Battery 5 kWh', sku: 'BAT5', unit: 'each', price: 2150.5, category: 'batteries', active: true },
			{ id: 'scaffold', name: 'Scaffolding', sku: '', unit: 'day', price: 90, category: 'panels', active: false }
		],
		pricing: { largeSystem: { from: 16, perPanel: 95 }, limits: { fromMin: 4, fromMax: 60, perPanelMax: 500 } },
		/** @type {any[]} */
		quotes: [
			{
				id: 'q-1',
				customerName: 'Ann Lee',
				createdAt: '2026-12-10T10:00:00.000Z',
				createdByName: 'Sam Reed',
				status: 'sent',
				notes: '',
				validUntil: '2027-01-09T10:00:00.000Z',
				lines: [{ description: 'Solar panel 430 W', quantity: 10, unitPrice: 185, total: 1850 }],
				total: 1850
			},
			{
				id: 'q-2',
				customerName: 'Bob Hart',
				createdAt: '2026-11-20T10:00:00.000Z',
				createdByName: 'Sam Reed',
				status: 'accepted',
				notes: 'Scaffold included',
				validUntil: '',
				lines: [{ description: 'Battery 5 kWh', quantity: 1, unitPrice: 2150.5, total: 2150.5 }],
				total: 2150.5
			}
		],
		/** Quotes stored per idempotency key. @type {Map<string, any>} */
		byKey: new Map(),
		/** Every create request: its key, person and body. @type {{ key: string, person: string, body: any }[]} */
		created: [],
		/** The looks the PDFs were asked in. @type {string[]} */
		pdfLooks: [],
		leadVolume: leadVolume(),
		/** The sales figures the analytics route answers, whatever the range or rep. */
		analytics: {
			figures: {
				newLeads: 9,
				contacted: 7,
				speedToFirstContactMs: 540_000,
				connected: 4,
				surveysBooked: 2,
				quotesSent: 3,
				won: 1,
				wonValue: 7522,
				lost: 1,
				noResponse: 2,
				reopened: 0,
				calls: 12,
				talkSec: 2520,
				messages: 5,
				automaticSends: 6
			},
			team: [
				{
					uid: 'u-sales',
					name: 'Sam Reed',
					assigned: 9,
					contacted: 7,
					calls: 12,
					talkSec: 2520,
					messages: 5,
					surveysBooked: 2,
					won: 1,
					speedToFirstContactMs: 540_000
				}
			],
			funnel: { new: 6, connected: 3, survey_booked: 2, quoted: 3, won: 1, lost: 1, no_response: 2, cancelled: 0 }
		},
		/** The ranges and reps the analytics route was asked for. @type {{ range: string | null, uid: string | null }[]} */
		analyticsAsked: [],
		/** Each rep's open work now, for the needs-you answer of the sales view. */
		teamWork: [{ uid: 'u-sales', name: 'Sam Reed', available: true, open: 4, waiting: 1, overdue: 0, contactedToday: 3 }],
		/** The needs-you answer's work groups ({group, items}). */
		workGroups: /** @type {unknown[]} */ ([]),
		/** The next create is stored (or found stored) and then its connection dropped, as when the line goes before the answer arrives. */
		dropNextCreate: false,
		/**
		 * @param {{ method: string, path: string, headers: Record<string, string | string[] | undefined>, body: string }} request
		 * @returns {{ status: number, body?: unknown, bytes?: Buffer, contentType?: string, drop?: boolean } | null}
		 */
		handle({ method, path, headers, body }) {
			const url = new URL(path, 'http://127.0.0.1');
			if (!url.pathname.startsWith(API)) return null;
			const parts = url.pathname.slice(API.length).split('/').map(decodeURIComponent);
			const sent = body ? JSON.parse(body) : null;
			const joined = parts.join('/');
			if (joined === 'dashboard/lead-volume' && method === 'GET') return { status: 200, body: routes.leadVolume };
			if (parts[0] !== 'v2') return null;
			if (joined === 'v2/analytics' && method === 'GET') {
				routes.analyticsAsked.push({ range: url.searchParams.get('range'), uid: url.searchParams.get('uid') });
				return { status: 200, body: routes.analytics };
			}
			if (joined === 'v2/needs-you' && method === 'GET') return { status: 200, body: { groups: routes.workGroups, strip: null, team: routes.teamWork } };
			if (parts[1] === 'reps' && parts[3] === 'activity' && parts.length === 4 && method === 'GET')
				return { status: 200, body: { rep: { uid: parts[2], name: 'Sam Reed' }, items: [], nextBefore: null } };
			if (joined === 'v2/quote-products' && method === 'GET') return { status: 200, body: { categories: listed(), version: 'v7' } };
			if (joined === 'v2/quote-products/manage' && method === 'GET') return { status: 200, body: { categories: routes.categories, products: routes.products } };
			if (joined === 'v2/quote-products/manage' && method === 'POST') {
				const product = { ...sent, id: `p-${next++}` };
				routes.products.push(product);
				return { status: 200, body: { product } };
			}
			if (parts[1] === 'quote-products' && parts.length === 3 && method === 'PUT') {
				const at = routes.products.findIndex((p) => p.id === parts[2]);
				if (at < 0) return { status: 404, body: { message: 'No such product' } };
				routes.products[at] = { ...sent, id: parts[2] };
				return { status: 200, body: { product: routes.products[at] } };
			}
			if (joined === 'v2/install-pricing' && method === 'GET') return { status: 200, body: routes.pricing };
			if (joined === 'v2/install-pricing' && method === 'PUT') {
				routes.pricing = { ...routes.pricing, largeSystem: { from: sent.from, perPanel: sent.perPanel } };
				return { status: 200, body: routes.pricing };
			}
			if (joined === 'v2/quotes' && method === 'GET') return { status: 200, body: { quotes: routes.quotes } };
			if (parts[1] === 'people' && parts[3] === 'quotes' && parts.length === 4 && method === 'POST')
				return create(parts[2], String(headers['idempotency-key'] ?? ''), sent);
			const quote = parts[1] === 'quotes' ? routes.quotes.find((q) => q.id === parts[2]) : null;
			if (parts[1] === 'quotes' && !quote) return { status: 404, body: { message: 'No such quote' } };
			if (quote && parts[3] === 'pdf' && method === 'GET') {
				const look = url.searchParams.get('style') ?? 'clean';
				routes.pdfLooks.push(look);
				const name = /** @type {Record<string, string>} */ (LOOKS)[look] ?? 'Clean';
				return { status: 200, bytes: makePdf(1, `Quote for ${quote.customerName} - ${name} look`), contentType: 'application/pdf' };
			}
			if (quote && parts[3] === 'link' && method === 'POST')
				return { status: 200, body: { url: `https://morvelenergy.co.uk/q/${encodeURIComponent(quote.id)}` } };
			return null;
		}
	};

	const listed = () =>
		routes.categories.map((c) => ({
			...c,
			products: routes.products.filter((p) => p.active && p.category === c.id).map(({ id, name, sku, unit, price }) => ({ id, name, sku, unit, price }))
		}));

	/** The stored answer, or a dropped connection once when asked. @param {unknown} answer */
	function answered(answer) {
		if (!routes.dropNextCreate) return { status: 200, body: answer };
		routes.dropNextCreate = false;
		return { status: 200, drop: true };
	}

	/** @param {string} person @param {string} key @param {any} sent */
	function create(person, key, sent) {
		routes.created.push({ key, person, body: sent });
		if (!key) return { status: 400, body: { message: 'An Idempotency-Key header is needed' } };
		const stored = routes.byKey.get(key);
		if (stored) return answered(stored);
		if (!Array.isArray(sent?.lines) || sent.lines.length === 0) return { status: 422, body: { message: 'A quote needs at least one line' } };
		const lines = sent.lines.map((/** @type {any} */ l) => ({ ...l, total: Math.round(l.quantity * l.unitPrice * 100) / 100 }));
		const total = Math.round(lines.reduce((/** @type {number} */ s, /** @type {any} */ l) => s + l.total, 0) * 100) / 100;
		const quote = {
			id: `q-${next++}`,
			customerName: nameOf(person) ?? '',
			createdAt: new Date().toISOString(),
			createdByName: 'Sam Reed',
			lines,
			total,
			status: sent.record ? 'sent' : 'draft',
			notes: sent.notes ?? '',
			validUntil: sent.validDays ? new Date(Date.now() + sent.validDays * 86_400_000).toISOString() : ''
		};
		routes.quotes.unshift(quote);
		const answer = { quote, state: { stage: sent.record ? 'quoted' : 'connected' } };
		routes.byKey.set(key, answer);
		return answered(answer);
	}
	return routes;
}
