// Who the dialler may ring now, and in which order.

import type { CallingRules, Owner, SalesState } from '../records';
import { isOpenStage, stageLabel } from '../vocabulary';
import { plainLength } from '../wording/durations';
import { isWithinWorkingHours } from './working-time';
import { clock, instantOf } from '$lib/time/uk-dates';

export interface CallHold {
	code: string;
	reason: string;
	until?: string;
}

export interface DiallerPerson {
	leadId: string;
	phone: string;
	arrivedAt: string | null;
	owner: Owner | null;
	contactStopped?: boolean;
	sales: SalesState;
}

const HOUR_MS = 3_600_000;

/** The first reason the dialler may not ring this person now, or null. */
export function callHold(p: DiallerPerson, rules: CallingRules, now: number, viewerUid: string): CallHold | null {
	const s = p.sales;
	if (s.stage === 'sold_on') return { code: 'sold_on', reason: 'Sold on' };
	if (s.contactStop || p.contactStopped) return { code: 'contact_stopped', reason: 'Do not contact' };
	if (!isOpenStage(s.stage)) return { code: 'closed', reason: `Closed: ${stageLabel(s.stage)}` };
	if (p.phone.replace(/\D/g, '').length < 10) return { code: 'number_not_allowed', reason: 'No phone number' };
	if (p.owner?.uid && p.owner.uid !== viewerUid) return { code: 'owned_by_other', reason: `${p.owner.name || 'Someone'}'s` };
	const reservedUntil = instantOf(s.reservedBy?.until);
	if (s.reservedBy && s.reservedBy.uid !== viewerUid && reservedUntil !== null && reservedUntil > now) {
		return { code: 'reserved', reason: `Reserved until ${clock(reservedUntil)}`, until: s.reservedBy.until };
	}
	if (rules.attemptCap > 0 && s.tries.callsSince >= rules.attemptCap) {
		return { code: 'attempt_cap', reason: `Called ${s.tries.callsSince} times since they last replied` };
	}
	const last = instantOf(s.lastPersonContactAt);
	const gap = rules.retryGapHours * HOUR_MS;
	if (gap > 0 && last !== null && now - last < gap && !s.waitingSince) {
		const until = last + gap;
		return {
			code: 'recently_contacted',
			reason: `Contacted ${plainLength(now - last)} ago; next try after ${clock(until)}`,
			until: new Date(until).toISOString()
		};
	}
	return null;
}

/** Never called first, newest arrival first among them; then soonest expiry, fewer calls, earlier arrival, lead id. */
export function dialOrder<T extends DiallerPerson>(people: readonly T[]): T[] {
	const arrival = (p: T) => instantOf(p.arrivedAt ?? p.sales.arrivedAt) ?? 0;
	const expiry = (p: T) => instantOf(p.sales.expiresAt) ?? Infinity;
	return [...people].sort((a, b) => {
		const neverA = a.sales.tries.calls === 0;
		const neverB = b.sales.tries.calls === 0;
		if (neverA !== neverB) return neverA ? -1 : 1;
		if (neverA && arrival(a) !== arrival(b)) return arrival(b) - arrival(a);
		const ea = expiry(a);
		const eb = expiry(b);
		if (ea !== eb) return ea < eb ? -1 : 1;
		if (a.sales.tries.calls !== b.sales.tries.calls) return a.sales.tries.calls - b.sales.tries.calls;
		if (arrival(a) !== arrival(b)) return arrival(a) - arrival(b);
		return a.leadId < b.leadId ? -1 : a.leadId > b.leadId ? 1 : 0;
	});
}

export const outsideCallingHours = (rules: CallingRules, now: number) => !isWithinWorkingHours(now, rules);
