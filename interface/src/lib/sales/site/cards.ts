// What the site, estimate and Vantory cards of a lead say: each row only when
// its fact is set, and the links only when they are safe to open.

import { deployment } from '$lib/config/deployment';
import { ukDate } from '$lib/sales-data/leads/address';
import { VANTORY_KINDS, VANTORY_OUTCOMES, type Enrichment, type Estimate, type LeadRecord } from '$lib/sales-data/leads/record';
import { wholePounds } from '$lib/money/money';
import { clock, dayMonth, instantOf, type When } from '$lib/time/uk-dates';

export interface CardRow {
	label: string;
	value: string;
}

const figures = new Intl.NumberFormat('en-GB', { maximumFractionDigits: 2 });
/** "4,200", "6.45"; nothing for a missing number. */
const num = (n: number | null) => (n === null ? '' : figures.format(n));
const plural = (n: number, one: string, many: string) => `${num(n)} ${n === 1 ? one : many}`;
const rows = (pairs: [string, string][]): CardRow[] => pairs.filter(([, value]) => value !== '').map(([label, value]) => ({ label, value }));
const perYear = (amount: number | null) => (amount === null ? '' : `${wholePounds(amount)}/yr`);
const kwhPerYear = (n: number | null) => (n === null ? '' : `${num(n)} kWh/yr`);

/** The rows of the site card, each only when its fact is set. */
export function siteRows(e: Enrichment): CardRow[] {
	const system = e.systemSizeKwp !== null ? `${num(e.systemSizeKwp)} kWp${e.panelCount !== null ? ` · ${plural(e.panelCount, 'panel', 'panels')}` : ''}` : '';
	const roof = e.roofAreaM2 !== null ? `${num(e.roofAreaM2)} m²${e.maxPanels !== null ? ` · fits ${num(e.maxPanels)}` : ''}` : '';
	const faces = e.orientation ? `${e.orientation}${e.shading ? ` · ${e.shading} shading` : ''}` : '';
	return rows([
		['Quote', wholePounds(e.estimatedPrice)],
		['System', system],
		['Gen.', kwhPerYear(e.estimatedGenerationKwh)],
		['Saving', perYear(e.estimatedAnnualSaving)],
		['Roof', roof],
		['Faces', faces],
		['Roof type', e.roofType ?? ''],
		['From HQ', e.driveHuman ?? '']
	]);
}

/** The report's address when it is https, else null: the card never opens anything else. */
export function proposalLink(e: Enrichment): string | null {
	if (!e.reportUrl) return null;
	try {
		return new URL(e.reportUrl).protocol === 'https:' ? e.reportUrl : null;
	} catch {
		return null;
	}
}

/** A satellite map at the property, or null without both coordinates. */
export function mapsLink(e: Pick<Enrichment, 'latitude' | 'longitude'>): string | null {
	if (e.latitude === null || e.longitude === null) return null;
	return `https://www.google.com/maps/@?api=1&map_action=map&center=${e.latitude},${e.longitude}&zoom=20&basemap=satellite`;
}

/** Who made the estimate: the lead provider the lead came from, else our own brand. */
export function estimateProvider(sourceType: string): string {
	return deployment.leadSources.providers.find((p) => p.key === sourceType)?.name ?? deployment.brandShortName;
}

export const NOT_CHECKED = "Not checked: the estimate's roof token had expired or was not valid, so these are the visitor's choices, not a priced system.";

export interface EstimateCard {
	heading: string;
	notChecked: boolean;
	/** The basis chip and the words after it; null when the estimate does not say. */
	basis: { chip: string; detail: string } | null;
	rows: CardRow[];
	/** Priced lines, or the breakdown as written when it does not read as lines. */
	breakdown: { label: string; amount: string }[] | string | null;
}

export function estimateCard(estimate: Estimate, provider: string): EstimateCard {
	const e = estimate;
	const basis =
		e.basis === 'roof'
			? { chip: 'Roof measured', detail: " from Google's aerial survey of the roof" }
			: e.basis === 'table'
				? { chip: 'Roof not measured', detail: ' from the address and the yield table' }
				: e.basisText
					? { chip: e.basisText, detail: '' }
					: null;
	const system = [e.kwp !== null ? `${num(e.kwp)} kWp` : '', e.panels !== null ? plural(e.panels, 'panel', 'panels') : ''].filter(Boolean).join(' · ');
	const battery =
		e.batteries === null
			? ''
			: e.batteries === 0
				? 'None'
				: `${plural(e.batteries, 'module', 'modules')}${e.batteryKwh !== null ? ` · ${num(e.batteryKwh)} kWh` : ''}`;
	const saving = e.annualSaving !== null ? `${perYear(e.annualSaving)}${e.paybackYears !== null ? ` · pays back in ${num(e.paybackYears)} yrs` : ''}` : '';
	const bill = e.annualBillPounds !== null ? `${perYear(e.annualBillPounds)}${e.unitRatePence !== null ? ` at ${num(e.unitRatePence)}p/kWh` : ''}` : '';
	const faces = e.roofFaces !== null ? `${num(e.roofFaces)}${e.panelsFit !== null ? ` · ${num(e.panelsFit)} panels fit` : ''}` : '';
	return {
		heading: `${provider} estimate`,
		notChecked: !e.checked,
		basis,
		rows: rows([
			['Price', wholePounds(e.price)],
			['System', system],
			['Battery', battery],
			['Generation', kwhPerYear(e.generationKwh)],
			['Saving', saving],
			['Bill', bill],
			['Usage', kwhPerYear(e.annualUsageKwh)],
			['Roof', e.roofCovering ?? ''],
			['Faces', faces]
		]),
		breakdown: e.priceLines.length
			? e.priceLines.map((l) => ({ label: `${l.label}${l.note ? ` (${l.note})` : ''}`, amount: wholePounds(l.amount) }))
			: e.priceBreakdown
	};
}

/** "5d at this stage" with its tooltip, or null without a readable start. */
export function atThisStage(since: When, now: number): { text: string; tooltip: string } | null {
	const at = instantOf(since);
	if (at === null) return null;
	return { text: `${Math.max(0, Math.floor((now - at) / 86_400_000))}d at this stage`, tooltip: `At this stage since ${ukDate(at)}` };
}

export interface VantoryStatus {
	/** How sending the lead to Vantory went, and the error when it failed. */
	forward: { text: string; error: string | null; failed: boolean } | null;
	stage: {
		line: string;
		outcome: { label: string; colour: string };
		age: { text: string; tooltip: string } | null;
		summary: string;
	} | null;
}

const FORWARD: Record<string, string> = {
	sending: 'Sending to Vantory',
	queued: 'Queued for Vantory',
	retrying: 'Vantory did not answer; retrying automatically',
	failed: 'Not in Vantory'
};

/** The Vantory status card, or null when the lead has neither been sent nor staged there. */
export function vantoryStatus(lead: Pick<LeadRecord, 'crm' | 'vantoryStage'>, now: number): VantoryStatus | null {
	const { crm, vantoryStage: v } = lead;
	if (!crm && !v) return null;
	let forward: VantoryStatus['forward'] = null;
	if (crm?.status === 'sent') {
		const at = instantOf(crm.forwardedAt);
		forward = { text: `Vantory ${crm.leadNumber ?? 'lead'} sent${at === null ? '' : ` ${dayMonth(at)} ${clock(at)}`}`, error: null, failed: false };
	} else if (crm) forward = { text: FORWARD[crm.status], error: crm.status === 'failed' ? crm.error : null, failed: crm.status === 'failed' };
	if (!v) return { forward, stage: null };
	const outcome = VANTORY_OUTCOMES.find((o) => o.key === v.outcome)!;
	const kind = VANTORY_KINDS.find((k) => k.key === v.kind)!.label;
	const summary = `${kind} in Vantory${v.since ? `, at this stage since ${ukDate(v.since)}` : ''}.${v.checkedAt ? ` Checked ${ukDate(v.checkedAt)}.` : ''}`;
	return {
		forward,
		stage: {
			line: `${v.stage}${v.board ? ` · ${v.board}` : ''}`,
			outcome: { label: outcome.label, colour: outcome.colour },
			age: atThisStage(v.since, now),
			summary
		}
	};
}
