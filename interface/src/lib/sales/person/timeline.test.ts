import { describe, expect, it } from 'vitest';
import { ev } from '$lib/sales-data/testing/fixtures';
import {
	attachmentSize,
	bubbleHeader,
	contactDelivery,
	dayGroups,
	elsewhereLine,
	gotoNoteShows,
	eventText,
	mediaLine,
	readContactMessage,
	reportedLine,
	rowKind,
	talkLength
} from './timeline';

const now = Date.parse('2026-12-15T12:00:00.000Z');
const v = { viewerUid: 'me', now, companyName: 'Morvel' };
const ann = { kind: 'person', uid: 'ann', name: 'Ann Lee' };
const me = { kind: 'person', uid: 'me', name: 'Me' };
const at = '2026-12-15T10:00:00.000Z';

describe('which events show', () => {
	it('tells a hand-over once, by its own event', () => {
		const events = [
			ev('handover', at, { id: 'h', data: { handoverId: 'x' } }),
			ev('survey.booked', at, { id: 's', data: { handoverId: 'x' } }),
			ev('owner.set', at, { id: 'o', data: { handoverId: 'x', via: 'handover' } }),
			ev('owner.set', at, { id: 'p', data: { handoverId: 'x', via: 'handover', atAppointment: true } })
		];
		expect(dayGroups(events, 'all', now).flatMap((g) => g.events.map((e) => e.id))).toEqual(['h', 'p']);
	});

	it('filters by channel or notes and groups by UK day', () => {
		const events = [
			ev('message.in', '2026-12-14T09:00:00.000Z', { id: 'a', channel: 'sms' }),
			ev('note', at, { id: 'b' }),
			ev('message.out', at, { id: 'c', channel: 'sms' })
		];
		expect(dayGroups(events, 'sms', now).map((g) => [g.heading, g.events.map((e) => e.id)])).toEqual([
			['Yesterday', ['a']],
			['Today', ['c']]
		]);
		expect(dayGroups(events, 'note', now).flatMap((g) => g.events.map((e) => e.id))).toEqual(['b']);
	});

	it('starts a day at UK midnight in summer time, and keeps an unreadable first time in a group of its own', () => {
		const events = [
			ev('note', 'not a time', { id: 'x' }),
			ev('note', '2026-07-14T22:30:00.000Z', { id: 'a' }),
			ev('note', '2026-07-14T23:30:00.000Z', { id: 'b' }),
			ev('note', '2026-07-15T08:00:00.000Z', { id: 'c' })
		];
		expect(dayGroups(events, 'all', now).map((g) => [g.heading, g.events.map((e) => e.id)])).toEqual([
			['', ['x']],
			['Tue 14 Jul', ['a']],
			['Wed 15 Jul', ['b', 'c']]
		]);
	});

	it('draws reported events compact, messages as bubbles, notes as cards', () => {
		expect([
			rowKind(ev('call.out', at, { data: { reported: true } })),
			rowKind(ev('automation.would_send', at)),
			rowKind(ev('note', at)),
			rowKind(ev('stage.set', at))
		]).toEqual(['reported', 'bubble', 'note', 'row']);
	});
});

describe('eventText', () => {
	it.each([
		['a call I made', ev('call.out', at, { by: me, outcome: 'answered', talkSec: 125 }), 'You rang · 2 m 5 s · spoke'],
		['an unknown outcome is left out', ev('call.out', at, { by: ann, outcome: 'weird' }), 'Ann Lee rang'],
		[
			'a call corrected to a voicemail with no message',
			ev('call.out', at, {
				by: ann,
				outcome: 'voicemail',
				durationSec: 40,
				data: { correctedFrom: 'answered', correctedBy: { kind: 'summary' }, leftMessage: false }
			}),
			'Ann Lee rang · 40 s · voicemail, no message left'
		],
		['they rang in', ev('call.in', at, { by: ann, talkSec: 30 }), 'They rang in · answered by Ann Lee · 30 s'],
		['missed', ev('call.missed', at, { durationSec: 12 }), 'Missed call (rang 12 s)'],
		['lost with a reason', ev('stage.set', at, { by: ann, data: { stage: 'lost', reason: 'too_expensive' } }), 'Ann Lee · Lost: too expensive'],
		['reopened', ev('stage.set', at, { by: me, data: { stage: 'reopen' } }), 'You · Reopened'],
		['a quote', ev('quote.sent', at, { by: ann, data: { price: 7500.4 } }), 'Ann Lee sent a quote · £7,500'],
		['next step cleared', ev('next_step.set', at, { by: me, data: { clear: true } }), 'You cleared the next step'],
		['owner changed', ev('owner.set', at, { by: me, data: { name: 'Bo', fromName: 'Ann' } }), 'Lead owner changed from Ann to Bo by You'],
		['owner claimed', ev('owner.set', at, { by: ann, data: { via: 'claim' } }), 'Lead owner: claimed by Ann Lee'],
		[
			'taken from the pool',
			ev('owner.set', at, { by: ann, data: { fromPool: true, name: 'Ann', waitedMs: 4_500_000 } }),
			'Ann took it from the pool, 1 hour 15 min later'
		],
		['given back', ev('owner.set', at, { by: ann, data: {} }), 'Ann Lee gave them back to the team'],
		['a handover without a time', ev('handover', at, { by: ann, data: {} }), 'Ann Lee handed this over'],
		[
			'a handover to the pool',
			ev('handover', at, { by: me, data: { pool: true, appointment: { kind: 'virtual', at: '2026-12-17T10:00:00.000Z' } } }),
			'You handed this to the pool · Virtual appointment Thu 17 Dec 10:00'
		],
		['do not contact', ev('contact_stop', at, { data: { reason: 'Asked on a call' } }), 'Do not contact: Asked on a call'],
		['an unknown type with no body', ev('mystery.thing', at), 'mystery.thing']
	])('%s', (_, event, text) => {
		expect(eventText(event, v)).toBe(text);
	});
});

describe('reported and message rows', () => {
	it('reads a reported call and a quote', () => {
		expect(
			reportedLine(
				ev('call.out', at, { outcome: 'no_answer', body: 'rang twice', data: { reported: true, fromPhone: '07700 900123', reportedBy: { name: 'Ann' } } })
			)
		).toBe('Called from mobile (07700 900123): no answer · reported by Ann · rang twice');
		expect(reportedLine(ev('quote.sent', at, { data: { reported: true, price: 0 } }))).toBe('Quote given · reported');
	});

	it('heads bubbles and counts media', () => {
		expect(bubbleHeader(ev('message.out', at, { by: me, channel: 'sms', bulk: true }), v)).toBe('You · batch · 10:00');
		expect(bubbleHeader(ev('message.in', at, { channel: 'whatsapp' }), v)).toBe('WhatsApp · 10:00');
		expect(mediaLine([{ contentType: 'image/jpeg' }, { contentType: 'image/png' }])).toBe('2 attachments (open in WhatsApp)');
		expect(mediaLine([{ contentType: 'image/jpeg' }])).toBe('Photo (open in WhatsApp)');
		expect([attachmentSize(1023), attachmentSize(1536), attachmentSize(3_500_000)]).toEqual(['1023 B', '2 KB', '3.3 MB']);
		expect([talkLength(0), talkLength(59), talkLength(60)]).toEqual(['', '59 s', '1 m 0 s']);
	});
});

describe('contact message delivery', () => {
	const message = (fields: Record<string, unknown>) =>
		readContactMessage({ messageId: 'm1', emailTo: 'sales@morvel.test', emailStatus: 'pending', ...fields })!;
	it.each([
		['pending for 9 minutes', { emailSince: new Date(now - 540_000).toISOString() }, 'Emailing sales@', false],
		['pending for 10 minutes', { emailSince: new Date(now - 600_000).toISOString() }, 'Email to sales@ not confirmed', true],
		['failed with the provider prefix', { emailStatus: 'failed', emailError: 'resend API error:   bounced' }, 'Email failed: bounced', true],
		['sent', { emailStatus: 'sent' }, 'Emailed to sales@', false]
	])('%s', (_, fields, chip, resendable) => {
		expect(contactDelivery(message(fields), now)).toMatchObject({ chip, resendable });
	});
	it('ignores a contact message without an id', () => {
		expect(readContactMessage({ team: 'hello' })).toBeNull();
	});
});

describe('elsewhereLine', () => {
	it('lists the latest three on other channels this week, newest first', () => {
		const events = [
			ev('message.in', '2026-12-01T10:00:00.000Z', { channel: 'email' }),
			ev('call.missed', '2026-12-15T08:00:00.000Z', { channel: 'call' }),
			ev('message.out', '2026-12-15T09:00:00.000Z', { channel: 'email', by: me }),
			ev('message.in', '2026-12-15T09:30:00.000Z', { channel: 'whatsapp', by: { kind: 'customer' } }),
			ev('call.out', '2026-12-15T11:00:00.000Z', { channel: 'call', by: ann }),
			ev('message.out', '2026-12-15T11:30:00.000Z', { channel: 'sms', by: me })
		];
		expect(elsewhereLine(events, 'sms', v)).toBe('Elsewhere: Ann Lee rang them 11:00 · they WhatsApped 09:30 · you emailed them 09:00');
		expect(elsewhereLine(events, 'all', v)).toBe('');
	});
});

describe('the GoTo call note', () => {
	const started = Date.parse('2026-12-15T11:50:00.000Z');
	it.each([
		['no call placed', null, [], false],
		['just placed', started, [], true],
		['placed 31 minutes ago', now - 31 * 60_000, [], false],
		['an older call only', started, [ev('call.out', '2026-12-15T11:48:00.000Z')], true],
		['the call arrived, dated a little before the start', started, [ev('call.out', '2026-12-15T11:49:30.000Z')], false],
		['a message is not the call', started, [ev('message.out', '2026-12-15T11:55:00.000Z')], true]
	])('%s', (_, at, events, shows) => expect(gotoNoteShows(events, at, now)).toBe(shows));
});
