// The words of one row of the survey list.

import { roomCountText } from '../sheet-rules';
import type { SurveySummary } from '../types';
import { dayMonthClock } from '$lib/time/uk-dates';

/** The time of a change as UK time (day, short month, hh:mm); the raw text when it does not parse. */
export function changedAt(text: string): string {
	const time = Date.parse(text);
	return Number.isNaN(time) ? text : dayMonthClock(time);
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
