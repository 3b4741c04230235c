// Small readers and writers for media records and their analyses.

import type { MediaFile } from './records';

/** The tags of a record: its JSON list of texts, or [] when absent or unreadable. */
export function readTags(record: Pick<MediaFile, 'tags'> | null | undefined): string[] {
	if (!record?.tags) return [];
	try {
		const tags: unknown = JSON.parse(record.tags);
		return Array.isArray(tags) ? tags.filter((tag): tag is string => typeof tag === 'string') : [];
	} catch {
		return [];
	}
}

const KB = 1024;
const MB = KB * 1024;
const GB = MB * 1024;

/** A byte count as people read it: "512 B", "1.0 KB", "1.8 MB", "2.5 GB". */
export function formatSize(bytes: number): string {
	if (bytes < KB) return `${bytes} B`;
	if (bytes < MB) return `${(bytes / KB).toFixed(1)} KB`;
	if (bytes < GB) return `${(bytes / MB).toFixed(1)} MB`;
	return `${(bytes / GB).toFixed(1)} GB`;
}

const MONTHS = ['jan', 'feb', 'mar', 'apr', 'may', 'jun', 'jul', 'aug', 'sep', 'oct', 'nov', 'dec'];
const SLASHED = /(\d{1,2})\/(\d{1,2})\/(\d{4})\s+(\d{1,2}):(\d{2}):(\d{2})/;
const NAMED = /(\d{1,2})\s+([A-Za-z]{3})\s+(\d{4})\s+(\d{1,2}):(\d{2}):(\d{2})(?:\s*(am|pm)\b)?/i;

/** A local date only when every part is in range (no 31 February rolling over). */
function localDate(year: number, month: number, day: number, hours: number, minutes: number, seconds: number): Date | null {
	const date = new Date(year, month - 1, day, hours, minutes, seconds);
	const exact =
		date.getFullYear() === year &&
		date.getMonth() === month - 1 &&
		date.getDate() === day &&
		date.getHours() === hours &&
		date.getMinutes() === minutes &&
		date.getSeconds() === seconds;
	return exact ? date : null;
}

/**
 * The capture time a camera stamped into an overlay text, as a local date:
 * "05/06/2025 13:03:09" (day first) or "5 JUN 2025 1:03:09 pm". Null for
 * anything else.
 */
export function readCaptureTime(text: string | null | undefined): Date | null {
	if (!text) return null;
	const slashed = SLASHED.exec(text);
	if (slashed) {
		const [, day, month, year, hours, minutes, seconds] = slashed.map(Number);
		return localDate(year, month, day, hours, minutes, seconds);
	}
	const named = NAMED.exec(text);
	if (!named) return null;
	const month = MONTHS.indexOf(named[2].toLowerCase()) + 1;
	if (month === 0) return null;
	let hours = Number(named[4]);
	const half = named[7]?.toLowerCase();
	if (half) {
		if (hours < 1 || hours > 12) return null;
		hours = (hours % 12) + (half === 'pm' ? 12 : 0);
	}
	return localDate(Number(named[3]), month, Number(named[1]), hours, Number(named[5]), Number(named[6]));
}

/** The model an analysis names: the first non-empty of `names`, else "photo-analysis". */
export function modelName(...names: (string | null | undefined)[]): string {
	for (const name of names) {
		const trimmed = name?.trim();
		if (trimmed) return trimmed;
	}
	return 'photo-analysis';
}
