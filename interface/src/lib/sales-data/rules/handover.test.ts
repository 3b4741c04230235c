import { describe, expect, it } from 'vitest';
import { readHandover, readRep } from '../records';
import { outcomeFollowOns, outcomeFormProblem, whoDoesAppointment, doerText } from './appointments';
import { closerChoices, handoverFormProblem, handoverRefusal, notePreview, ownershipPassesAt, takeRaceRefusal, type HandoverCase } from './handover';

const NOW = Date.parse('2026-09-16T11:00:00Z');
const base: HandoverCase = {
	viewer: { uid: 'me', role: 'sales' },
	owner: { uid: 'bo', name: 'Bo' },
	archived: false,
	contactStopped: false,
	stage: 'connected',
	inPool: false,
	to: { pool: false, uid: 'cy', canOwn: true }
};

describe('handing over', () => {
	it.each([
		[
			'an engineer on another’s enquiry',
			{ viewer: { uid: 'me', role: 'engineer' } },
			403,
			'Bo is working this enquiry — only sales or the office can hand it over'
		],
		['archived', { archived: true, contactStopped: true }, 409, 'This lead is archived; restore it first'],
		['stopped', { contactStopped: true }, 409, 'They asked not to be contacted'],
		['closed', { stage: 'won' }, 409, 'Their enquiry is closed; reopen it before handing it over'],
		['in the pool', { inPool: true }, 409, 'This lead is already waiting for a closer; take it back before handing it over again'],
		[
			'no owner, and staff cannot own',
			{ owner: null, viewer: { uid: 'me', role: 'staff' } },
			409,
			'Nobody owns this enquiry and your login can’t own one. Set its owner first, then hand it over'
		],
		['to oneself', { to: { pool: false, uid: 'me', canOwn: true } }, 400, 'Choose someone else, or put it in the pool'],
		['to the owner', { to: { pool: false, uid: 'bo', canOwn: true } }, 400, 'Bo already owns this enquiry'],
		['to someone who cannot own', { to: { pool: false, uid: 'cy', canOwn: false } }, 400, 'That person can’t own enquiries (sales or admin, active)']
	])('refuses %s', (_, change, status, message) => {
		expect(handoverRefusal({ ...base, ...change } as HandoverCase)).toEqual({ status, message });
	});

	it('allows the pool, an engineer’s own enquiry and an unowned one for sales', () => {
		expect(handoverRefusal({ ...base, to: { pool: true } })).toBeNull();
		expect(handoverRefusal({ ...base, viewer: { uid: 'bo', role: 'engineer' }, owner: { uid: 'bo', name: 'Bo' }, to: { pool: true } })).toBeNull();
		expect(handoverRefusal({ ...base, owner: null })).toBeNull();
	});

	it.each([
		['sales', null],
		['staff', null],
		['manager', null],
		['admin', null],
		['super_admin', null],
		['owner', null],
		['engineer', 403],
		['contractor', 403],
		['customer', 403]
	])('on another’s enquiry, %s may hand over: %s', (role, status) => {
		expect(handoverRefusal({ ...base, viewer: { uid: 'me', role } })?.status ?? null).toBe(status);
	});

	it('lets an owner, who can own enquiries, hand over one nobody owns', () => {
		expect(handoverRefusal({ ...base, owner: null, viewer: { uid: 'me', role: 'owner' } })).toBeNull();
		expect(handoverRefusal({ ...base, owner: null, viewer: { uid: 'me', role: 'manager' } })?.status).toBe(409);
	});

	const form = { at: '2026-09-20T09:00:00Z', note: 'Wants a battery; call back with prices', pool: true, toUid: null };
	it.each([
		[{ at: null }, 'Choose the appointment’s date and time'],
		[{ at: '2026-09-16T10:59:00Z' }, 'That appointment time has already passed'],
		[{ at: '2026-09-16T11:00:00Z' }, 'That appointment time has already passed'],
		[{ at: '2027-09-17T11:00:00Z' }, 'That appointment is more than a year away'],
		[{ note: '   ' }, 'Write a handover note: what you learned on the call'],
		[{ note: 'Wants battery' }, 'The handover note needs at least a sentence: what they want and what to do next'],
		[{ note: 'a b' + 'c'.repeat(20) }, 'The handover note needs at least a sentence: what they want and what to do next'],
		[{ note: 'Wants a battery ' + 'x'.repeat(2000) }, 'The handover note is too long'],
		[{ pool: false }, 'Choose who to send it to, or tick the pool'],
		[{}, null]
	])('checks the form %j: %j', (change, problem) => expect(handoverFormProblem({ ...form, ...change }, NOW)).toBe(problem));

	it('offers active closers other than oneself and the owner, by name', () => {
		const reps = [
			readRep({ uid: 'me', name: 'Me', active: true }),
			readRep({ uid: 'z', name: 'Zed', active: true }),
			readRep({ uid: 'bo', name: 'Bo', active: true }),
			readRep({ uid: 'al', name: 'Al', active: true }),
			readRep({ uid: 'off', name: 'Aaron', active: false })
		];
		expect(closerChoices(reps, 'me', 'bo').map((r) => r.uid)).toEqual(['al', 'z']);
		expect(
			closerChoices(
				reps.map((r) => ({ ...r, active: false })),
				'me',
				null
			).map((r) => r.uid)
		).toEqual(['off', 'al', 'bo', 'z']);
	});

	it('words a take that lost the race', () => {
		expect(takeRaceRefusal('me', 'Me', 'me', null, NOW).message).toBe('This one is already yours');
		expect(takeRaceRefusal('bo', 'Bo', 'me', NOW - 90_000, NOW).message).toBe('Bo took this one a moment ago');
		expect(takeRaceRefusal('bo', null, 'me', NOW - 3 * 3_600_000, NOW).message).toBe('Someone else took this one 3 hours ago');
	});

	it('passes ownership at the first whole five minutes after the appointment', () => {
		expect(ownershipPassesAt('2026-09-20T09:00:00Z')).toBe('2026-09-20T09:05:00.000Z');
		expect(ownershipPassesAt('2026-09-20T09:03:10Z')).toBe('2026-09-20T09:05:00.000Z');
		expect(notePreview('\n  \nFirst line here\nsecond')).toBe('First line here');
		expect(notePreview('x'.repeat(200))).toHaveLength(140);
	});

	it('says who does the appointment', () => {
		const h = (fields: Record<string, unknown>) => readHandover({ id: 'h', appointment: { kind: 'onsite', at: '2026-09-20T09:00:00Z' }, ...fields });
		const owner = { uid: 'own', name: 'Owen' };
		expect(doerText(whoDoesAppointment(null, owner), 'me')).toBe('With Owen');
		expect(doerText(whoDoesAppointment(h({ ownerStays: owner, pool: true }), owner), 'me')).toBe('Waiting in the pool for a closer');
		expect(doerText(whoDoesAppointment(h({ ownerStays: owner, claimedBy: { uid: 'me', name: 'Me' } }), owner), 'me')).toBe('With you');
		expect(doerText(whoDoesAppointment(h({ from: { uid: 'own' }, to: { uid: 'cy', name: 'Cy' } }), owner), 'me')).toBe('With Cy');
		expect(doerText(whoDoesAppointment(h({ from: { uid: 'x' }, to: { uid: 'cy', name: 'Cy' } }), owner), 'me')).toBe('With Owen');
		expect(doerText(whoDoesAppointment(h({ to: null }), null), 'me')).toBe('Nobody yet');
	});
});

describe('appointment outcomes', () => {
	const slot = '2026-09-20T09:00:00Z';
	it.each([
		[{ outcome: 'rescheduled' }, 'newAt: Give the new date and time'],
		[{ outcome: 'rescheduled', newAt: '2026-09-21T09:00:00Z', nextStep: { at: 'x' } }, 'nextStep: A moved appointment is the next step already'],
		[{ outcome: 'cancelled', reason: 'x'.repeat(201) }, 'reason: Too big: expected string to have <=200 characters'],
		[{ outcome: 'cancelled', note: 'x'.repeat(2001) }, 'note: Too big: expected string to have <=2000 characters'],
		[{ outcome: 'rescheduled', newAt: '2026-09-15T09:00:00Z' }, 'That appointment time has already passed'],
		[{ outcome: 'rescheduled', newAt: slot }, 'That is the time it already has'],
		[{ outcome: 'no_show' }, 'Their appointment is not until Sun 20 Sep 10:00, so it has not been missed. Record it as cancelled or moved.'],
		[{ outcome: 'cancelled', reason: 'x'.repeat(200) }, null]
	])('checks %j: %j', (form, problem) => expect(outcomeFormProblem(form as never, slot, NOW)).toBe(problem));

	it('lists who was told and what was not sent', () => {
		expect(
			outcomeFollowOns(
				'no_show',
				'Ann S. missed their home appointment at Sun 20 Sep 10:00',
				[
					{ name: 'Bo', reached: true },
					{ name: 'The office', why: ' (nobody owns this enquiry, and general enquiries go to them)', reached: false }
				],
				true,
				slot
			)
		).toEqual([
			'You recorded it, so you were not sent an alert about it',
			'Bo was told: Ann S. missed their home appointment at Sun 20 Sep 10:00. On their bell; push sent.',
			'The office was not reached (nobody owns this enquiry, and general enquiries go to them): Ann S. missed their home appointment at Sun 20 Sep 10:00. No phone registered for push. Tell them yourself, or try again.',
			'No reminder will go for Sun 20 Sep 10:00',
			'Nothing was sent to the customer (a sales rule on “They missed an appointment” can send one)'
		]);
	});
});
