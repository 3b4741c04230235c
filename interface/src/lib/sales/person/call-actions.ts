// The actions suggested from a call, as the panel under its summary shows
// and decides them: the answer read, the user's edits kept apart from the
// suggestion (only they are sent), what each card still needs, and
// "Approve all shown".

import { ukFields } from '$lib/time/uk-time';
import { approvalProblem, SHORT_PROMPTS } from '$lib/sales-data/rules/call-actions';
import { beforeTheCall, saidAsTaken, saidAsUnreadable, saidDayClash, type CallAction } from '$lib/sales-data/wording/call-actions';
import { dayMonth, instantOf, WEEKDAYS } from '$lib/time/uk-dates';
import { fields, nonEmpty, text, type Json } from '$lib/records/read';

export interface Suggestion extends CallAction {
	id: string;
	because: string;
	whoWhy: string;
	/** Staff who match the name said, when more than one does. */
	ambiguous: { uid: string; label: string }[];
	/** The weekday said on the call ("Tuesday"), when one was. */
	daySaid: string | null;
	outcome: string;
	decidedBy: string;
	decidedAt: string | null;
}

export interface SuggestionSet {
	actions: Suggestion[];
	staff: { uid: string; label: string }[];
	askedBy: string;
	costUsd: number | null;
	customersCall: boolean;
}

/** What the user changed or confirmed on one card; only these are sent. */
export interface Edits {
	whoUid?: string | null;
	whenIso?: string | null;
	text?: string;
	lostReason?: string | null;
	confirmWho?: boolean;
	confirmWhen?: boolean;
}

const list = (v: unknown) => (Array.isArray(v) ? v.map(fields) : []);

function readSuggestion(v: Json): Suggestion {
	const decided = fields(v.decided);
	return {
		id: text(v.id),
		kind: text(v.kind),
		state: nonEmpty(v.state) === 'proposed' ? null : nonEmpty(v.state),
		whoUid: nonEmpty(v.whoUid),
		whenIso: nonEmpty(v.whenIso),
		text: text(v.text),
		lostReason: nonEmpty(v.lostReason),
		how: nonEmpty(v.how),
		whoSaid: nonEmpty(v.whoSaid),
		whenSaid: nonEmpty(v.whenSaid),
		because: text(v.because).trim(),
		whoWhy: text(v.whoWhy).trim(),
		ambiguous: list(v.ambiguous)
			.map((a) => ({ uid: text(a.uid), label: text(a.label) || text(a.name) }))
			.filter((a) => a.uid),
		daySaid: nonEmpty(v.daySaid),
		outcome: text(v.outcome) || text(decided.outcome),
		decidedBy: text(v.decidedBy) || text(fields(v.decidedBy).name) || text(fields(decided.by).name) || text(decided.by),
		decidedAt: nonEmpty(v.decidedAt) ?? nonEmpty(decided.at)
	};
}

/** The answer of reading, suggesting or deciding: the set may come bare or wrapped with its footer facts. */
export function readSuggestionSet(answer: unknown, staffKnown: SuggestionSet['staff'] = []): SuggestionSet {
	const a = fields(answer);
	const wrapped = Array.isArray(a.actions) ? a : fields(a.actions);
	const staff = Array.isArray(a.staff)
		? list(a.staff)
				.map((s) => ({ uid: text(s.uid), label: text(s.label).trim() || text(s.name) }))
				.filter((s) => s.uid)
		: staffKnown;
	const cost = wrapped.costUsd ?? a.costUsd;
	return {
		actions: list(wrapped.actions)
			.map(readSuggestion)
			.filter((s) => s.id),
		staff,
		askedBy: text(wrapped.askedBy) || text(a.askedBy),
		costUsd: typeof cost === 'number' && Number.isFinite(cost) ? cost : null,
		customersCall: (wrapped.customersCall ?? a.customersCall) !== false
	};
}

export const isProposed = (s: Pick<Suggestion, 'state'>) => s.state === null;
/** Approved, rejected and already-so cards show only their decided line; a failed one may be tried again. */
export const isDecided = (s: Pick<Suggestion, 'state'>) => s.state !== null && s.state !== 'failed';

/** The suggestion as the user has left it. */
export function edited(s: Suggestion, e: Edits = {}): Suggestion {
	return {
		...s,
		whoUid: e.whoUid !== undefined ? e.whoUid : s.whoUid,
		whenIso: e.whenIso !== undefined ? e.whenIso : s.whenIso,
		text: e.text ?? s.text,
		lostReason: e.lostReason !== undefined ? e.lostReason : s.lostReason
	};
}

const sameDay = (a: string, b: string) => a.trim().toLowerCase().slice(0, 3) === b.trim().toLowerCase().slice(0, 3);

/** The date check a card asks for: the said weekday clashes with the date, or the date is before the call. */
export function dateDoubt(s: Suggestion, callAt: number | null): string | null {
	const at = instantOf(s.whenIso);
	if (at === null) return null;
	if (callAt !== null && at < callAt) return beforeTheCall(dayMonth(at));
	const weekday = WEEKDAYS[ukFields(at).weekday];
	if (s.daySaid && !sameDay(s.daySaid, weekday)) return saidDayClash(s.daySaid, dayMonth(at), weekday);
	return null;
}

/** "Said as "tomorrow morning", taken as Tue 15 Sep, 10:00" and its unreadable form. */
export function saidAsNote(s: Suggestion): string | null {
	if (!s.whenSaid) return null;
	return instantOf(s.whenIso) === null ? saidAsUnreadable(s.whenSaid) : saidAsTaken(s.whenSaid, s.whenIso);
}

/** What still stands in the way of approving, with the user's edits, or null when ready. */
export function blocker(s: Suggestion, e: Edits, callAt: number | null): string | null {
	const now = edited(s, e);
	return approvalProblem(now, {
		ambiguous: s.ambiguous,
		confirmed: !!e.confirmWho,
		firstNameSaid: (s.whoSaid ?? '').trim().split(/\s+/)[0] ?? '',
		dateDoubtful: dateDoubt(now, callAt) !== null,
		dateConfirmed: !!e.confirmWhen
	});
}

/** "First, set a date and time." where the rule has a short prompt; else the rule's own sentence. */
export function firstPrompt(problem: string): string {
	const short = SHORT_PROMPTS.find((p) => problem.endsWith(p));
	return short ? `First, ${short}.` : `${problem}.`;
}

/** A to-do for someone named on the call who has no login here: their name, else null. */
export function unmatchedName(s: Suggestion, e: Edits): string | null {
	if (s.kind !== 'staff_task' || !s.whoSaid || s.ambiguous.length) return null;
	return edited(s, e).whoUid ? null : s.whoSaid;
}

/** "Put it on mine, with their name in it": the viewer becomes the person and the words name them. */
export function putOnMine(s: Suggestion, e: Edits, viewerUid: string): Edits {
	const name = s.whoSaid ?? '';
	const words = edited(s, e).text;
	return { ...e, whoUid: viewerUid, text: words.startsWith(`${name}: `) ? words : `${name}: ${words}` };
}

/** The body of an approval: only what the user changed or confirmed, and a lost stage's reason. */
export function approvalBody(s: Suggestion, e: Edits): { decision: 'approve'; edits: Json } {
	const edits: Json = {};
	if (e.whoUid !== undefined) edits.whoUid = e.whoUid;
	if (e.confirmWho) edits.confirmWho = true;
	if (e.whenIso !== undefined && e.whenIso !== s.whenIso) edits.whenIso = e.whenIso || null;
	if (e.text !== undefined && e.text !== s.text) edits.text = e.text;
	if (e.confirmWhen) edits.confirmWhen = true;
	if (s.kind === 'stage' && s.how !== 'won') edits.lostReason = edited(s, e).lostReason;
	return { decision: 'approve', edits };
}

/**
 * Approves, in order, each shown suggestion that is ready when pressed;
 * stops at the first that fails. `approve` answers whether it went through.
 */
export async function approveAllShown(ready: readonly string[], approve: (id: string) => Promise<boolean>): Promise<void> {
	for (const id of ready) if (!(await approve(id))) return;
}

/** A decision's answer: the new set, and a draft for the composer when one was approved. */
export function readDecision(answer: unknown): { draft: { channel: string; text: string } | null } {
	const d = fields(fields(answer).draft);
	const channel = text(d.channel);
	return { draft: channel ? { channel, text: text(d.text) } : null };
}
