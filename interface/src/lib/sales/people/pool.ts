// The leads waiting for a closer and the surveys booked with the user on
// leads others own, as the page lists them.

import { isObject, text } from '../records';
import { instantOf } from '$lib/time/uk-dates';
import { fields } from '$lib/records/read';

export interface PoolRow {
	leadId: string;
	personKey: string;
	name: string;
	appointment: { kind: string; at: string } | null;
	from: string;
	pooledAt: string | null;
	note: string;
	take: 'take' | 'take_back';
	ownerStays: boolean;
}

export interface SurveyRow {
	leadId: string;
	personKey: string;
	name: string;
	appointment: { kind: string; at: string } | null;
	owner: string;
	from: string;
	note: string;
}

const appointmentOf = (v: unknown) => (isObject(v) ? { kind: text(v.kind) ?? '', at: text(v.at) ?? '' } : null);

export function readPoolRow(value: unknown): PoolRow {
	const v = fields(value);
	return {
		leadId: text(v.leadId) ?? '',
		personKey: text(v.personKey) ?? '',
		name: text(v.name) ?? '',
		appointment: appointmentOf(v.appointment),
		from: text(fields(v.from).name) ?? '',
		pooledAt: text(v.pooledAt),
		note: text(v.note) ?? '',
		take: v.take === 'take_back' ? 'take_back' : 'take',
		ownerStays: !!v.ownerStays
	};
}

export function readSurveyRow(value: unknown): SurveyRow {
	const v = fields(value);
	return {
		leadId: text(v.leadId) ?? '',
		personKey: text(v.personKey) ?? '',
		name: text(v.name) ?? '',
		appointment: appointmentOf(v.appointment),
		owner: text(fields(v.owner).name) ?? '',
		from: text(fields(v.from).name) ?? '',
		note: text(v.note) ?? ''
	};
}

/** Rows taken here, by lead id, with the `pooledAt` they had when hidden. */
export type Hidden = ReadonlyMap<string, string | null>;

/**
 * The pool as shown: soonest appointment first; a row hidden after a take
 * stays hidden until the pool lists it again with a later `pooledAt`.
 */
export function shownPool(rows: readonly PoolRow[], hidden: Hidden): PoolRow[] {
	const soon = (r: PoolRow) => instantOf(r.appointment?.at) ?? Infinity;
	return rows
		.filter((r) => {
			if (!hidden.has(r.leadId)) return true;
			const was = instantOf(hidden.get(r.leadId));
			const now = instantOf(r.pooledAt);
			return was !== null && now !== null && now > was;
		})
		.sort((a, b) => soon(a) - soon(b));
}
