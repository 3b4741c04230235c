// A recorded call's written summary, read from its event, and the block's footer line.

import type { SalesEvent } from '../records';

export interface CallSummary {
	text: string;
	nextStep: string;
	points: string[];
	thin: boolean;
	topics: { title: string; detail: string; decided: string }[];
	actions: { who: string; what: string; when: string }[];
	questionsOpen: string[];
}

const text = (v: unknown) => (typeof v === 'string' ? v.trim() : '');
const texts = (v: unknown) => (Array.isArray(v) ? v.map(text).filter(Boolean) : []);
const records = (v: unknown) => (Array.isArray(v) ? v.filter((r): r is Record<string, unknown> => !!r && typeof r === 'object') : []);

/** The summary of a call event, or null when it has none with text. */
export function readCallSummary(data: Record<string, unknown>): CallSummary | null {
	const s = data.callSummary;
	if (!s || typeof s !== 'object') return null;
	const v = s as Record<string, unknown>;
	if (!text(v.text)) return null;
	return {
		text: text(v.text),
		nextStep: text(v.nextStep),
		points: texts(v.points),
		thin: v.quality === 'thin',
		topics: records(v.topics)
			.map((t) => ({ title: text(t.title), detail: text(t.detail), decided: text(t.decided) }))
			.filter((t) => t.title || t.detail),
		actions: records(v.actions)
			.map((a) => ({ who: text(a.who), what: text(a.what), when: text(a.when) }))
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
	const line = text(e.data.line) || companyName;
	const seconds = positive(e.talkSec) || positive(e.durationSec);
	return [
		e.type === 'call.in' ? `They rang; ${line} answered` : `${line} rang them`,
		seconds ? callLength(seconds) : '',
		`written by AI from the recording${summary.thin ? ' · the recording was short or unclear' : ''}`
	]
		.filter(Boolean)
		.join(' · ');
}
