// A recorded call's written summary, read from its event, and the block's footer line.

import type { SalesEvent } from '$lib/sales-data/records';
import { trimmed } from '$lib/records/read';

export interface CallSummary {
	text: string;
	nextStep: string;
	points: string[];
	thin: boolean;
	topics: { title: string; detail: string; decided: string }[];
	actions: { who: string; what: string; when: string }[];
	questionsOpen: string[];
}

const texts = (v: unknown) => (Array.isArray(v) ? v.map(trimmed).filter(Boolean) : []);
const records = (v: unknown) => (Array.isArray(v) ? v.filter((r): r is Record<string, unknown> => !!r && typeof r === 'object') : []);

/** The summary of a call event, or null when it has none with trimmed. */
export function readCallSummary(data: Record<string, unknown>): CallSummary | null {
	const s = data.callSummary;
	if (!s || typeof s !== 'object') return null;
	const v = s as Record<string, unknown>;
	if (!trimmed(v.text)) return null;
	return {
		text: trimmed(v.text),
		nextStep: trimmed(v.nextStep),
		points: texts(v.points),
		thin: v.quality === 'thin',
		topics: records(v.topics)
			.map((t) => ({ title: trimmed(t.title), detail: trimmed(t.detail), decided: trimmed(t.decided) }))
			.filter((t) => t.title || t.detail),
		actions: records(v.actions)
			.map((a) => ({ who: trimmed(a.who), what: trimmed(a.what), when: trimmed(a.when) }))
			.filter((a) => a.what),
		questionsOpen: texts(v.questionsOpen)
	};
}

const positive = (n: unknown) => (typeof n === 'number' && Number.isFinite(n) && n > 0 ? n : 0);

/** "45s" under a minute, else "2m 05s". */
export function callLength(seconds: number): string {
	const s = Math.round(seconds);
	return s < 60 ? `${s}s` : `${Math.floor(s / 60)}m ${String(s % 60).padStart(2, '0')}s`;
}

/** "They rang; <line> answered · 2m 05s · written by AI from the recording" and its variants. */
export function summaryFooter(e: Pick<SalesEvent, 'type' | 'talkSec' | 'durationSec' | 'data'>, summary: CallSummary, companyName: string): string {
	const line = trimmed(e.data.line) || companyName;
	const seconds = positive(e.talkSec) || positive(e.durationSec);
	return [
		e.type === 'call.in' ? `They rang; ${line} answered` : `${line} rang them`,
		seconds ? callLength(seconds) : '',
		`written by AI from the recording${summary.thin ? ' · the recording was short or unclear' : ''}`
	]
		.filter(Boolean)
		.join(' · ');
}
