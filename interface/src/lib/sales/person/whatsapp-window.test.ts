import { describe, expect, it } from 'vitest';
import { lastWhatsApp, whatsAppWindow, windowText } from './whatsapp-window';

// 10:00 UK time (GMT) on Tue 15 Dec 2026.
const now = Date.UTC(2026, 11, 15, 10, 0);

describe('whatsAppWindow', () => {
	it.each([
		['closes later today', '2026-12-15T14:05:00.000Z', 'open', 'Window open until 14:05'],
		['closes tomorrow', '2026-12-16T09:00:00.000Z', 'open', 'Window open until Wed 09:00'],
		['closed a minute ago', '2026-12-15T09:59:00.000Z', 'closed', 'Window closed'],
		['closes this instant', '2026-12-15T10:00:00.000Z', 'closed', 'Window closed'],
		['no time', null, 'unknown', 'Window closed']
	])('%s', (_, closesAt, state, text) => {
		const w = whatsAppWindow(closesAt, now);
		expect(w.state).toBe(state);
		expect(windowText(w, now)).toBe(text);
	});

	it('puts their last WhatsApp a day before the window closes', () => {
		expect(lastWhatsApp(whatsAppWindow('2026-12-15T14:05:00.000Z', now))).toBe(Date.UTC(2026, 11, 14, 14, 5));
		expect(lastWhatsApp(whatsAppWindow(null, now))).toBeNull();
	});
});
