// The words of one row of the survey list.

import { roomCountText } from '../sheet-rules';
import type { SurveySummary } from '../types';
import { ukTimeText } from '$lib/time/uk-time';

/** The time of a change as UK time (day, short month, hh:mm); the raw text when it does not parse. */
export function changedAt(text: string): string {
	const time = new Date(text);
	if (Number.isNaN(time.getTime())) return text;
	return ukTimeText(time, { day: 'numeric', month: 'short', hour: '2-digit', minute: '2-digit' });
}

export function summaryLine(survey: SurveySummary): string {
	return `${roomCountText(survey.room_count)} · updated ${changedAt(survey.updated_at)}`;
}

export function deleteQuestion(name: string): string {
	return `Delete "${name}"? The survey and its rooms are removed from this device.`;
}

/** Where a survey opens: its id is one encoded path segment. */
export function surveyPath(id: string): string {
	return `/surveys/${encodeURIComponent(id)}`;
}
