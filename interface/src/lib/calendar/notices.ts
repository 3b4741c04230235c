// The lines above a website calendar saying what is missing from it.

import { SOURCE_LABELS, type ScheduleRange } from './schedule';
import { clock } from '$lib/time/uk-dates';

export function rangeNotices(range: ScheduleRange): string[] {
	const notices: string[] = [];
	if (range.caps.sources.includes('survey') && !range.caps.salesOn) notices.push('Survey appointments are not shown: the sales model is switched off.');
	const failed = range.failed.map((s) => SOURCE_LABELS[s as keyof typeof SOURCE_LABELS]).filter(Boolean);
	if (failed.length) notices.push(`${failed.join(' and ')} could not be read. Everything else is shown.`);
	if (range.blocksFailed) notices.push('Time off could not be read, so it is missing.');
	if (range.untimed === null) notices.push('Surveys booked with no time could not be read.');
	return notices;
}

export const staleNotice = (error: string, readAt: number) => `The calendar did not refresh (${error}). It shows what was read at ${clock(readAt)}. `;
