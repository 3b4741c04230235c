// "Last: " line of the sync button's tip: how long ago the last sync ran.

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

export function lastSyncText(at: string | null, now: Date): string {
	if (!at) return 'Never';
	const when = new Date(at);
	if (Number.isNaN(when.getTime())) return 'Never';
	const ago = now.getTime() - when.getTime();
	if (ago < MINUTE) return 'Just now';
	if (ago < HOUR) return `${Math.floor(ago / MINUTE)}m ago`;
	if (ago < DAY) return `${Math.floor(ago / HOUR)}h ago`;
	return when.toLocaleDateString();
}

/** A count as a badge shows it. */
export const badgeCount = (count: number) => (count > 99 ? '99+' : String(count));
