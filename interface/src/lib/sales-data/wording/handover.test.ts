import { describe, expect, it } from 'vitest';
import { readHandover } from '../records';
import { pooledRow } from '../rules/handover';
import {
	afterChoosing,
	afterHandover,
	afterTaking,
	belongsToHandover,
	handoverEventText,
	noteTitle,
	ownerLine,
	ownershipPassedText,
	surveyChip,
	takenFromPoolEvent,
	takenFromPoolNote
} from './handover';

const AT = '2026-09-14T08:30:00Z';
const h = (fields: Record<string, unknown>) => readHandover({ id: 'h1', appointment: { kind: 'onsite', at: AT }, ...fields });

describe('handover words', () => {
	it('tells each side what happened', () => {
		expect(afterHandover('Ann Lee', null, false)).toBe('Ann Lee moved from your leads to the pool.');
		expect(afterHandover(null, 'Cy', true)).toBe(
			'This person: the survey is booked with Cy, who becomes the owner at the time of the survey. Until then the lead stays where it is.'
		);
		expect(afterTaking('Ann Lee', true, false)).toBe('Ann Lee moved from the pool back to your leads.');
		expect(afterTaking('Ann Lee', false, true)).toBe(
			'Ann Lee: the survey is yours. It is under Your surveys, and the lead becomes yours at the time of the survey.'
		);
		expect(afterChoosing(false, 'Cy Dean', 'Bo')).toBe('Cy is told now and becomes the owner at the time of the survey; until then it stays with Bo.');
		expect([noteTitle('Bo Smith'), noteTitle('')]).toEqual(['Handover from Bo', 'Handover note']);
	});

	it('writes the pool row and the owner line', () => {
		const pooled = h({ pool: true, from: { uid: 'bo', name: 'Bo' }, pooledAt: '2026-09-13T08:00:00Z' });
		expect(pooledRow(pooled, Date.parse('2026-09-13T11:00:00Z'))).toBe(
			'Waiting for a closer · On-site appointment Mon 14 Sep 09:30 · handed over by Bo 3 hours ago'
		);
		expect(ownerLine(pooled, 'Bo', 'me', null)).toBe('Owner: Bo · survey Mon 14 Sep 09:30, waiting for a closer');
		const kept = h({ ownerStays: { uid: 'bo', name: 'Bo' }, to: { uid: 'me', name: 'Me' } });
		expect(ownerLine(kept, 'Bo', 'me', '2026-09-14T08:35:00Z')).toBe(
			'Owner: Bo · survey with you, Mon 14 Sep 09:30 (you become the owner at Mon 14 Sep 09:35)'
		);
		expect(ownerLine(h({ ownerPassedAt: AT, from: { uid: 'bo', name: 'Bo' } }), 'Cy', 'me', null)).toBe('Owner: Cy · booked by Bo');
		expect(ownerLine(null, 'Cy', 'me', null)).toBe('');
		expect([
			surveyChip(kept, 'me'),
			surveyChip(kept, 'x'),
			surveyChip(h({ ownerStays: { uid: 'bo', name: 'Bo' }, to: { uid: 'bo', name: 'Bo' } }), 'me')
		]).toEqual(['Your survey', 'Survey with Me', '']);
	});

	it('writes the timeline lines of a handover', () => {
		const base = { actor: 'You', kind: 'virtual', at: AT, pool: false, closer: 'Cy', keeper: null, becameOwner: null };
		expect(handoverEventText(base)).toBe('You handed this to Cy · Virtual appointment Mon 14 Sep 09:30');
		expect(handoverEventText({ ...base, actor: 'Bo', kind: 'onsite', keeper: 'Bo', becameOwner: 'they' })).toBe(
			'Bo booked an on-site appointment with Cy for Mon 14 Sep 09:30 · Cy becomes the owner then; until then it stays with Bo · nobody owned it, so they became the owner'
		);
		expect(handoverEventText({ ...base, pool: true, closer: null, keeper: 'Bo' })).toBe(
			'You booked a virtual appointment for Mon 14 Sep 09:30 and put it in the pool for a closer · it stays with Bo until the appointment'
		);
		expect(ownershipPassedText(null, true, 'Bo')).toBe('Ownership passed to the closer when the survey was recorded as done (booked by Bo)');
		expect(takenFromPoolNote('Cy', false, 95 * 60_000, '2026-09-14T08:35:00Z')).toBe(
			'Cy took the survey from the pool, 1 hour 35 min later · becomes the owner at Mon 14 Sep 09:35'
		);
		expect(takenFromPoolEvent('Someone', true, null)).toBe('Someone took it back from the pool');
	});

	it('knows which events belong to a handover', () => {
		const e = (type: string, data: Record<string, unknown>) => ({ type, data: { handoverId: 'h1', ...data } });
		expect([
			belongsToHandover(e('survey.booked', {}), 'h1'),
			belongsToHandover(e('owner.set', { via: 'handover' }), 'h1'),
			belongsToHandover(e('owner.set', { atHandover: true, atAppointment: true }), 'h1'),
			belongsToHandover(e('note', {}), 'h1'),
			belongsToHandover(e('survey.booked', {}), 'h2')
		]).toEqual([true, true, false, false, false]);
	});
});
