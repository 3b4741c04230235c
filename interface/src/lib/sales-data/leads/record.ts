// A lead document, as the website writes it to the document store, read into
// one lead record. Reading never fails: what is missing or unreadable falls
// back as each field says.

import { documentMillis, isoOfMillis } from '$lib/cloud/document-time';
import { isLegacyStatus, type LegacyStatus } from './statuses';
import { fields, isObject, nonBlank, type Json } from '$lib/records/read';

export const LEAD_COLLECTIONS = ['leads', 'quickQuotes', 'eligibility_leads'] as const;
export type LeadCollection = (typeof LEAD_COLLECTIONS)[number];
export const leadCollectionOf = (value: unknown): LeadCollection =>
	(LEAD_COLLECTIONS as readonly unknown[]).includes(value) ? (value as LeadCollection) : 'leads';

const first = (a: unknown, b: unknown, c?: unknown): string | null => nonBlank(a) ?? nonBlank(b) ?? nonBlank(c);

/** A number from a number or a numeric text, else null. */
export function numberIn(value: unknown): number | null {
	if (typeof value === 'number') return Number.isFinite(value) ? value : null;
	if (typeof value === 'string' && value.trim() !== '') {
		const n = Number(value.trim());
		return Number.isFinite(n) ? n : null;
	}
	return null;
}

/** ISO text of a time as the store keeps it, or null. */
export function isoTime(value: unknown): string | null {
	const ms = documentMillis(value);
	return ms === null ? null : isoOfMillis(ms);
}

export interface PriceLine {
	label: string;
	amount: number;
	note?: string;
}

const PRICE_PART = /^([\p{L} ]+?)\s+£?(\d[\d,]*(?:\.\d+)?)(?:\s+\(([^()]*)\))?$/u;

/** "panels 4200, battery 3000 (10 kWh)" → two lines; one part that does not read empties the list. */
export function priceLines(breakdown: unknown): PriceLine[] {
	if (typeof breakdown !== 'string' || !breakdown.trim()) return [];
	const lines: PriceLine[] = [];
	for (const part of breakdown.split(',')) {
		const m = PRICE_PART.exec(part.trim());
		if (!m) return [];
		const words = m[1].trim();
		const line: PriceLine = { label: words[0].toUpperCase() + words.slice(1), amount: Number(m[2].replaceAll(',', '')) };
		if (m[3]?.trim()) line.note = m[3].trim();
		lines.push(line);
	}
	return lines;
}

export interface Estimate {
	checked: boolean;
	status: string | null;
	panels: number | null;
	batteries: number | null;
	annualBillPounds: number | null;
	unitRatePence: number | null;
	roofCovering: string | null;
	basis: 'roof' | 'table' | null;
	basisText: string | null;
	roofFaces: number | null;
	panelsFit: number | null;
	annualUsageKwh: number | null;
	kwp: number | null;
	generationKwh: number | null;
	batteryKwh: number | null;
	price: number | null;
	priceLines: PriceLine[];
	priceBreakdown: string | null;
	annualSaving: number | null;
	paybackYears: number | null;
}

function readEstimate(raw: Json): Estimate | null {
	if (!('estimateStatus' in raw) && !('estimatePanels' in raw)) return null;
	const source = (nonBlank(raw.estimateSource) ?? '').toLowerCase();
	return {
		checked: raw.estimateStatus === 'checked',
		status: nonBlank(raw.estimateStatus),
		panels: numberIn(raw.estimatePanels),
		batteries: numberIn(raw.estimateBatteries),
		annualBillPounds: numberIn(raw.annualBill),
		unitRatePence: numberIn(raw.unitRatePence),
		roofCovering: nonBlank(raw.roofCovering),
		basis: source.startsWith('measured roof') ? 'roof' : source.startsWith('yield table') ? 'table' : null,
		basisText: nonBlank(raw.basisText),
		roofFaces: numberIn(raw.roofFaces),
		panelsFit: numberIn(raw.roofPanelsFit),
		annualUsageKwh: numberIn(raw.annualUsageKwh),
		kwp: numberIn(raw.estimateKwp),
		generationKwh: numberIn(raw.estimateGenerationKwh),
		batteryKwh: numberIn(raw.estimateBatteryKwh),
		price: numberIn(raw.estimatePrice),
		priceLines: priceLines(raw.estimatePriceBreakdown),
		priceBreakdown: nonBlank(raw.estimatePriceBreakdown),
		annualSaving: numberIn(raw.estimateAnnualSaving),
		paybackYears: numberIn(raw.estimatePaybackYears)
	};
}

export interface Enrichment {
	latitude: number | null;
	longitude: number | null;
	driveHuman: string | null;
	roofAreaM2: number | null;
	maxPanels: number | null;
	orientation: string | null;
	shading: string | null;
	roofType: string | null;
	panelCount: number | null;
	systemSizeKwp: number | null;
	estimatedPrice: number | null;
	estimatedGenerationKwh: number | null;
	estimatedAnnualSaving: number | null;
	reportUrl: string | null;
}

function readEnrichment(raw: Json): Enrichment | null {
	const latitude = numberIn(raw.latitude);
	const longitude = numberIn(raw.longitude);
	const estimatedPrice = numberIn(raw.estimatedPrice);
	const roofAreaM2 = numberIn(raw.solarRoofAreaM2);
	if ((latitude === null || longitude === null) && estimatedPrice === null && roofAreaM2 === null) return null;
	return {
		latitude,
		longitude,
		driveHuman: nonBlank(raw.drive_human),
		roofAreaM2,
		maxPanels: numberIn(raw.solarMaxPanels),
		orientation: nonBlank(raw.orientation),
		shading: nonBlank(raw.shading),
		roofType: nonBlank(raw.roofType),
		panelCount: numberIn(raw.panelCount),
		systemSizeKwp: numberIn(raw.systemSizeKwp),
		estimatedPrice,
		estimatedGenerationKwh: numberIn(raw.estimatedGenerationKwh),
		estimatedAnnualSaving: numberIn(raw.estimatedAnnualSaving),
		reportUrl: nonBlank(raw.reportUrl)
	};
}

export const VANTORY_KINDS = [
	{ key: 'lead', label: 'Lead' },
	{ key: 'opportunity', label: 'Opportunity' },
	{ key: 'job', label: 'Job' }
] as const;
export const VANTORY_OUTCOMES = [
	{ key: 'open', label: 'Not reached yet', colour: 'slate' },
	{ key: 'in_progress', label: 'Being worked', colour: 'amber' },
	{ key: 'won', label: 'Sold', colour: 'green' },
	{ key: 'lost', label: 'Lost', colour: 'red' }
] as const;

export interface VantoryStage {
	kind: (typeof VANTORY_KINDS)[number]['key'];
	board: string | null;
	stage: string;
	outcome: (typeof VANTORY_OUTCOMES)[number]['key'];
	since: string | null;
	via: 'backfill' | 'webhook' | null;
	checkedAt: string | null;
}

export function readVantoryStage(value: unknown): VantoryStage | null {
	if (!isObject(value)) return null;
	const kind = VANTORY_KINDS.find((k) => k.key === value.kind)?.key;
	const outcome = VANTORY_OUTCOMES.find((o) => o.key === value.outcome)?.key;
	const stage = nonBlank(value.stage);
	if (!kind || !outcome || !stage) return null;
	return {
		kind,
		board: nonBlank(value.board),
		stage,
		outcome,
		since: isoTime(value.since),
		via: value.via === 'backfill' || value.via === 'webhook' ? value.via : null,
		checkedAt: isoTime(value.checkedAt)
	};
}

export interface LeadSource {
	channel: string | null;
	campaign: string | null;
	referrer: string | null;
	landing_page: string | null;
	utm_source: string | null;
	utm_medium: string | null;
	utm_campaign: string | null;
	utm_term: string | null;
	utm_content: string | null;
}

const SOURCE_FIELDS = ['channel', 'campaign', 'referrer', 'landing_page', 'utm_source', 'utm_medium', 'utm_campaign', 'utm_term', 'utm_content'] as const;

function readSource(value: unknown): LeadSource | null {
	if (typeof value === 'string') return { ...Object.fromEntries(SOURCE_FIELDS.map((f) => [f, null])), channel: value } as LeadSource;
	if (!isObject(value)) return null;
	return Object.fromEntries(SOURCE_FIELDS.map((f) => [f, nonBlank(value[f])])) as unknown as LeadSource;
}

export interface GoToContact {
	at: string;
	callId: string | null;
	direction: 'inbound' | 'outbound';
	by: string | null;
	talkSeconds: number | null;
}

function readGoToContact(value: unknown): GoToContact | null {
	if (!isObject(value)) return null;
	const at = isoTime(value.at);
	if (!at || (value.direction !== 'inbound' && value.direction !== 'outbound')) return null;
	return { at, callId: nonBlank(value.callId), direction: value.direction, by: nonBlank(value.by), talkSeconds: numberIn(value.talkSeconds) };
}

export const OWNER_VIAS = ['call_logged', 'sms_sent', 'email_sent', 'meeting', 'goto_call'] as const;

export interface LeadOwner {
	uid: string;
	name: string | null;
	email: string | null;
	at: string | null;
	via: (typeof OWNER_VIAS)[number] | null;
}

function readOwner(value: unknown): LeadOwner | null {
	if (!isObject(value) || !nonBlank(value.uid)) return null;
	const via = OWNER_VIAS.find((v) => v === value.via) ?? null;
	return { uid: value.uid as string, name: first(value.name, value.email), email: nonBlank(value.email), at: isoTime(value.at), via };
}

const CRM_STATUSES = ['sending', 'retrying', 'queued', 'sent', 'failed'];
const mailMark = (value: unknown) => (isObject(value) ? { at: isoTime(value.at), mailbox: nonBlank(value.mailbox) } : null);

export interface LeadRecord {
	id: string;
	collection: LeadCollection;
	name: string;
	email: string | null;
	phone: string | null;
	postcode: string | null;
	address: string | null;
	service: string | null;
	status: LegacyStatus;
	sourceType: string;
	notes: string | null;
	archived: boolean;
	imported: boolean;
	createdAt: string | null;
	updatedAt: string | null;
	enrichment: Enrichment | null;
	estimate: Estimate | null;
	crm: { status: string; leadNumber: string | null; engagementId: string | null; error: string | null; forwardedAt: string | null } | null;
	vantoryStage: VantoryStage | null;
	source: LeadSource | null;
	clickIds: { fbclid: string | null; gclid: string | null };
	dialler: Json | null;
	lastGoToContact: GoToContact | null;
	reached: boolean;
	owner: LeadOwner | null;
	vantoryOwner: { id: string | null; name: string | null } | null;
	emailContact: { lastSent: { at: string | null; mailbox: string | null } | null; lastReceived: { at: string | null; mailbox: string | null } | null };
}

/** Two name parts, each trimmed, the blank ones left out. */
function joined(a: unknown, b: unknown): string {
	const one = nonBlank(a)?.trim();
	const two = nonBlank(b)?.trim();
	return one && two ? `${one} ${two}` : (one ?? two ?? '');
}

const DEFAULT_SOURCE: Record<LeadCollection, string> = { leads: 'contact_form', quickQuotes: 'quick_quote', eligibility_leads: 'eligibility' };

/** A lead document as a lead record; `reached` is the lead index's mark. */
export function leadFromDocument(id: string, data: unknown, collection: unknown, reached = false): LeadRecord {
	const d = fields(data);
	const contact = fields(d.contactInfo);
	const property = fields(d.property);
	const raw = fields(d.rawData);
	const col = leadCollectionOf(collection);
	const source = readSource(d.source);
	const lastGoToContact = readGoToContact(d.lastGoToContact);
	const vantoryOwnerId = nonBlank(d.vantoryOwnerId) ?? nonBlank(fields(d.vantoryOwner).id);
	const vantoryOwnerName = nonBlank(d.vantoryOwnerName) ?? nonBlank(fields(d.vantoryOwner).name);
	const emailContact = fields(d.emailContact);
	return {
		id,
		collection: col,
		name: joined(d.firstName, d.lastName) || nonBlank(d.name)?.trim() || joined(contact.firstName, contact.lastName) || nonBlank(d.email) || 'Unknown',
		email: first(d.email, contact.email)?.toLowerCase() ?? null,
		phone: first(d.phone, d.phoneNumber, contact.phone),
		postcode: first(d.postcode, contact.postcode, property.postcode),
		address: first(d.address, contact.addressLine1, property.address),
		service: first(d.service, d.installationType),
		status: isLegacyStatus(d.status) ? d.status : 'new',
		sourceType: nonBlank(d.sourceType) ?? (typeof d.source === 'string' ? nonBlank(d.source) : null) ?? source?.channel ?? DEFAULT_SOURCE[col],
		notes: nonBlank(d.notes),
		archived: d.archivedAt !== undefined && d.archivedAt !== null,
		imported: d.imported === true,
		createdAt: isoTime(d.createdAt) ?? isoTime(d.timestamp) ?? isoTime(d.submittedAt),
		updatedAt: isoTime(d.updatedAt),
		enrichment: readEnrichment(raw),
		estimate: readEstimate(raw),
		crm: CRM_STATUSES.includes(d.vantoryForwardStatus as string)
			? {
					status: d.vantoryForwardStatus as string,
					leadNumber: nonBlank(d.vantoryLeadNumber) ?? numberIn(d.vantoryLeadNumber)?.toString() ?? null,
					engagementId: nonBlank(d.vantoryEngagementId),
					error: nonBlank(d.vantoryForwardError),
					forwardedAt: isoTime(d.vantoryForwardedAt)
				}
			: null,
		vantoryStage: readVantoryStage(d.vantoryStage),
		source,
		clickIds: { fbclid: nonBlank(raw.fbclid), gclid: nonBlank(raw.gclid) },
		dialler: isObject(d.dialler) ? d.dialler : null,
		lastGoToContact,
		reached: reached || lastGoToContact !== null,
		owner: readOwner(d.morvelOwner),
		vantoryOwner: vantoryOwnerId || vantoryOwnerName ? { id: vantoryOwnerId, name: vantoryOwnerName } : null,
		emailContact: { lastSent: mailMark(emailContact.lastSent), lastReceived: mailMark(emailContact.lastReceived) }
	};
}
