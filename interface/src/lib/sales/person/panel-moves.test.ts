import { describe, expect, it } from 'vitest';
import { actionMove, bookingMove, followMove, mayRecordOutcome, panelRoles, replyChannel, scrollMarks, stillUntold, type Following } from './panel-moves';

const appointment = { id: 'a1', kind: 'onsite', at: null };
const ann = { uid: 'ann', name: 'Ann' };

describe('actionMove', () => {
	it.each([
		['call', { to: 'call' }],
		['video', { to: 'video' }],
		['sms', { to: 'compose', channel: 'sms' }],
		['whatsapp', { to: 'compose', channel: 'whatsapp' }],
		['email', { to: 'compose', channel: 'email' }],
		['note', { to: 'compose', channel: 'note' }],
		['report', { to: 'panel', panel: 'report' }],
		['quote', { to: 'panel', panel: 'quote' }],
		['docs', { to: 'panel', panel: 'docs' }],
		['more', { to: 'panel', panel: 'more' }]
	] as const)('%s leads to %o', (id, move) => expect(actionMove(id)).toEqual(move));
});

describe('bookingMove', () => {
	it.each([
		['the standing appointment first', { appointment, canHandOver: true, lockOwner: null }, { to: 'appointment', appointment }],
		['a hand-over when one is allowed', { appointment: null, canHandOver: true, lockOwner: ann }, { to: 'handover' }],
		['the booking form otherwise', { appointment: null, canHandOver: false, lockOwner: null }, { to: 'form' }],
		['nothing on someone else’s enquiry', { appointment: null, canHandOver: false, lockOwner: ann }, null]
	])('opens %s', (_, s, move) => expect(bookingMove(s)).toEqual(move));
});

describe('panelRoles', () => {
	it.each([
		['admin', { allScreens: true, mayResend: true }],
		['owner', { allScreens: true, mayResend: true }],
		['super_admin', { allScreens: true, mayResend: true }],
		['manager', { allScreens: false, mayResend: false }],
		['sales', { allScreens: false, mayResend: false }],
		['', { allScreens: false, mayResend: false }],
		[null, { allScreens: false, mayResend: false }]
	])('%s may do %o', (role, allowed) => expect(panelRoles(role)).toEqual(allowed));
});

describe('mayRecordOutcome', () => {
	const withWord = (canRecordOutcome: boolean | null) => ({ appointment: { id: 'a', kind: 'onsite', at: null, canRecordOutcome } });
	it.each([
		['the website’s yes', withWord(true), { lockOwner: ann, surveyor: false }, true],
		['the website’s no', withWord(false), { lockOwner: null, surveyor: true }, false],
		['no word: the unlocked user', withWord(null), { lockOwner: null, surveyor: false }, true],
		['no word: the surveyor of a locked person', { appointment: null }, { lockOwner: ann, surveyor: true }, true],
		['no word: anyone else on a locked person', { appointment: null }, { lockOwner: ann, surveyor: false }, false]
	])('follows %s', (_, person, s, may) => expect(mayRecordOutcome(person, s)).toBe(may));
});

describe('replyChannel', () => {
	it.each([
		['whatsapp', 'whatsapp'],
		['email', 'email'],
		['sms', 'sms'],
		['website', 'sms'],
		['', 'sms']
	])('answers a request by %s on %s', (channel, reply) => expect(replyChannel({ channel })).toBe(reply));
});

describe('stillUntold', () => {
	const failed = { key: 'k', status: 'failed', text: 'The closer has no email address' };
	it.each([
		['nothing when every follow-on went', { followOns: [{ key: 'k', status: 'done', text: '' }] }, 'Old problem', null],
		['nothing when no follow-ons came back', {}, 'Old problem', null],
		['the person’s problem when one failed again', { followOns: [failed] }, 'Old problem', 'Old problem'],
		['the failure’s own words without one', { followOns: [failed] }, null, 'The closer has no email address']
	])('leaves %s', (_, change, problem, left) => expect(stillUntold(change, problem)).toBe(left));
});

describe('scrollMarks', () => {
	it.each([
		['at the bottom', 0, 500, true, { atBottom: true, scrolledUp: false }],
		['just above the bottom, folded stays folded', 100, 500, true, { atBottom: false, scrolledUp: true }],
		['just above the bottom, open stays open', 100, 500, false, { atBottom: false, scrolledUp: false }],
		['well up', 241, 500, false, { atBottom: false, scrolledUp: true }]
	])('%s', (_, fromBottom, top, wasUp, marks) => expect(scrollMarks(fromBottom, top, wasUp, false)).toMatchObject(marks));

	it.each([
		[8, true, true],
		[9, true, false],
		[0, false, false]
	])('at %ipx from the top with earlier pages %s reads them: %s', (top, more, read) => expect(scrollMarks(1000, top, false, more).readOlder).toBe(read));
});

describe('followMove', () => {
	const seen: Following = { shownNewest: 'e1', newest: 'e1', moved: false, atBottom: false, sent: false, highlighted: false };
	it.each([
		['first events go to the bottom', { shownNewest: undefined }, 'bottom'],
		['first events stay on a highlighted one', { shownNewest: undefined, highlighted: true }, 'stay'],
		['a new tab or filter goes to the bottom', { moved: true }, 'bottom'],
		['a new event followed at the bottom', { newest: 'e2', atBottom: true }, 'bottom'],
		['the user’s own message followed from anywhere', { newest: 'e2', sent: true }, 'bottom'],
		['a new event flagged while reading up', { newest: 'e2' }, 'flag'],
		['an older page or reload leaves the place', {}, 'stay']
	] as const)('%s', (_, change, move) => expect(followMove({ ...seen, ...change })).toBe(move));
});
