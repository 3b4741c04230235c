// The words of the sales automation tabs.

import { ruleSentence, stageListText, timingText, triggerText, actionText } from '$lib/sales-data/wording/automations';
import { fields, type Json } from '$lib/records/read';

export const RUNNER_MODES: Record<string, string> = {
	off: 'Off: no rule runs',
	shadow: 'Shadow: records what it would send and sends nothing',
	live: 'Live: rules set to Send message people'
};

export const DISTRIBUTION_MODES: Record<string, string> = {
	off: 'off',
	would_assign: 'would assign (records who it would give replies to)',
	assign: 'assigns replies across the reps on today'
};

export const RUN_STATUSES: Record<string, string> = { would_send: 'Would send', sent: 'Sent', failed: 'Failed', skipped: 'Skipped', unknown: 'Unknown' };

export const BEHAVIOURS = [
	{ key: 'never_replies', label: 'Never replies' },
	{ key: 'replies_after_first', label: 'Replies to the first message' },
	{ key: 'answers_second_call', label: 'Answers the second call' },
	{ key: 'whatsapps_us', label: 'WhatsApps us' }
];

export const NEW_RULE_HINT = "Saving puts it in Would send: it records what it would have sent and sends nothing until it's switched to Send.";
export const NO_RULES = "No rules yet. A new rule starts in Would send, so it sends nothing until you've read what it would do.";

const plural = (n: number, one: string, many = `${one}s`) => `${n} ${n === 1 ? one : many}`;
export { plural };

/** The rule in the shape the sentence rule reads. */
export function sentenceRule(rule: Json, templateName: (id: string) => string | null) {
	const when = fields(rule.when);
	const doPart = fields(rule.do);
	return {
		when: {
			kind: String(when.kind ?? ''),
			minutes: Number(when.afterMinutes ?? when.beforeMinutes ?? 0),
			stage: typeof when.stage === 'string' ? when.stage : undefined
		},
		stages: Array.isArray(rule.for) ? (rule.for as string[]) : [],
		do: { action: String(doPart.action ?? ''), channel: typeof doPart.channel === 'string' ? doPart.channel : undefined },
		templateName: typeof rule.using === 'string' ? templateName(rule.using) : null
	};
}

export function ruleSentenceOf(rule: Json, templateName: (id: string) => string | null): string {
	return typeof rule.sentence === 'string' && rule.sentence.trim() ? rule.sentence : ruleSentence(sentenceRule(rule, templateName));
}

export function ruleParts(rule: Json, templateName: (id: string) => string | null) {
	const r = sentenceRule(rule, templateName);
	return { when: `${triggerText(r.when)} ${timingText(r.when)}`, for: stageListText(r.stages), do: actionText(r.do) };
}

export function ruleHabits(rule: Json): string {
	const perRun = Number(fields(rule.cap).perRun ?? 20);
	return [
		rule.oncePerPerson === false ? 'can repeat' : 'once per person',
		rule.stopIfReplied === false ? "doesn't stop on a reply" : 'stops if they reply',
		`at most ${perRun} a run`
	].join(' · ');
}

export function sendQuestion(rule: Json, runnerMode: string, templateName: (id: string) => string | null): string {
	const action = actionText(sentenceRule(rule, templateName).do);
	const later = runnerMode === 'live' ? '' : `, once the runner itself is live (it's ${runnerMode} now)`;
	return `Switch "${String(rule.name ?? '')}" to Send? From now on it will really ${action}${later}. Check the runs log first.`;
}
