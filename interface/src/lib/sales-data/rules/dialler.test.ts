import { describe, expect, it } from 'vitest';
import { readSalesState } from '../records';
import { callHold, dialOrder, outsideCallingHours, type DiallerPerson } from './dialler';

const rules = { days: [1, 2, 3, 4, 5], startMinute: 540, endMinute: 1080, retryGapHours: 4, attemptCap: 6, hours: 'Mon–Fri 09:00–18:00' };
const NOW = Date.parse('2026-09-16T12:00:00Z');

const person = (sales: Record<string, unknown> = {}, extra: Partial<DiallerPerson> = {}): DiallerPerson => ({
	leadId: 'l1',
	phone: '07700 900123',
	arrivedAt: '2026-09-10T10:00:00Z',
	owner: null,
	...extra,
	sales: readSalesState({ stage: 'new', ...sales })
});

describe('who the dialler may ring', () => {
	it.each([
		['sold on before everything', person({ stage: 'sold_on', contactStop: { reason: 'x', at: '' } }), 'sold_on', 'Sold on'],
		['stopped', person({ stage: 'lost', contactStop: { reason: 'x', at: '' } }), 'contact_stopped', 'Do not contact'],
		['closed', person({ stage: 'won' }), 'closed', 'Closed: Won'],
		['no number', person({}, { phone: '0770 090' }), 'number_not_allowed', 'No phone number'],
		['another owner', person({}, { owner: { uid: 'bo', name: 'Bo', at: null, via: null } }), 'owned_by_other', "Bo's"],
		['reserved', person({ reservedBy: { uid: 'bo', sessionId: 's', until: '2026-09-16T12:30:00Z' } }), 'reserved', 'Reserved until 13:30'],
		['at the cap', person({ tries: { calls: 9, callsSince: 6 } }), 'attempt_cap', 'Called 6 times since they last replied'],
		['rung an hour ago', person({ lastPersonContactAt: '2026-09-16T11:00:00Z' }), 'recently_contacted', 'Contacted 1 h ago; next try after 16:00']
	])('%s: %s', (_, p, code, reason) => expect(callHold(p, rules, NOW, 'me')).toMatchObject({ code, reason }));

	it('rings the viewer’s own, a ten-digit number, a lapsed reservation and a waiting person rung recently', () => {
		expect(callHold(person({}, { owner: { uid: 'me', name: 'Me', at: null, via: null } }), rules, NOW, 'me')).toBeNull();
		expect(callHold(person({}, { phone: '016977 3456' }), rules, NOW, 'me')).toBeNull();
		expect(callHold(person({ reservedBy: { uid: 'bo', sessionId: 's', until: '2026-09-16T11:59:00Z' } }), rules, NOW, 'me')).toBeNull();
		expect(callHold(person({ lastPersonContactAt: '2026-09-16T11:00:00Z', waitingSince: '2026-09-16T11:30:00Z' }), rules, NOW, 'me')).toBeNull();
		expect(callHold(person({ tries: { callsSince: 50 } }), { ...rules, attemptCap: 0 }, NOW, 'me')).toBeNull();
	});

	it('orders never-called newest first, then soonest expiry, fewer calls, earlier arrival, lead id', () => {
		const called = (leadId: string, calls: number, expiresAt: string | null, arrivedAt = '2026-09-01T10:00:00Z') =>
			person({ tries: { calls }, expiresAt }, { leadId, arrivedAt });
		const people = [
			called('z', 1, null),
			called('b', 1, '2026-09-20T00:00:00Z'),
			called('a', 1, '2026-09-20T00:00:00Z'),
			called('c', 2, '2026-09-19T00:00:00Z'),
			called('d', 1, '2026-09-20T00:00:00Z', '2026-08-01T10:00:00Z'),
			called('old', 0, null, '2026-09-01T10:00:00Z'),
			called('new', 0, null, '2026-09-15T10:00:00Z')
		];
		expect(dialOrder(people).map((p) => p.leadId)).toEqual(['new', 'old', 'c', 'd', 'a', 'b', 'z']);
	});

	it('says when now is outside the calling hours', () => {
		expect(outsideCallingHours(rules, NOW)).toBe(false);
		expect(outsideCallingHours(rules, Date.parse('2026-09-16T17:30:00Z'))).toBe(true);
	});
});
