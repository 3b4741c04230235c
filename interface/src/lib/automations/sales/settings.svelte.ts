// The sales automation settings as the sales tabs share them: read once from
// the sales API, changed in place when a rule or template is saved.

import { salesApi } from '$lib/sales-data/api';
import { readMessageTemplate, type MessageTemplate } from '$lib/sales-data/records';
import { reasonText } from '$lib/native';
import { fields, type Json } from '$lib/records/read';

export interface AutomationSettings {
	rules: Json[];
	templates: MessageTemplate[];
	mode: string;
	caps: { perDay?: number; perWeek?: number };
	sendingHours: { days: number[]; startMinute: number; endMinute: number };
	distribution: { mode: string; untouchedHours?: number };
}

const list = (v: unknown): Json[] => (Array.isArray(v) ? v.filter((x) => x && typeof x === 'object') : []) as Json[];

export function readSettings(answer: unknown): AutomationSettings {
	const a = fields(answer);
	const hours = fields(a.sendingHours);
	const distribution = fields(a.distribution);
	return {
		rules: list(a.rules),
		templates: list(a.templates).map(readMessageTemplate),
		mode: typeof a.mode === 'string' ? a.mode : 'off',
		caps: fields(a.caps) as AutomationSettings['caps'],
		sendingHours: {
			days: Array.isArray(hours.days) ? hours.days.filter((d): d is number => typeof d === 'number') : [],
			startMinute: Number(hours.startMinute ?? 0),
			endMinute: Number(hours.endMinute ?? 0)
		},
		distribution: { mode: typeof distribution.mode === 'string' ? distribution.mode : 'off', untouchedHours: Number(distribution.untouchedHours ?? 0) }
	};
}

export class SalesSettings {
	value = $state<AutomationSettings | null>(null);
	failure = $state<string | null>(null);

	async load(): Promise<void> {
		this.failure = null;
		this.value = null;
		try {
			this.value = readSettings(await salesApi().automations());
		} catch (error) {
			this.failure = reasonText(error);
		}
	}

	/** A saved rule replaces its old copy, or is appended. */
	putRule(rule: Json): void {
		if (!this.value) return;
		const at = this.value.rules.findIndex((r) => r.id === rule.id);
		if (at >= 0) this.value.rules[at] = rule;
		else this.value.rules.push(rule);
	}

	putTemplate(template: Json): void {
		if (!this.value) return;
		const read = readMessageTemplate(template);
		const at = this.value.templates.findIndex((t) => t.id === read.id);
		if (at >= 0) this.value.templates[at] = read;
		else this.value.templates.push(read);
	}
}
