// The company's calling policy: reading it, the form that edits it, and the
// checks a policy passes before it is sent.

import { callsRequest, isJson } from '../request';
import { num, text } from '$lib/records/read';

export interface CallingPolicy {
	hours: string;
	days: number[];
	startMinute: number;
	endMinute: number;
	retryGapHours: number;
	attemptCap: number;
	maxLeadAgeMonths: number;
	ringSeconds: number;
	recordCalls: boolean;
	missedCallText: boolean;
	missedCallTextBody: string;
}

/** The policy of a website answer {hours, policy}; null without a `policy` object. */
export function readPolicy(answer: unknown): CallingPolicy | null {
	if (!isJson(answer) || !isJson(answer.policy)) return null;
	const p = answer.policy;
	return {
		hours: text(answer.hours) || text(p.hours),
		days: Array.isArray(p.days) ? p.days.filter((d): d is number => typeof d === 'number' && Number.isFinite(d)) : [],
		startMinute: num(p.startMinute),
		endMinute: num(p.endMinute),
		retryGapHours: num(p.retryGapHours),
		attemptCap: num(p.attemptCap),
		maxLeadAgeMonths: num(p.maxLeadAgeMonths),
		ringSeconds: num(p.ringSeconds),
		recordCalls: p.recordCalls === true,
		missedCallText: p.missedCallText === true,
		missedCallTextBody: text(p.missedCallTextBody)
	};
}

const PATH = '/api/solvaro/dialler/policy';

export async function fetchPolicy(): Promise<CallingPolicy> {
	const policy = readPolicy(await callsRequest('GET', PATH));
	if (!policy) throw new Error('The calling policy could not be read');
	return policy;
}

export async function savePolicy(sent: SentPolicy): Promise<CallingPolicy> {
	const policy = readPolicy(await callsRequest('PUT', PATH, { body: { ...sent } }));
	if (!policy) throw new Error('The website did not say what it saved');
	return policy;
}

/** The form's fields: times as "HH:MM", numbers as the fields give them. */
export interface PolicyForm {
	days: number[];
	start: string;
	end: string;
	retryGapHours: number | string | null;
	attemptCap: number | string | null;
	maxLeadAgeMonths: number | string | null;
	ringSeconds: number | string | null;
	recordCalls: boolean;
	missedCallText: boolean;
	missedCallTextBody: string;
}

const two = (n: number) => String(n).padStart(2, '0');
export const minuteText = (m: number) => `${two(Math.floor(m / 60))}:${two(m % 60)}`;

export function policyForm(p: CallingPolicy): PolicyForm {
	return {
		days: sortedDays(p.days),
		start: minuteText(p.startMinute),
		end: minuteText(p.endMinute),
		retryGapHours: p.retryGapHours,
		attemptCap: p.attemptCap,
		maxLeadAgeMonths: p.maxLeadAgeMonths,
		ringSeconds: p.ringSeconds,
		recordCalls: p.recordCalls,
		missedCallText: p.missedCallText,
		missedCallTextBody: p.missedCallTextBody
	};
}

export const sortedDays = (days: readonly number[]) => [...new Set(days.filter((d) => Number.isInteger(d) && d >= 0 && d <= 6))].sort((a, b) => a - b);

/** Minutes after midnight of "HH:MM" (up to 24:00), or null. */
export function minuteOf(time: string): number | null {
	const m = /^(\d{1,2}):(\d{2})$/.exec(time.trim());
	if (!m) return null;
	const [h, mi] = [Number(m[1]), Number(m[2])];
	if (h > 24 || mi >= 60 || h * 60 + mi > 24 * 60) return null;
	return h * 60 + mi;
}

function whole(v: number | string | null, min: number, max: number): number | null {
	const n = typeof v === 'number' ? v : typeof v === 'string' && v.trim() ? Number(v) : NaN;
	return Number.isInteger(n) && n >= min && n <= max ? n : null;
}

export type SentPolicy = Omit<CallingPolicy, 'hours'>;

/** The policy to send, or the first problem with the form. */
export function checkPolicy(f: PolicyForm): { policy: SentPolicy } | { problem: string } {
	const days = sortedDays(f.days);
	if (!days.length) return { problem: 'Pick at least one day' };
	const startMinute = minuteOf(f.start);
	const endMinute = minuteOf(f.end);
	if (startMinute === null || endMinute === null) return { problem: 'Enter the hours as times, like 09:00' };
	if (endMinute <= startMinute) return { problem: 'Calling must end after it starts' };
	const retryGapHours = whole(f.retryGapHours, 1, 336);
	if (retryGapHours === null) return { problem: 'The retry gap is 1 to 336 hours' };
	const attemptCap = whole(f.attemptCap, 1, 10);
	if (attemptCap === null) return { problem: 'The attempt cap is 1 to 10 calls' };
	const maxLeadAgeMonths = whole(f.maxLeadAgeMonths, 1, 24);
	if (maxLeadAgeMonths === null) return { problem: 'Lead age is 1 to 24 months' };
	const ringSeconds = whole(f.ringSeconds, 15, 60);
	if (ringSeconds === null) return { problem: 'A call rings for 15 to 60 seconds' };
	const body = f.missedCallTextBody.trim();
	if (body.length < 1 || body.length > 320) return { problem: 'The missed-call text is 1 to 320 characters' };
	return {
		policy: {
			days,
			startMinute,
			endMinute,
			retryGapHours,
			attemptCap,
			maxLeadAgeMonths,
			ringSeconds,
			recordCalls: f.recordCalls,
			missedCallText: f.missedCallText,
			missedCallTextBody: body
		}
	};
}
