// The leads waiting for a closer and the surveys booked with the user on
// leads others own, as the page lists them.

import { instantOf } from '$lib/time/uk-dates';
import { fields, isObject, textOrNull } from '$lib/records/read';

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

const appointmentOf = (v: unknown) => (isObject(v) ? { kind: textOrNull(v.kind) ?? '', at: textOrNull(v.at) ?? '' } : null);

export function readPoolRow(value: unknown): PoolRow {
	const v = fields(value);
	return {
		leadId: textOrNull(v.leadId) ?? '',
		personKey: textOrNull(v.personKey) ?? '',
		name: textOrNull(v.name) ?? '',
		appointment: appointmentOf(v.appointment),
		from: textOrNull(fields(v.from).name) ?? '',
		pooledAt: textOrNull(v.pooledAt),
		note: textOrNull(v.note) ?? '',
		take: v.take === 'take_back' ? 'take_back' : 'take',
		ownerStays: !!v.ownerStays
	};
}

export function readSurveyRow(value: unknown): SurveyRow {
	const v = fields(value);
	return {
		leadId: textOrNull(v.leadId) ?? '',
		personKey: textOrNull(v.personKey) ?? '',
		name: textOrNull(v.name) ?? '',
		appointment: appointmentOf(v.appointment),
		owner: textOrNull(fields(v.owner).name) ?? '',
		from: textOrNull(fields(v.from).name) ?? '',
		note: textOrNull(v.note) ?? ''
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
