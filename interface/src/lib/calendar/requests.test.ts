import { describe, expect, it } from 'vitest';
import { readAppointmentRequest } from '$lib/sales-data/records';
import { askedFor, bookedToast, kindsFor, requestTitle, requestVia, suggestedWords } from './requests';

// 09:30 UK summer time on Monday 14 September 2026.
const AT = '2026-09-14T08:30:00.000Z';

const request = (fields: Record<string, unknown>) =>
	readAppointmentRequest({ id: 'r1', personKey: 'p1', name: 'Zoë Hart', preferredText: 'Monday morning', channel: 'sms', ...fields });

describe('how a request came', () => {
	it.each([
		[{ kind: 'assistant', name: 'Bot' }, 'whatsapp', 'via WhatsApp assistant'],
		[{ kind: 'person', name: 'Ann Lee' }, 'sms', 'via Ann Lee'],
		[{ kind: 'customer' }, 'sms', 'via Text']
	])('%o on %s reads %s', (by, channel, via) => {
		expect(requestVia(request({ by, channel }))).toBe(via);
	});

	it('names the preferred time only when it reads', () => {
		expect(askedFor(request({ preferredAt: AT }))).toBe('Asked for “Monday morning” (Mon 14 Sep 09:30) · via Text');
		expect(askedFor(request({ preferredAt: 'soon' }))).toBe('Asked for “Monday morning” · via Text');
	});
});

describe('dialog words', () => {
	it('titles each mode', () => {
		expect(requestTitle('confirm', 'Zoë Hart')).toBe("Confirm Zoë Hart's appointment");
		expect(requestTitle('decline', 'Zoë Hart')).toBe("Decline Zoë Hart's request");
	});

	it('offers the request’s own kind first', () => {
		expect(kindsFor({ kind: 'virtual' }).map((k) => k.label)).toEqual(['Video survey', 'Home survey']);
		expect(kindsFor({ kind: 'onsite' }).map((k) => k.label)).toEqual(['Home survey', 'Video survey']);
	});

	it.each([
		['onsite', AT, 'Hi Zoë, your home survey with Acme Solar is booked for Monday 14 September at 09:30. Reply here if you need to change it.'],
		['virtual', null, 'Hi Zoë, your video survey with Acme Solar is booked for the time we agreed. Reply here if you need to change it.']
	] as const)('suggests the confirmation for a %s survey at %s', (kind, at, words) => {
		expect(suggestedWords('Zoë Hart', kind, at, 'Acme Solar')).toBe(words);
	});

	it('writes the booked time with a comma before the clock, in UK time', () => {
		expect(bookedToast(AT)).toBe('Booked: Mon 14 Sep, 09:30');
		expect(bookedToast('2026-12-01T09:05:00.000Z')).toBe('Booked: Tue 1 Dec, 09:05');
	});
});
