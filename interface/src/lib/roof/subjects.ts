// Leads and customers matched by name, address or postcode, for choosing
// whom a roof design is for.

import type { LeadRecord } from '$lib/sales-data/leads/record';
import { trimmed, type Json } from '$lib/records/read';

export interface SubjectRow {
	id: string;
	kind: 'lead' | 'customer';
	name: string;
	place: string;
}

function customerRow(value: unknown): SubjectRow | null {
	if (!value || typeof value !== 'object') return null;
	const c = value as Json;
	const id = trimmed(c.id) || (typeof c.id === 'number' ? String(c.id) : '');
	if (!id) return null;
	const name = trimmed(c.name) || [trimmed(c.firstName), trimmed(c.lastName)].filter(Boolean).join(' ');
	return { id, kind: 'customer', name, place: [trimmed(c.address), trimmed(c.postcode)].filter(Boolean).join(', ') };
}

export function readCustomers(body: unknown): SubjectRow[] | null {
	const list = (body as { customers?: unknown } | null)?.customers;
	return Array.isArray(list) ? list.flatMap((c) => customerRow(c) ?? []) : null;
}

export function leadRows(leads: LeadRecord[]): SubjectRow[] {
	return leads
		.filter((l) => !l.archived && (trimmed(l.address) || trimmed(l.postcode)))
		.map((l) => ({ id: l.id, kind: 'lead', name: l.name, place: [trimmed(l.address), trimmed(l.postcode)].filter(Boolean).join(', ') }));
}

const squash = (s: string, ignoreSpaces: boolean) => (ignoreSpaces ? s.toLowerCase().replace(/\s+/g, '') : s.toLowerCase());

/** The rows whose name or place holds the trimmed, first `most` of them. */
export function matching(rows: SubjectRow[], query: string, most: number, ignoreSpaces = false): SubjectRow[] {
	const wanted = squash(query.trim(), ignoreSpaces);
	if (!wanted) return [];
	return rows.filter((r) => squash(r.name, ignoreSpaces).includes(wanted) || squash(r.place, ignoreSpaces).includes(wanted)).slice(0, most);
}

const POSTCODE_IN_TEXT = /\b([A-Z]{1,2}\d[A-Z\d]?)\s*(\d[A-Z]{2})\b/i;

/** The UK postcode in an address, outward and inward parts joined by a space; '' without one. */
export function postcodeIn(address: string): string {
	const m = POSTCODE_IN_TEXT.exec(address);
	return m ? `${m[1]} ${m[2]}`.toUpperCase() : '';
}
