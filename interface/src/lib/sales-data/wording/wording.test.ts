import { describe, expect, it } from 'vitest';
import { readSalesEvent } from '../records';
import { sentPeopleQuery, enquiredBound, stageWithReason } from '../vocabulary';
import { actorText } from './actors';
import { ruleSentence, runActionText, spanText } from './automations';
import { callEnded, callLogQuery, EMPTY_CALL_FILTER } from './call-log';
import { callActionSentence, suggestionsFooter } from './call-actions';
import { contactStopLine, mayMessageOn, replyWindowLine } from './contact-stop';
import { callLength, expiryText, goingCold, handoverWait, plainLength, waitingClock } from './durations';
import { eventSummary, nextStepText, repActivityLine, triesSummary } from './events';
import { jobPrice, vantoryReference } from './money';
import { firstName, nameFromEmail, shortDisplayName, staffLabel } from './names';
import { fileContentType, fileSizeText } from './person-files';
import { callLogNumber, isUkMobile, ukPhoneDisplay } from './phones';
import { alertSentence, surveyBookedText, surveyOutcomeText } from './appointments';
import { appointmentTime, callLogDay, longTime, relativeTime, tomorrowMorning } from './times';

const at = (iso: string) => Date.parse(iso);
const MIN = 60_000;
const HOUR = 60 * MIN;
const DAY = 24 * HOUR;

describe('durations', () => {
	it.each([
		[NaN, 'now', 'under a minute'],
		[59_000, 'now', 'under a minute'],
		[60_000, '1m', '1 min'],
		[45 * MIN, '45m', '45 min'],
		[2 * HOUR + 5 * MIN, '2h 05m', '2 h 5 min'],
		[3 * HOUR, '3h 00m', '3 h'],
		[2 * HOUR + 59.6 * MIN, '2h 59m', '3 h'],
		[DAY, '1d', '1 day'],
		[3 * DAY + 4 * HOUR, '3d 4h', '3 days']
	])('%d ms reads %j on the waiting clock and %j as a plain length', (ms, clockText, plain) => {
		expect(waitingClock(ms)).toBe(clockText);
		expect(plainLength(ms)).toBe(plain);
	});

	it.each([
		[45, '45 s'],
		[125, '2 m 05 s'],
		[3725, '1 h 2 m']
	])('a call of %d s lasts %j', (seconds, text) => expect(callLength(seconds)).toBe(text));

	it.each([
		[20_000, 'under a minute'],
		[60 * MIN, '1 hour'],
		[95 * MIN, '1 hour 35 min'],
		[30 * HOUR, '30 hours'],
		[72 * HOUR, '3 days']
	])('a handover waiting %d ms reads %j', (ms, text) => expect(handoverWait(ms)).toBe(text));

	it('words going cold and expiry', () => {
		expect([goingCold(undefined), goingCold(0), goingCold(30 * MIN)]).toEqual(['', 'cold', 'cold in 30 min']);
		expect([expiryText(null), expiryText(-1), expiryText(2 * DAY)]).toEqual(['', 'Expired', 'Expires in 2 days']);
	});
});

describe('UK times', () => {
	const now = at('2026-09-16T11:00:00Z'); // Wednesday, summer time
	it.each([
		['2026-09-16T08:30:00Z', '09:30'],
		['2026-09-15T08:30:00Z', 'Yesterday 09:30'],
		['2026-09-17T08:30:00Z', 'Tomorrow 09:30'],
		['2026-09-20T18:00:00Z', 'Sun 19:00'],
		['2026-09-14T08:30:00Z', 'Mon 09:30'],
		['2026-09-09T08:30:00Z', '9 Sep 09:30'],
		['not a time', '']
	])('%s relative to Wednesday noon reads %j', (when, text) => expect(relativeTime(when, now)).toBe(text));

	it('writes appointment, long and call-log days with our own month names', () => {
		expect(appointmentTime('2026-09-14T08:30:00Z')).toBe('Mon 14 Sep 09:30');
		expect(longTime('2026-09-14T08:30:00Z')).toBe('Monday 14 September at 09:30');
		expect(callLogDay('2025-09-14T08:30:00Z', now)).toBe('Sun 14 Sep 2025');
		expect(callLogDay('2026-09-15T08:30:00Z', now)).toBe('Yesterday');
	});

	it('sets tomorrow morning at 09:00 UK time across the spring change', () => {
		expect(new Date(tomorrowMorning(at('2026-03-28T21:00:00Z'))).toISOString()).toBe('2026-03-29T08:00:00.000Z');
		expect(new Date(tomorrowMorning(at('2026-10-24T21:00:00Z'))).toISOString()).toBe('2026-10-25T09:00:00.000Z');
	});
});

describe('phones', () => {
	it.each([
		['+44 7700 900123', '07700 900123', true, '07700 900123'],
		['0044 7700 900123', '07700 900123', true, '07700 900123'],
		['7700900123', '07700 900123', true, '07700 900123'],
		['020 7946 0018', '02079 460018', false, '020 7946 0018'],
		['+44 3001 234567', '03001 234567', false, '0300 123 4567'],
		['0800 123 4567', '08001 234567', false, '0800 123 4567'],
		['+1 718 555 0134', '+1 718 555 0134', false, '+1 718 555 0134'],
		['447700 9001234', '447700 9001234', false, '447700 9001234'],
		['', '', false, 'Withheld number']
	])('%j shows %j, mobile %s, in the call log %j', (number, display, mobile, logged) => {
		expect(ukPhoneDisplay(number)).toBe(display);
		expect(isUkMobile(number)).toBe(mobile);
		expect(callLogNumber(number)).toBe(logged);
	});
});

describe('money and names', () => {
	it('writes prices and references', () => {
		expect([jobPrice({ price: 0, items: [] }), jobPrice({ price: 0, items: [{}] })]).toEqual(['Price not recorded', '£0']);
		expect([vantoryReference(' #1042 ', 'Installed'), vantoryReference('', 'Installed'), vantoryReference(' ', null)]).toEqual([
			'Vantory #1042 · Installed',
			'Vantory · Installed',
			''
		]);
	});

	it.each([
		['Zoë Hart', 'Zoë', 'Zoë H.'],
		["O'Neil-Smith Jo", "O'Neil-Smith", "O'Neil-Smith J."],
		['2 Lower Flat', '', '2 F.'],
		['', '', 'A customer']
	])('%j has first name %j and short name %j', (name, first, short) => {
		expect(firstName(name)).toBe(first);
		expect(shortDisplayName(name)).toBe(short);
	});

	it('names from e-mail and tells namesakes apart', () => {
		expect(nameFromEmail('ann.smith@x.co.uk')).toBe('Ann');
		const staff = [
			{ uid: 'a', name: 'Sam Lee', role: 'sales', email: 'sam1@x' },
			{ uid: 'b', name: 'sam  lee', role: 'admin', email: 'sam2@x' },
			{ uid: 'c', name: 'Sam Lee', role: 'sales', email: 'sam3@x' },
			{ uid: 'd', name: 'Jo', role: 'super_admin' }
		];
		expect(staff.map((m) => staffLabel(m, staff))).toEqual(['Sam Lee · sales · sam1@x', 'sam  lee · admin', 'Sam Lee · sales · sam3@x', 'Jo']);
	});
});

describe('sales words', () => {
	it('reads a closed stage with its reason, unknown keys as themselves', () => {
		expect(stageWithReason('lost', 'roof_unsuitable')).toBe('Lost: roof unsuitable');
		expect(stageWithReason('lost', 'moved_abroad')).toBe('Lost: moved_abroad');
		expect(stageWithReason('archived_elsewhere')).toBe('archived_elsewhere');
	});

	it('sends the people query with flags as 1 and lists joined', () => {
		expect(sentPeopleQuery({ filter: 'open', stages: ['new', 'quoted'], contact: [], includeArchived: true, contactStopped: false, q: 'ann' })).toEqual({
			filter: 'open',
			stages: 'new,quoted',
			includeArchived: 1,
			q: 'ann'
		});
	});

	it.each([
		['today', '2026-03-29T00:30:00Z', { arrivedOnOrAfter: '2026-03-29' }],
		['last3', '2026-03-29T23:30:00Z', { arrivedOnOrAfter: '2026-03-28' }],
		['over30', '2026-03-29T12:00:00Z', { arrivedOnOrBefore: '2026-02-27' }]
	])('the enquired filter %s at %s bounds %j', (filter, now, bound) => expect(enquiredBound(filter, at(now))).toEqual(bound));

	it.each([
		[{ kind: 'person', uid: 'me', name: 'Ann' }, 'You'],
		[{ kind: 'person', uid: 'x', name: null }, 'Someone at Morvel'],
		[{ kind: 'automation', uid: null, name: 'Welcome' }, 'Automation: Welcome'],
		[{ kind: 'assistant', uid: null, name: null }, 'Morvel assistant'],
		[{ kind: 'vantory', uid: null, name: 'CRM' }, 'Vantory (CRM)'],
		[{ kind: 'customer', uid: null, name: 'Ann' }, 'Them'],
		[{ kind: 'robot', uid: null, name: null }, 'System']
	])('actor %j reads %j', (actor, text) => expect(actorText(actor, 'me', 'Morvel')).toBe(text));

	const event = (fields: Record<string, unknown>) => readSalesEvent({ id: 'e', occurredAt: '2026-09-16T08:00:00Z', ...fields });
	it.each([
		[{ type: 'call.out', outcome: 'answered' }, 'We spoke'],
		[{ type: 'call.out', outcome: 'failed' }, "We rang: didn't connect"],
		[{ type: 'call.out', outcome: 'odd' }, 'Called'],
		[{ type: 'stage.set', data: { stage: 'reopen' } }, 'Reopened'],
		[{ type: 'stage.set', data: { stage: 'quoted' } }, 'Stage: Quoted'],
		[{ type: 'note', body: '  call   back\n later ' }, 'Note: call back later'],
		[{ type: 'handover', data: { ownerStays: { uid: 'o' }, pool: true } }, 'Survey booked, waiting for a closer'],
		[{ type: 'handover', data: { to: { name: 'Bo' } } }, 'Handed to Bo'],
		[{ type: 'owner.set', data: { oldName: 'Al', name: 'Bo' } }, 'Owner changed from Al to Bo'],
		[{ type: 'owner.set', data: { oldName: 'Al' } }, 'Owner removed (was Al)'],
		[{ type: 'owner.set', data: { fromPool: true }, by: { kind: 'person', name: 'Cy' } }, 'Cy took it from the pool'],
		[{ type: 'contact_stop', data: { lifted: true } }, 'Contact allowed again'],
		[{ type: 'assistant.action', body: 'Set a call' }, 'Morvel assistant: Set a call'],
		[{ type: 'message.in', channel: 'sms', body: 'Yes please' }, 'Text: Yes please'],
		[{ type: 'message.in', channel: 'whatsapp' }, 'WhatsApped us'],
		[{ type: 'message.in' }, 'Sent us a message'],
		[{ type: 'message.out', direction: 'out', channel: 'email', by: { kind: 'automation' } }, 'Automatic email'],
		[{ type: 'message.out', direction: 'out', channel: 'sms', by: { kind: 'automation', name: 'Chaser' }, body: 'Hi' }, 'Chaser · automatic: Hi'],
		[{ type: 'message.out', direction: 'out', channel: 'sms', by: { kind: 'person' }, body: 'Hi' }, 'You · Text: Hi'],
		[{ type: 'message.out', direction: 'out', channel: 'email', by: { kind: 'person' }, subject: ' ' }, 'We emailed them']
	])('event %j reads %j', (fields, text) => expect(eventSummary(event(fields), 'Morvel')).toBe(text));

	it.each([
		[{ type: 'call.out', outcome: 'answered', talkSec: 125 }, 'Spoke · 2 min'],
		[{ type: 'call.in' }, 'Took their call'],
		[{ type: 'call.out', outcome: 'voicemail' }, 'Rang · voicemail'],
		[{ type: 'message.out', channel: 'sms', bulk: true, body: 'Hi' }, 'Text (bulk): Hi'],
		[{ type: 'message.out' }, 'Message sent']
	])('rep activity %j reads %j', (fields, text) => expect(repActivityLine(event(fields))).toBe(text));

	it('sums up tries and next steps', () => {
		const tries = { calls: 3, messages: 1, automatic: 2, callsSince: 1, messagesSince: 2, automaticSince: 0 };
		expect(triesSummary({ stage: 'new', tries, lastOutcome: 'voicemail' })).toBe('no answer ×3 (last: voicemail) · messaged ×1 · auto ×2');
		expect(triesSummary({ stage: 'connected', tries, lastOutcome: null })).toBe('1 call since they replied · 2 messages since');
		const now = at('2026-09-16T11:00:00Z');
		expect(nextStepText(null, now)).toBe('No next step');
		expect(nextStepText({ at: '2026-09-17T08:00:00Z', how: 'call', note: 'ask about roof', setBy: null, agreed: false }, now)).toBe(
			'Call Tomorrow 09:00 · ask about roof'
		);
	});
});

describe('appointments, stops and automations', () => {
	it('words the alerts of a cancelled, missed or moved appointment', () => {
		const base = { name: 'Ann S.', kind: 'onsite', at: '2026-09-14T08:30:00Z' };
		expect(alertSentence({ ...base, outcome: 'cancelled', cancelledBy: 'us' })).toBe('We cancelled Ann S.’s home appointment for Mon 14 Sep 09:30');
		expect(alertSentence({ ...base, outcome: 'no_show', kind: null, at: null })).toBe('Ann S. missed their appointment');
		expect(alertSentence({ ...base, outcome: 'rescheduled', newAt: '2026-09-15T08:30:00Z' })).toBe(
			'Ann S.’s home appointment moved from Mon 14 Sep 09:30 to Tue 15 Sep 09:30'
		);
	});

	it('words survey events', () => {
		expect(surveyOutcomeText({ data: { outcome: 'cancelled', kind: 'virtual', cancelledBy: 'us', slotAt: '2026-09-14T08:30:00Z', reason: 'ill' } })).toBe(
			'the video survey for Mon 14 Sep 09:30 was cancelled: we cancelled (ill)'
		);
		expect(surveyOutcomeText({ data: { outcome: 'moved' } })).toBe('the survey moved');
		const now = at('2026-09-13T10:00:00Z');
		expect(surveyBookedText({ data: { kind: 'onsite', at: '2026-09-14T08:30:00Z', automatic: true } }, 'You', now)).toBe(
			'You booked a home survey for Tomorrow 09:30 · booked automatically from a call'
		);
		expect(surveyBookedText({ data: { kind: 'virtual', movedFrom: 'x' } }, 'Bo', now)).toBe('Bo rebooked the video survey with no time on record');
	});

	it('lets a stopped person who texted be texted back until the window ends, but not e-mailed', () => {
		const now = at('2026-09-16T18:00:00Z');
		const person = {
			contactStop: { reason: 'Replied STOP', at: '2026-09-01T10:00:00Z' },
			replyWindows: [{ channel: 'sms', eventId: 'e1', at: '2026-09-16T08:00:00Z', until: '2026-09-18T08:00:00Z' }]
		};
		expect(mayMessageOn(person, 'sms', now)).toBe(true);
		expect(mayMessageOn(person, 'email', now)).toBe(false);
		expect(mayMessageOn(person, 'sms', at('2026-09-18T08:00:00Z'))).toBe(false);
		expect(replyWindowLine(person.replyWindows[0], now)).toBe('They texted at 09:00, so you can reply by text until Fri 18 Sep 09:00');
	});

	it('writes the full do-not-contact line', () => {
		const stop = { reason: 'Replied STOP', at: '2026-09-01T10:00:00Z', leadId: null, note: null };
		expect(contactStopLine({ ...stop, how: null, by: null })).toBe('Asked not to be contacted · replied STOP · 1 Sep 2026 11:00');
		expect(contactStopLine({ ...stop, how: 'call', by: { uid: 'u', name: 'Ann Smith' } })).toBe(
			'Asked not to be contacted · on a call · recorded by Ann, 1 Sep 2026 11:00'
		);
	});

	it('writes a rule as one sentence', () => {
		expect(ruleSentence({ when: { kind: 'arrived' }, do: { action: 'send', channel: 'sms' }, templateName: 'Welcome' })).toBe(
			'When a lead arrives straight away (any stage) send a text using "Welcome".'
		);
		expect(ruleSentence({ when: { kind: 'before_expiry', minutes: 2880 }, stages: ['new', 'quoted'], do: { action: 'close' } })).toBe(
			'When its enquiry is about to expire 2 days before expiry (New, Quoted) move it to No response.'
		);
		expect([spanText(0), spanText(120), spanText(45), runActionText({ action: 'close' }, true), runActionText({ action: 'notify_owner' }, false)]).toEqual([
			'at once',
			'2 hours',
			'45 min',
			'Would close as No response',
			'Tell the owner'
		]);
	});
});

describe('call log and call actions', () => {
	it.each([
		[{ answered: true, way: 'in', outcome: 'NORMAL', seconds: 125 }, 'spoke · 2 m 5 s'],
		[{ answered: false, way: 'in', outcome: 'MISSED', seconds: 12 }, 'missed · rang 12 s'],
		[{ answered: false, way: 'out', outcome: 'MISSED', seconds: 0 }, 'no answer'],
		[{ answered: false, way: 'in', outcome: 'LEFT_ON_HOLD', seconds: 3 }, 'hung up on hold'],
		[{ answered: false, way: 'out', outcome: 'BUSY_HERE', seconds: 0 }, 'busy here'],
		[{ answered: false, way: 'in', outcome: 'UNKNOWN', seconds: 0 }, 'ended']
	])('a call %j ended %j', (call, text) => expect(callEnded(call)).toBe(text));

	it('sends the filter as query keys', () => {
		expect(callLogQuery({ ...EMPTY_CALL_FILTER, q: `  ${'7'.repeat(90)} `, week: true, dir: 'in' }, 'c9')).toEqual({
			q: '7'.repeat(80),
			dir: 'in',
			range: '7d',
			before: 'c9'
		});
		expect(callLogQuery({ ...EMPTY_CALL_FILTER, date: '2026-09-16', week: true })).toEqual({ date: '2026-09-16' });
	});

	it('words suggested actions', () => {
		const staff = (uid: string) => (uid === 'u1' ? 'Ann' : null);
		const base = { state: null, whoUid: null, whenIso: null, text: '', lostReason: null };
		expect(callActionSentence({ ...base, kind: 'next_step', how: 'whatsapp', whenIso: '2026-09-14T08:30:00Z', text: 'Send photos' }, staff)).toBe(
			'Set the next step: WhatsApp, Mon 14 Sep, 09:30. Send photos'
		);
		expect(callActionSentence({ ...base, kind: 'survey_booked', whenSaid: 'Friday', whoSaid: 'Jon' }, staff)).toBe(
			'Record a survey booked: on site, Friday (no date set yet), with Jon (not matched to a login)'
		);
		expect(callActionSentence({ ...base, kind: 'stage', how: 'lost', lostReason: 'too_expensive' }, staff)).toBe('Mark the enquiry Lost (Too expensive)');
		expect(callActionSentence({ ...base, kind: 'staff_task', whoUid: 'u1', text: 'Send the quote' }, staff)).toBe(
			"Put a to-do on Ann's Activity: Send the quote"
		);
		expect(suggestionsFooter('Ann', 0.00123, false)).toBe("Suggested for Ann · $0.0012 · not a customer's call, so only to-dos for staff");
	});

	it('reads file types from the browser, its aliases or the name', () => {
		expect([fileContentType('image/jpg', 'a'), fileContentType('', 'plan.DXF'), fileContentType('text/plain', 'a.txt')]).toEqual([
			'image/jpeg',
			'image/vnd.dxf',
			null
		]);
		expect([fileSizeText(1023), fileSizeText(1536), fileSizeText(26_214_401)]).toEqual(['1023 bytes', '2 KB', '25.0 MB']);
	});
});
