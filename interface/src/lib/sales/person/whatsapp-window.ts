// WhatsApp lets a business send a free message only within 24 hours of the
// customer's last WhatsApp; outside it only approved templates go.

import { ukDaysBetween, ukFields } from '$lib/time/uk-time';
import { clock, instantOf, SHORT_WEEKDAYS, type When } from '$lib/time/uk-dates';

export const WINDOW_MS = 86_400_000;

export type WhatsAppWindow = { state: 'open'; closesAt: number; leftMs: number } | { state: 'closed'; closesAt: number; agoMs: number } | { state: 'unknown' };

export function whatsAppWindow(closesAt: When, now: number): WhatsAppWindow {
	const at = instantOf(closesAt);
	if (at === null) return { state: 'unknown' };
	return at > now ? { state: 'open', closesAt: at, leftMs: at - now } : { state: 'closed', closesAt: at, agoMs: now - at };
}

/** "Window open until 14:05", "Window open until Tue 09:00" or "Window closed". */
export function windowText(w: WhatsAppWindow, now: number): string {
	if (w.state !== 'open') return 'Window closed';
	const time = clock(w.closesAt);
	return ukDaysBetween(now, w.closesAt) === 0 ? `Window open until ${time}` : `Window open until ${SHORT_WEEKDAYS[ukFields(w.closesAt).weekday]} ${time}`;
}

/** When they last WhatsApped us, or null when nothing says. */
export function lastWhatsApp(w: WhatsAppWindow): number | null {
	return w.state === 'unknown' ? null : w.closesAt - WINDOW_MS;
}
