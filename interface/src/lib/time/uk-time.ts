// Whether the machine's clock reads UK time, so screens can say "UK time"
// beside times only where the user's own clock would differ.

const UK_ZONE = 'Europe/London';

/** A zone's offset from UTC at an instant, in minutes east of Greenwich. */
export function zoneOffsetMinutes(timeZone: string, at: Date): number {
	const parts = new Intl.DateTimeFormat('en-GB', {
		timeZone,
		hourCycle: 'h23',
		year: 'numeric',
		month: 'numeric',
		day: 'numeric',
		hour: 'numeric',
		minute: 'numeric'
	}).formatToParts(at);
	const part = (type: string) => Number(parts.find((p) => p.type === type)?.value);
	const wallClock = Date.UTC(part('year'), part('month') - 1, part('day'), part('hour'), part('minute'));
	const instant = Math.floor(at.getTime() / 60_000) * 60_000;
	return Math.round((wallClock - instant) / 60_000);
}

export interface MachineClock {
	timeZone: string;
	/** The machine's offset from UTC at an instant, in minutes east. */
	offsetMinutes(at: Date): number;
}

/**
 * True when the machine's zone is UK time by name, or keeps the UK's offset
 * both in winter and in summer (noon UTC on 15 January and 15 July of `year`).
 */
export function isUkTime(clock: MachineClock, year: number): boolean {
	if (clock.timeZone === UK_ZONE) return true;
	return [0, 6].every((month) => {
		const at = new Date(Date.UTC(year, month, 15, 12));
		return clock.offsetMinutes(at) === zoneOffsetMinutes(UK_ZONE, at);
	});
}

export const machineClock: MachineClock = {
	timeZone: Intl.DateTimeFormat().resolvedOptions().timeZone,
	offsetMinutes: (at) => -at.getTimezoneOffset()
};

export function machineIsOnUkTime(now = new Date()): boolean {
	return isUkTime(machineClock, now.getUTCFullYear());
}

/** An instant as UK time in British format, whatever the machine's locale and zone. */
export function ukTimeText(at: Date, options: Intl.DateTimeFormatOptions): string {
	return new Intl.DateTimeFormat('en-GB', { ...options, timeZone: UK_ZONE }).format(at);
}
