// The rule editor's form: what a new rule starts with, a stored time as an
// amount and unit, the checks "Save rule" makes in order, and the rule it sends.

import { fields, text, type Json } from '$lib/records/read';

export type Unit = 'minutes' | 'hours' | 'days';
export const UNIT_MINUTES: Record<Unit, number> = { minutes: 1, hours: 60, days: 1440 };

export const BEFORE_TRIGGERS = ['before_expiry', 'survey_reminder'];

/** The editor's actions: a send names its channel. */
export const EDITOR_ACTIONS = [
	{ key: 'send_sms', label: 'Send a text' },
	{ key: 'send_whatsapp', label: 'Send a WhatsApp' },
	{ key: 'send_email', label: 'Send an email' },
	{ key: 'queue_call', label: 'Put it in the call queue' },
	{ key: 'notify_owner', label: 'Tell the owner' },
	{ key: 'notify_team', label: 'Tell the sales team' },
	{ key: 'notify_admin', label: 'Tell the admins' },
	{ key: 'close', label: 'Move it to No response' }
] as const;

export interface RuleForm {
	name: string;
	trigger: string;
	stage: string;
	amount: string;
	unit: Unit;
	stages: string[];
	action: string;
	templateId: string;
	arrivedAfter: string;
	cap: string;
	oncePerPerson: boolean;
	stopIfReplied: boolean;
	smsFallback: boolean;
	clock: 'working' | 'calendar';
}

/** A stored time in the largest unit that divides it. */
export function amountOf(minutes: number): { amount: string; unit: Unit } {
	if (minutes > 0 && minutes % 1440 === 0) return { amount: String(minutes / 1440), unit: 'days' };
	if (minutes > 0 && minutes % 60 === 0) return { amount: String(minutes / 60), unit: 'hours' };
	return { amount: String(minutes), unit: 'minutes' };
}

export const minutesOf = (amount: string, unit: Unit) => Math.round(Number(amount) * UNIT_MINUTES[unit]);

export function editorAction(doPart: Json): string {
	if (doPart.action === 'send') return `send_${text(doPart.channel) || 'sms'}`;
	return text(doPart.action) || 'send_sms';
}

export const channelOfAction = (action: string) => (action.startsWith('send_') ? action.slice(5) : null);

/** The form for a rule, or for a new one when `rule` is null; `today` is the UK date for a new rule's start. */
export function ruleForm(rule: Json | null, today: string): RuleForm {
	const when = fields(rule?.when);
	const minutes = Number(when.afterMinutes ?? when.beforeMinutes ?? 120);
	const arrived = text(fields(rule?.who).arrivedAfter);
	return {
		name: text(rule?.name),
		trigger: text(when.kind) || 'not_contacted',
		stage: text(when.stage) || 'quoted',
		...amountOf(Number.isFinite(minutes) ? minutes : 120),
		stages: rule ? (Array.isArray(rule.for) ? rule.for.filter((s): s is string => typeof s === 'string') : []) : ['new'],
		action: rule ? editorAction(fields(rule.do)) : 'send_sms',
		templateId: text(rule?.using),
		arrivedAfter: arrived ? arrived.slice(0, 10) : today,
		cap: String(fields(rule?.cap).perRun ?? 20),
		oncePerPerson: rule ? rule.oncePerPerson !== false : true,
		stopIfReplied: rule ? rule.stopIfReplied !== false : true,
		smsFallback: rule ? rule.smsFallback !== false : true,
		clock: rule?.clock === 'calendar' ? 'calendar' : 'working'
	};
}

/** The first failing check, or null when the rule may be saved. */
export function ruleProblem(form: RuleForm): string | null {
	if (form.name.trim() === '') return 'Give it a name';
	const amount = Number(form.amount);
	if (form.amount.trim() === '' || !Number.isFinite(amount) || amount < 0) return 'Say how long';
	const channel = channelOfAction(form.action);
	if (channel && !form.templateId) return channel === 'whatsapp' ? 'Pick an approved WhatsApp template' : 'Pick a template';
	if (!/^\d{4}-\d{2}-\d{2}$/.test(form.arrivedAfter)) return 'Say which leads it starts from';
	const cap = Number(form.cap);
	if (form.cap.trim() === '' || !Number.isFinite(cap) || cap < 1) return 'The cap per run is at least 1';
	return null;
}

/**
 * The rule as saved: every save puts it back in Would send. `arrivedAfter` is
 * the ISO instant of the chosen UK date's start; `who` keeps what else it held.
 */
export function ruleToSave(form: RuleForm, original: Json | null, arrivedAfter: string): Json {
	const minutes = minutesOf(form.amount, form.unit);
	const when: Json = { kind: form.trigger, [BEFORE_TRIGGERS.includes(form.trigger) ? 'beforeMinutes' : 'afterMinutes']: minutes };
	if (form.trigger === 'stage_entered') when.stage = form.stage;
	const channel = channelOfAction(form.action);
	const rule: Json = {
		name: form.name.trim(),
		mode: 'would_send',
		when,
		for: form.stages,
		do: channel ? { action: 'send', channel } : form.action === 'close' ? { action: 'close', stage: 'no_response' } : { action: form.action },
		who: { ...fields(original?.who), arrivedAfter },
		oncePerPerson: form.oncePerPerson,
		stopIfReplied: form.stopIfReplied,
		clock: form.clock,
		cap: { perRun: Math.round(Number(form.cap)) }
	};
	if (channel) rule.using = form.templateId;
	if (channel === 'whatsapp') rule.smsFallback = form.smsFallback;
	if (!original) Object.assign(rule, { kind: 'sales', enabled: true });
	return rule;
}

/** The templates a send may use: of its channel, and for WhatsApp only approved ones. */
export function offeredTemplates<T extends { channel: string; approvedWhatsApp?: boolean }>(templates: readonly T[], action: string): T[] {
	const channel = channelOfAction(action);
	if (!channel) return [];
	return templates.filter((t) => t.channel === channel && (channel !== 'whatsapp' || t.approvedWhatsApp === true));
}
