// The lead chart's geometry and words: the axis, bar widths, which buckets
// and labels fit, what a picked bucket reads, and the chart's accessible text.

import { parseUkDateKey } from '$lib/time/uk-time';
import type { Bucket } from './lead-volume';
import { dayMonth, weekdayDayMonth } from '$lib/time/uk-dates';

export const CHART_HEIGHT = 246;
export const PLOT_HEIGHT = 220;
/** Room above the plot for the top line's label, which sits centred on it. */
export const PLOT_TOP = 7;
export const LEFT_MARGIN = 28;
const LABEL_GAP = 46;
const NARROW = 480;
const NARROW_DAYS = 14;

export type Period = 'days' | 'weeks';

/** The first of 1, 2, 5 × 10ⁿ that is at least a quarter of the largest value; the top is a whole number of steps. */
export function axis(largest: number): { step: number; top: number } {
	const wanted = Math.max(1, largest / 4);
	let step: number;
	for (let power = 1; ; power *= 10) {
		const found = [1, 2, 5].map((m) => m * power).find((s) => s >= wanted);
		if (found !== undefined) {
			step = found;
			break;
		}
	}
	return { step, top: Math.max(step, Math.ceil(largest / step) * step) };
}

/** Each of a bucket's two bars. */
export function barWidth(bucketWidth: number): number {
	return Math.min(18, Math.max(1, (bucketWidth * 0.76 - 2) / 2));
}

export const barRadius = (width: number, height: number) => Math.max(0, Math.min(3, width / 2, height));

/** Days on a chart narrower than 480 px show only the last 14; weeks all show. */
export function shownBuckets(buckets: Bucket[], period: Period, chartWidth: number): Bucket[] {
	return period === 'days' && chartWidth < NARROW ? buckets.slice(-NARROW_DAYS) : buckets;
}

/** Indexes of the labels drawn: the last always, the others at least 46 px apart. */
export function labelledIndexes(count: number, bucketWidth: number): number[] {
	const every = Math.max(1, Math.ceil(LABEL_GAP / Math.max(bucketWidth, 1)));
	const shown: number[] = [];
	for (let i = count - 1; i >= 0; i -= every) shown.unshift(i);
	return shown;
}

const at = (bucket: Bucket) => parseUkDateKey(bucket.start) ?? 0;

export function axisLabel(buckets: Bucket[], index: number, period: Period): string {
	if (index === buckets.length - 1) return period === 'days' ? 'Today' : 'This wk';
	return dayMonth(at(buckets[index]));
}

export function pickedLabel(buckets: Bucket[], index: number, period: Period): string {
	const date = weekdayDayMonth(at(buckets[index]));
	const last = index === buckets.length - 1;
	if (period === 'days') return last ? `Today, ${date}` : date;
	return last ? `This week (from ${date})` : `Week of ${date}`;
}

export function totals(buckets: { ours: number; paid: number }[]): { ours: number; paid: number } {
	return buckets.reduce((sum, b) => ({ ours: sum.ours + b.ours, paid: sum.paid + b.paid }), { ours: 0, paid: 0 });
}

export function chartCaption(buckets: Bucket[], picked: number | null, period: Period): string {
	if (picked !== null && buckets[picked]) return pickedLabel(buckets, picked, period);
	return `Last ${buckets.length} ${period}`;
}

export function accessibleText(buckets: Bucket[], picked: number | null, period: Period): string {
	if (buckets.every((b) => b.ours === 0 && b.paid === 0)) return 'No leads in this range';
	if (picked !== null && buckets[picked]) {
		const b = buckets[picked];
		return `${pickedLabel(buckets, picked, period)}: ${b.ours} from our campaigns, ${b.paid} paid`;
	}
	const sum = totals(buckets);
	return `${sum.ours} from our campaigns and ${sum.paid} paid. Use the arrow keys to read each ${period === 'days' ? 'day' : 'week'}.`;
}

/** Arrow keys move the pick, Home and End jump to the ends; undefined for any other key. */
export function movedPick(key: string, picked: number | null, count: number): number | null | undefined {
	if (count === 0) return undefined;
	if (key === 'Home') return 0;
	if (key === 'End') return count - 1;
	if (key === 'ArrowLeft') return picked === null ? count - 1 : Math.max(0, picked - 1);
	if (key === 'ArrowRight') return picked === null ? count - 1 : Math.min(count - 1, picked + 1);
	return undefined;
}
