// What the sales rules would do with one made-up enquiry: a timeline of the
// rules that fire and of what the people do, as the website plays it out.

import { runActionText, type AutomationRule } from '../wording/automations';
import { fields, type Json } from '$lib/records/read';

export interface SimulatedEntry {
	at: string;
	what: string;
	stage?: string;
	channel?: string;
	rule?: string;
	ruleName?: string;
	body?: string;
}

const MIN = 60_000;
const EXPIRY_AFTER_CALL_MS = 7 * 86_400_000;

const kindOf = (rule: Json) => String(fields(rule.when).kind ?? '');
const minutesOf = (rule: Json) => {
	const when = fields(rule.when);
	const minutes = Number(when.afterMinutes ?? when.beforeMinutes ?? 0);
	return Number.isFinite(minutes) ? minutes : 0;
};

/**
 * The timeline for an enquiry from `source` arriving at `arrivedAt` whose
 * person behaves as `behaviour`, under `rules` (the ones to play, in order);
 * `templateBody` finds a send's template text.
 */
export function simulateEnquiry(
	source: string,
	arrivedAt: number,
	behaviour: string,
	rules: readonly Json[],
	templateBody: (id: string) => string | null
): SimulatedEntry[] {
	const iso = (at: number) => new Date(at).toISOString();
	const timeline: SimulatedEntry[] = [{ at: iso(arrivedAt), what: `Arrives from ${source || 'a form'}`, stage: 'new' }];
	const fire = (rule: Json, at: number) => {
		const action = fields(rule.do) as AutomationRule['do'];
		const entry: SimulatedEntry = {
			at: iso(at),
			what: runActionText(action, rule.mode !== 'send'),
			rule: String(rule.id ?? ''),
			ruleName: String(rule.name ?? '')
		};
		if (action.channel) entry.channel = action.channel;
		const body = typeof rule.using === 'string' ? templateBody(rule.using) : null;
		if (body !== null) entry.body = body;
		if (action.action === 'close') entry.stage = 'no_response';
		timeline.push(entry);
	};
	const sorted = () => timeline.sort((a, b) => Date.parse(a.at) - Date.parse(b.at));

	const untouched = rules.find((r) => kindOf(r) === 'not_contacted');
	if (untouched) fire(untouched, arrivedAt + minutesOf(untouched) * MIN);
	if (behaviour === 'whatsapps_us') {
		timeline.push({ at: iso(arrivedAt + 5 * MIN), what: 'They WhatsApp us; the assistant answers', channel: 'whatsapp', stage: 'connected' });
		return sorted();
	}
	const repCall = arrivedAt + 10 * MIN;
	timeline.push({ at: iso(repCall), what: 'A rep calls: no answer', channel: 'phone' });
	if (behaviour === 'answers_second_call') {
		timeline.push({ at: iso(repCall + 120 * MIN), what: 'A rep calls again: they answer', channel: 'phone', stage: 'connected' });
		return sorted();
	}
	const noReply = rules.find((r) => kindOf(r) === 'no_reply_after_our_contact');
	const noReplyAt = noReply ? repCall + minutesOf(noReply) * MIN : null;
	if (noReply && noReplyAt !== null) fire(noReply, noReplyAt);
	if (behaviour === 'replies_after_first') {
		const at = noReplyAt !== null ? noReplyAt + 60 * MIN : repCall + 120 * MIN;
		timeline.push({ at: iso(at), what: 'They reply: every rule stops for them', channel: 'sms', stage: 'connected' });
		return sorted();
	}
	const expiry = repCall + EXPIRY_AFTER_CALL_MS;
	const beforeExpiry = rules.filter((r) => kindOf(r) === 'before_expiry').sort((a, b) => minutesOf(b) - minutesOf(a));
	for (const rule of beforeExpiry) fire(rule, expiry - minutesOf(rule) * MIN);
	return sorted();
}
