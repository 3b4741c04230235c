// Addresses, postcodes, dates and where a lead came from, as the lead
// screens write them.

import { ukFields } from '$lib/time/uk-time';
import type { LeadRecord, LeadSource } from './record';
import { clock, dayMonth, dayMonthYear, instantOf, type When } from '$lib/time/uk-dates';

const DAY_MS = 86_400_000;

/** Whole days since a date, at least 0; null for a missing or unreadable date. */
export function daysSince(when: When, now: number): number | null {
	const at = instantOf(when);
	return at === null ? null : Math.max(0, Math.floor((now - at) / DAY_MS));
}

export const dayCount = (n: number) => `${n} ${n === 1 ? 'day' : 'days'}`;

const POSTCODE = /^[A-Z]{1,2}\d[A-Z\d]?\d[A-Z]{2}$/;
const POSTCODE_IN_TEXT = /\b[A-Z]{1,2}\d[A-Z\d]?\s*\d[A-Z]{2}\b/gi;

/** "sw1a1aa" → "SW1A 1AA"; what is no UK postcode stays as typed, trimmed. */
export function tidyPostcode(text: string): string {
	const squashed = text.replace(/\s+/g, '').toUpperCase();
	return POSTCODE.test(squashed) ? `${squashed.slice(0, -3)} ${squashed.slice(-3)}` : text.trim();
}

const COUNTRY_WORDS = ['uk', 'united kingdom', 'england', 'gb', 'great britain'];

/** The parts of an address, postcodes and country words left out. */
export function addressParts(address: string, postcode = ''): string[] {
	const tidy = tidyPostcode(postcode);
	return address
		.split(/[,\n\r]+/)
		.map((part) => part.replace(POSTCODE_IN_TEXT, '').trim())
		.filter((part) => part && !COUNTRY_WORDS.includes(part.toLowerCase()) && tidyPostcode(part) !== tidy);
}

/** The first part with the postcode ("No address" when there is neither), and the rest. */
export function addressLines(address: string | null, postcode: string | null): [string, string] {
	const parts = addressParts(address ?? '', postcode ?? '');
	const first = [parts[0], postcode ? tidyPostcode(postcode) : ''].filter(Boolean).join(', ');
	return [first || 'No address', parts.slice(1).join(', ')];
}

export const joinDots = (...texts: (string | null | undefined)[]) => texts.filter((t) => t && t.trim()).join(' · ');

const META_SOURCES = ['fb', 'ig', 'an', 'th', 'facebook', 'instagram', 'meta'];

const hostOf = (url: string) => {
	try {
		return new URL(url).hostname.toLowerCase().replace(/^www\./, '');
	} catch {
		return null;
	}
};

/** Where a lead came from: "Meta ad", "Google ad", the campaign source, a referring site, "Website", or null. */
export function attribution(lead: { source: LeadSource | null; clickIds: LeadRecord['clickIds'] }, ownDomain: string | null): string | null {
	const s = lead.source;
	const utm = s?.utm_source?.trim().toLowerCase() ?? '';
	const medium = s?.utm_medium?.trim().toLowerCase() ?? '';
	const urls = [s?.referrer ?? '', s?.landing_page ?? ''];
	if (META_SOURCES.includes(utm) || lead.clickIds.fbclid || urls.some((u) => u.includes('fbclid='))) return 'Meta ad';
	if (lead.clickIds.gclid || urls.some((u) => u.includes('gclid=')) || utm === 'adwords' || (utm === 'google' && ['cpc', 'ppc', 'paid'].includes(medium))) {
		return 'Google ad';
	}
	if (s?.utm_source?.trim()) return s.utm_source.trim();
	const referrer = s?.referrer ? hostOf(s.referrer) : null;
	const own = ownDomain?.toLowerCase().replace(/^www\./, '') ?? null;
	if (referrer && !(own && (referrer === own || referrer.endsWith(`.${own}`)))) return referrer;
	if (s?.channel === 'website' || s?.landing_page) return 'Website';
	return null;
}

/** "14 Sep 09:30", with the year when it is not this UK year. */
export function ukDateTime(when: When, now: number): string {
	const at = instantOf(when);
	if (at === null) return '';
	const day = ukFields(at).year === ukFields(now).year ? dayMonth(at) : dayMonthYear(at);
	return `${day} ${clock(at)}`;
}

/** "14 Sep 2026" */
export function ukDate(when: When): string {
	const at = instantOf(when);
	return at === null ? '' : dayMonthYear(at);
}

/** The company's own website domain, from its web service's address. */
export const ownWebsiteDomain = (websiteUrl: string | null) => (websiteUrl ? hostOf(websiteUrl) : null);
