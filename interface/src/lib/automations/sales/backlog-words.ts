// The backlog sweep's words: the state line, its progress and the preview.

import { dayMonthYear } from '$lib/time/uk-dates';
import { type Json } from '$lib/records/read';

export const BACKLOG_INTRO =
	'A one-off for the enquiries left open from before the rules were switched on. Those from the last 3 months get one honest message ("shall we keep your enquiry open?"); older ones are closed quietly as No response. Preview it first. Once it runs, the runner works through it a batch at a time, in sending hours, never to anyone who replied STOP or asked not to be contacted, and within the cap per person.';

export const JOB_STATUSES: Record<string, string> = { running: 'Running', done: 'Finished', stopped: 'Stopped' };
export const BLOCKED_REASONS: Record<string, string> = {
	contact_stopped: 'asked not to be contacted',
	sms_opted_out: 'replied STOP to our texts',
	no_mobile: 'no mobile number',
	no_email: 'no email address'
};
export const PREVIEW_MODES: Record<string, string> = { would_send: 'would-send only (recorded, nothing sent)', send: 'for real' };

export const channelWord = (channel: unknown) => (channel === 'email' ? 'email' : 'text');

/** A UK date as day, short month and year; other text as it came. */
export function ukDay(value: unknown): string {
	if (typeof value !== 'string' || value === '') return '';
	const ms = Date.parse(value.length === 10 ? `${value}T12:00:00Z` : value);
	return Number.isNaN(ms) ? value : dayMonthYear(ms);
}

export function jobLine(job: Json): string {
	let line = `Enquiries that arrived before ${ukDay(job.before)}: from ${ukDay(job.recentFrom)} on, "${String(job.templateName ?? '')}" by ${channelWord(job.channel)}; older ones closed. At most ${String(job.perRun ?? '')} each sweep. Started ${ukDay(job.startedAt)} by ${String(job.startedBy ?? '')}`;
	if (job.finishedAt) line += `; ended ${ukDay(job.finishedAt)}`;
	if (job.note) line += ` (${String(job.note)})`;
	return line;
}

export function progressLine(progress: Json, left: unknown): string {
	const n = (k: string) => Number(progress[k] ?? 0);
	let line = `So far: ${n('sent')} done, ${n('would_send')} would-send, ${n('skipped')} skipped, ${n('failed')} failed`;
	if (n('unknown') > 0) line += `, ${n('unknown')} interrupted`;
	if (typeof left === 'number') line += `; ${left} still to go`;
	return `${line}. Each one is on Automation runs.`;
}
