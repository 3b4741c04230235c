// The scorecard's level from leads won, the formats of the figures, and the
// order of the team's figures table.

import type { TeamFigures } from './figures';

export const WON_PER_LEVEL = 5;

export interface Level {
	level: number;
	/** Won leads into this level. */
	into: number;
	toNext: number;
	/** Percent of the way to the next level, rounded. */
	progress: number;
}

export function levelOf(won: number): Level {
	const into = won % WON_PER_LEVEL;
	return { level: Math.floor(won / WON_PER_LEVEL) + 1, into, toNext: WON_PER_LEVEL - into, progress: Math.round((into / WON_PER_LEVEL) * 100) };
}

/** "45s", "2m 5s", "10m", "1h 2m". */
export function talkTime(seconds: number): string {
	const s = Math.max(0, Math.round(seconds));
	if (s < 60) return `${s}s`;
	const hours = Math.floor(s / 3600);
	const minutes = Math.floor((s % 3600) / 60);
	if (hours > 0) return `${hours}h ${minutes}m`;
	const rest = s % 60;
	return minutes < 10 && rest > 0 ? `${minutes}m ${rest}s` : `${minutes}m`;
}

/** "–", "45 min", "3h 20m", "2 days". */
export function minutesText(minutes: number | null): string {
	if (minutes === null) return '–';
	if (minutes < 60) return `${Math.round(minutes)} min`;
	if (minutes < 2880) {
		const whole = Math.round(minutes);
		return `${Math.floor(whole / 60)}h ${whole % 60}m`;
	}
	return `${Math.round(minutes / 1440)} days`;
}

/** "–", "40%", "33.3%". */
export function percentText(percent: number | null): string {
	if (percent === null) return '–';
	return Number.isInteger(percent) ? `${percent}%` : `${percent.toFixed(1)}%`;
}

export const TEAM_COLUMNS = [
	{ id: 'calls', label: 'Calls' },
	{ id: 'connected', label: 'Connected' },
	{ id: 'talk', label: 'Talk' },
	{ id: 'texts', label: 'Texts' },
	{ id: 'emails', label: 'Emails' },
	{ id: 'claimed', label: 'Claimed' },
	{ id: 'firstContact', label: 'First contact' },
	{ id: 'owned', label: 'Owned' },
	{ id: 'won', label: 'Won' },
	{ id: 'wonPct', label: 'Won %' }
] as const;
export type TeamColumn = (typeof TEAM_COLUMNS)[number]['id'];

/** The value a column sorts by, largest first. */
function sortValue(row: TeamFigures, column: TeamColumn): number {
	switch (column) {
		case 'calls':
			return row.calls.made;
		case 'connected':
			return row.calls.connected;
		case 'talk':
			return row.calls.talkSeconds;
		case 'texts':
			return row.texts.sent;
		case 'emails':
			return row.emails.sent;
		case 'claimed':
			return row.leads.claimed;
		// A smaller median is better, so it sorts first; no median sorts last.
		case 'firstContact':
			return row.leads.medianMinutesToFirstContact === null ? -Infinity : -row.leads.medianMinutesToFirstContact;
		case 'owned':
			return row.profile.owned;
		case 'won':
			return row.profile.won;
		case 'wonPct':
			return row.profile.conversionPct ?? -1;
	}
}

export function sortTeam(rows: readonly TeamFigures[], column: TeamColumn): TeamFigures[] {
	return [...rows].sort((a, b) => {
		const difference = sortValue(b, column) - sortValue(a, column);
		// Two rows without a median give -Infinity - -Infinity = NaN: equal, so by name.
		return (Number.isNaN(difference) ? 0 : difference) || a.person.name.localeCompare(b.person.name, 'en-GB');
	});
}
