// Sales automation rules as one sentence each, for the automations screen.

import { stageLabel } from '../vocabulary';

export const TRIGGERS = [
	{ key: 'arrived', text: 'a lead arrives' },
	{ key: 'not_contacted', text: 'nobody has contacted it' },
	{ key: 'no_reply_after_our_contact', text: "they haven't replied to our contact" },
	{ key: 'missed_call', text: 'they rang and we missed it' },
	{ key: 'stage_entered', text: 'it has been' },
	{ key: 'before_expiry', text: 'its enquiry is about to expire' },
	{ key: 'survey_reminder', text: 'a survey is coming up' },
	{ key: 'survey_cancelled', text: 'an appointment is cancelled' },
	{ key: 'survey_missed', text: 'they miss an appointment' },
	{ key: 'survey_moved', text: 'an appointment is moved to a new time' }
] as const;

const APPOINTMENT_TRIGGERS = ['survey_cancelled', 'survey_missed', 'survey_moved'];

export interface AutomationRule {
	when: { kind: string; minutes?: number; stage?: string };
	stages?: string[];
	do: { action: string; channel?: string };
	templateName?: string | null;
}

export function triggerText(when: AutomationRule['when']): string {
	if (when.kind === 'stage_entered') return `it has been ${stageLabel(when.stage ?? '')}`;
	return TRIGGERS.find((t) => t.key === when.kind)?.text ?? when.kind;
}

const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? '' : 's'}`;

/** "at once", "2 days", "3 hours", "45 min". */
export function spanText(minutes: number): string {
	if (!(minutes > 0)) return 'at once';
	if (minutes % 1440 === 0) return plural(minutes / 1440, 'day');
	if (minutes % 60 === 0) return plural(minutes / 60, 'hour');
	return `${minutes} min`;
}

export function timingText(when: AutomationRule['when']): string {
	const minutes = when.minutes ?? 0;
	if (when.kind === 'before_expiry') return minutes <= 0 ? 'at expiry' : `${spanText(minutes)} before expiry`;
	if (when.kind === 'survey_reminder') return `${spanText(minutes)} before the survey`;
	if (APPOINTMENT_TRIGGERS.includes(when.kind)) return minutes <= 0 ? 'straight away' : `${spanText(minutes)} later`;
	return minutes <= 0 ? 'straight away' : `for ${spanText(minutes)}`;
}

const SEND_TEXT: Record<string, string> = { sms: 'send a text', whatsapp: 'send a WhatsApp', email: 'send an email' };
const ACTION_TEXT: Record<string, [string, string]> = {
	close: ['move it to No response', 'close the enquiries of the people it matches'],
	queue_call: ['put it in the call queue', 'put the people it matches in the call queue'],
	notify_owner: ['tell the owner', 'tell the owners about the people it matches'],
	notify_team: ['tell the sales team', 'tell the sales team about the people it matches'],
	notify_admin: ['tell the admins', 'tell the admins about the people it matches']
};

/** The action's words; `forList` words it for a list of matched people. */
export function actionText(action: AutomationRule['do'], forList = false): string {
	if (action.action === 'send') {
		const send = SEND_TEXT[action.channel ?? ''] ?? 'send a message';
		return forList ? `${send} to the people it matches` : send;
	}
	const words = ACTION_TEXT[action.action];
	return words ? words[forList ? 1 : 0] : action.action;
}

export function stageListText(stages: readonly string[] | undefined): string {
	return stages?.length ? stages.map(stageLabel).join(', ') : 'any stage';
}

/** "When a lead arrives straight away (any stage) send a text using “Welcome”." */
export function ruleSentence(rule: AutomationRule): string {
	const parts = [`When ${triggerText(rule.when)}`, timingText(rule.when), `(${stageListText(rule.stages)})`, actionText(rule.do)];
	if (rule.do.action === 'send') parts.push(rule.templateName ? `using "${rule.templateName}"` : 'using no template yet');
	return `${parts.join(' ')}.`.replace(/ +/g, ' ');
}

/** A run's short action: "Would close as No response" in would-send mode, else capitalised. */
export function runActionText(action: AutomationRule['do'], wouldSend: boolean): string {
	const text = action.action === 'close' ? 'close as No response' : actionText(action);
	return wouldSend ? `Would ${text}` : text[0].toUpperCase() + text.slice(1);
}
