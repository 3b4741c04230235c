// Lengths of time as the sales screens write them.

const MINUTE = 60_000;
const HOUR = 3_600_000;
const DAY = 86_400_000;
/** An expiry this close counts as near: two days. */
export const NEAR_EXPIRY_MS = 172_800_000;

const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? '' : 's'}`;

/** The waiting clock: "now", "12m", "2h 05m", "3d 4h". */
export function waitingClock(ms: number | null | undefined): string {
	if (typeof ms !== 'number' || !Number.isFinite(ms) || ms < MINUTE) return 'now';
	if (ms < HOUR) return `${Math.floor(ms / MINUTE)}m`;
	if (ms < DAY) return `${Math.floor(ms / HOUR)}h ${String(Math.floor((ms % HOUR) / MINUTE)).padStart(2, '0')}m`;
	const days = Math.floor(ms / DAY);
	const hours = Math.floor((ms % DAY) / HOUR);
	return hours ? `${days}d ${hours}h` : `${days}d`;
}

export function clockTone(ms: number | null | undefined): 'plain' | 'amber' | 'red' {
	if (typeof ms !== 'number' || !Number.isFinite(ms)) return 'plain';
	if (ms >= HOUR) return 'red';
	if (ms >= 15 * MINUTE) return 'amber';
	return 'plain';
}

/** "under a minute", "12 min", "2 h 5 min", "3 days". */
export function plainLength(ms: number): string {
	if (!Number.isFinite(ms) || ms < MINUTE) return 'under a minute';
	if (ms < HOUR) return `${Math.round(ms / MINUTE)} min`;
	if (ms < DAY) {
		const hours = Math.floor(ms / HOUR);
		const minutes = Math.round((ms % HOUR) / MINUTE);
		if (minutes === 60) return `${hours + 1} h`;
		return minutes ? `${hours} h ${minutes} min` : `${hours} h`;
	}
	return plural(Math.round(ms / DAY), 'day');
}

export function secondsAsPlainLength(seconds: number): string {
	return seconds <= 0 ? '0 min' : plainLength(seconds * 1000);
}

export function gapSoFar(ms: number | null): string {
	return ms === null ? 'none yet' : plainLength(ms);
}

export function goingCold(ms: number | null | undefined): string {
	if (typeof ms !== 'number') return '';
	return ms <= 0 ? 'cold' : `cold in ${plainLength(ms)}`;
}

export function expiryText(ms: number | null | undefined): string {
	if (typeof ms !== 'number') return '';
	return ms <= 0 ? 'Expired' : `Expires in ${plainLength(ms)}`;
}

export const expiryIsNear = (ms: number | null | undefined) => typeof ms === 'number' && ms <= NEAR_EXPIRY_MS;

/** A call's length: "45 s", "2 m 05 s", "1 h 3 m". */
export function callLength(seconds: number): string {
	const s = Math.round(Number.isFinite(seconds) ? seconds : 0);
	if (s >= 3600) return `${Math.floor(s / 3600)} h ${Math.floor((s % 3600) / 60)} m`;
	if (s >= 60) return `${Math.floor(s / 60)} m ${String(s % 60).padStart(2, '0')} s`;
	return `${s} s`;
}

/** How long a handed-over appointment has waited. */
export function handoverWait(ms: number): string {
	const minutes = Math.round(ms / MINUTE);
	if (!Number.isFinite(minutes) || minutes < 1) return 'under a minute';
	if (minutes < 60) return `${minutes} min`;
	if (minutes < 120) return minutes === 60 ? '1 hour' : `1 hour ${minutes - 60} min`;
	const hours = Math.round(ms / HOUR);
	if (hours < 48) return plural(hours, 'hour');
	return `${Math.round(ms / DAY)} days`;
}
