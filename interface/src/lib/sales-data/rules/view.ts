// What the screens show of a folded enquiry at a moment: heat, the waiting
// clock, expiry, whose move it is and the planned next step.

import type { PlannedNext, SalesState, SalesView, WorkingHours } from '../records';
import { isOpenStage } from '../vocabulary';
import { plainLength } from '../wording/durations';
import type { LastSign } from './fold';
import { workingDayMs, workingDaysAfter, workingTimeBetween } from './working-time';
import { instantOf } from '$lib/time/uk-dates';

const HOUR_MS = 3_600_000;
const DAY_MS = 86_400_000;
const NINE_AM = 540;

export const isUntouchedNew = (s: SalesState) => s.stage === 'new' && s.tries.calls === 0 && s.tries.messages === 0;

function heat(s: SalesState, sign: LastSign | null, now: number, hours: WorkingHours): { intent: string; reason: string } {
	const twoDays = 2 * workingDayMs(hours);
	const signAt = instantOf(sign?.at);
	const ago = signAt === null ? '' : `${plainLength(now - signAt)} ago`;
	if (sign && signAt !== null && workingTimeBetween(signAt, now, hours) <= twoDays) {
		return { intent: 'hot', reason: `Hot: ${sign.verb} ${ago}` };
	}
	const stageAt = instantOf(s.stageAt);
	if ((s.stage === 'survey_booked' || s.stage === 'quoted') && stageAt !== null && workingTimeBetween(stageAt, now, hours) <= twoDays) {
		return { intent: 'hot', reason: `Hot: ${s.stage === 'quoted' ? 'quoted' : 'survey booked'} in the last two days` };
	}
	const firstTry = instantOf(s.firstTrySinceResponseAt);
	if (firstTry !== null && workingTimeBetween(firstTry, now, hours) >= 3 * workingDayMs(hours)) {
		return { intent: 'cold', reason: `Cold: no reply to ${s.tries.callsSince + s.tries.messagesSince} tries` };
	}
	if (signAt !== null && now - signAt >= 7 * DAY_MS) {
		return { intent: 'cold', reason: `Cold: nothing from them for ${plainLength(now - signAt)}` };
	}
	return { intent: 'warm', reason: sign && signAt !== null ? `Warm: ${sign.verb} ${ago}` : 'No recent sign either way' };
}

const ordinal = (n: number) => (n === 1 ? '1st' : n === 2 ? '2nd' : n === 3 ? '3rd' : `${n}th`);
const unanswered = (n: number) => `${n} call${n === 1 ? '' : 's'} unanswered`;

function plannedNext(s: SalesState, now: number, hours: WorkingHours, hasEmail: boolean): PlannedNext | null {
	if (!isOpenStage(s.stage) || s.nextStep) return null;
	const iso = (ms: number) => new Date(ms).toISOString();
	const lastContact = instantOf(s.lastPersonContactAt) ?? now;
	const nextDay = () => iso(workingDaysAfter(lastContact, 1, NINE_AM, hours));
	switch (s.stage) {
		case 'new': {
			const t = s.tries;
			if (t.calls === 0 && t.messages === 0) {
				return { at: iso(now), how: 'call', label: 'Call now', why: 'A new enquiry nobody has tried yet' };
			}
			if (t.callsSince >= 4) {
				return hasEmail
					? { at: nextDay(), how: 'email', label: 'Email them', why: `${unanswered(t.callsSince)}; an email may reach them` }
					: { at: nextDay(), how: 'whatsapp', label: 'WhatsApp them', why: `${unanswered(t.callsSince)}; a WhatsApp may reach them` };
			}
			if (t.calls === 2 && t.messages === 0) {
				return { at: nextDay(), how: 'text', label: 'Text them', why: `${unanswered(t.callsSince)}; a text may reach them` };
			}
			return {
				at: nextDay(),
				how: 'call',
				label: `Call (${ordinal(t.calls + 1)} try)`,
				why: `${unanswered(t.callsSince)}; the next try is due`
			};
		}
		case 'connected': {
			const from = instantOf(s.lastSpokeAt) ?? instantOf(s.stageAt) ?? now;
			return {
				at: iso(workingDaysAfter(from, 2, NINE_AM, hours)),
				how: 'call',
				label: 'Call to follow up',
				why: 'Two working days after the last conversation'
			};
		}
		case 'survey_booked': {
			const at = instantOf(s.surveyAt);
			if (at === null) return { at: iso(now), how: 'call', label: 'Book the survey date', why: 'Survey booked with no date' };
			return at > now
				? { at: iso(at), how: 'survey', label: 'The survey', why: 'The survey booked with them' }
				: { at: iso(at), how: 'survey', label: 'Record the survey outcome', why: 'The survey date has passed' };
		}
		default: {
			const quoted = instantOf(s.quote?.at) ?? instantOf(s.stageAt) ?? now;
			const due = workingDaysAfter(quoted, 3, NINE_AM, hours);
			const chased = instantOf(s.lastPersonContactAt);
			return chased !== null && chased >= due
				? { at: iso(chased + 7 * DAY_MS), how: 'call', label: 'Chase the quote', why: 'A week after the last chase' }
				: { at: iso(due), how: 'call', label: 'Chase the quote', why: 'Three working days after the quote' };
		}
	}
}

export interface ViewInput {
	sales: SalesState;
	lastSign: LastSign | null;
	/** Whether the person has an e-mail address (a fourth unanswered call suggests e-mail). */
	hasEmail: boolean;
}

export function salesView({ sales: s, lastSign, hasEmail }: ViewInput, now: number, hours: WorkingHours): SalesView {
	const stopped = !!s.contactStop;
	const open = isOpenStage(s.stage);
	const untouched = isUntouchedNew(s);
	const clockFrom = instantOf(s.waitingSince) ?? (untouched ? instantOf(s.arrivedAt) : null);
	const clockMs = clockFrom === null ? null : workingTimeBetween(clockFrom, now, hours);
	const nextAt = instantOf(s.nextStep?.at);
	const expires = instantOf(s.expiresAt);
	const surveyAt = instantOf(s.surveyAt);
	const { intent, reason } = heat(s, lastSign, now, hours);
	return {
		intent,
		intentReason: reason,
		overdue: !stopped && open && nextAt !== null && nextAt < now,
		noNextStep: !stopped && open && !s.nextStep,
		waitingOnUs: !stopped && !!s.waitingSince,
		clockMs: stopped ? null : clockMs,
		goesColdInMs: stopped || !untouched || clockMs === null ? null : HOUR_MS - clockMs,
		expiresInMs: expires === null ? null : expires - now,
		move: !!s.waitingSince || untouched || (s.stage === 'survey_booked' && surveyAt !== null && surveyAt < now) ? 'ours' : 'theirs',
		plannedNext: plannedNext(s, now, hours, hasEmail)
	};
}
