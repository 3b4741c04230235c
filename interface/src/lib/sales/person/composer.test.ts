import { describe, expect, it } from 'vitest';
import { audienceLine, mentionMatches, placeholder, readAudience, recentlyContactedQuestion, senderLabel, target } from './composer';

const now = Date.parse('2026-12-15T12:00:00.000Z');
const person = (fields: Record<string, unknown> = {}) =>
	({ email: 'jo@home.test', phone: '+44 7700 900123', contactStop: null, contactStopped: false, replyWindows: [], ...fields }) as Parameters<typeof target>[0];

describe('target', () => {
	it.each([
		['a note', person(), 'note', { ok: true, label: 'Internal note · not sent to them' }],
		['a text to a UK mobile', person(), 'sms', { ok: true, label: 'Text to 07700 900123' }],
		['a WhatsApp to a landline', person({ phone: '01632 960001' }), 'whatsapp', { ok: false, label: 'WhatsApp', reason: 'No UK mobile number' }],
		['an e-mail without an address', person({ email: ' ' }), 'email', { ok: false, label: 'Email', reason: 'No email address' }],
		['a stopped person', person({ contactStopped: true }), 'sms', { ok: false, label: 'Text', reason: 'They asked not to be contacted' }],
		[
			'a stopped person who texted in',
			person({ contactStopped: true, replyWindows: [{ channel: 'sms', eventId: 'e', at: '2026-12-15T11:00:00.000Z', until: '2026-12-16T11:00:00.000Z' }] }),
			'sms',
			{ ok: true, label: 'Text to 07700 900123' }
		]
	] as const)('%s', (_, p, channel, expected) => {
		expect(target(p, channel, now)).toMatchObject(expected);
	});
});

describe('sender and placeholder', () => {
	const company = { companyName: 'Morvel', emailDomain: 'morvel.test', salesMailbox: 'sales@morvel.test' };
	it.each([
		[{ repName: null, email: null }, 'Email as Morvel…'],
		[{ repName: 'Ann Lee', email: 'ann@morvel.test' }, 'Email as Ann Lee (ann@morvel.test)…'],
		[{ repName: null, email: 'bo.smith-2@gmail.test' }, 'Email as Bo Smith (from sales@morvel.test, replies to you)…'],
		[{ repName: null, email: '123@gmail.test' }, 'Email as 123@gmail.test (from sales@morvel.test, replies to you)…']
	])('%j', (who, label) => {
		expect(senderLabel({ ...company, ...who })).toBe(label);
	});

	it('tells a closed WhatsApp window apart from a plain text', () => {
		const base = { companyName: 'Morvel', sender: 'x', whatsappOpen: false, templatesLoaded: true, anyApproved: true, offered: 0 };
		expect(placeholder({ ...base, channel: 'whatsapp', anyApproved: false })).toBe('No approved template to send');
		expect(placeholder({ ...base, channel: 'whatsapp' })).toBe('No approved template resolves for them');
		expect(placeholder({ ...base, channel: 'whatsapp', offered: 2 })).toBe('Pick an approved template above');
		expect(placeholder({ ...base, channel: 'sms' })).toBe('Text as Morvel… (no templates fit them yet)');
	});

	it('words a recent contact', () => {
		expect(recentlyContactedQuestion({ by: 'Ann', channel: 'call', at: '2026-12-15T11:55:00.000Z' }, now)).toBe('Ann rang them 5 min ago. Send anyway?');
		expect(recentlyContactedQuestion({ channel: 'sms', at: 'soon' }, now)).toBe('Someone texted them recently. Send anyway?');
	});
});

describe('note audience', () => {
	const a = (fields: Record<string, unknown>) => readAudience({ automatic: [], staff: [], ...fields });
	it.each([
		['nobody, one mention', a({}), true, ['Bo'], 'Tells Bo'],
		[
			'nobody set for the route',
			a({ empty: 'no_team', route: 'enquiries' }),
			true,
			[],
			'Tells nobody: nobody owns this enquiry and nobody is set for new enquiries and sales'
		],
		['own enquiry', a({ empty: 'self' }), true, [], 'Tells nobody: you own this enquiry'],
		[
			'the team',
			a({
				automatic: [
					{ uid: 'a', name: 'Ann', why: 'team' },
					{ uid: 'c', name: 'Cy', why: 'team' }
				]
			}),
			true,
			[],
			'Tells Ann and Cy (nobody owns this enquiry)'
		],
		['ticked off', a({ automatic: [{ uid: 'a', name: 'Ann', why: 'owner' }] }), false, [], 'Private: nobody is told'],
		['ticked off, one mention', a({ automatic: [{ uid: 'a', name: 'Ann', why: 'owner' }] }), false, ['Bo'], 'Only Bo is told'],
		['ticked, one mention', a({ automatic: [{ uid: 'a', name: 'Ann', why: 'owner' }] }), true, ['Bo'], 'Tells Ann, also Bo']
	])('%s', (_, audience, tick, mentioned, line) => {
		expect(audienceLine(audience, tick, mentioned)).toBe(line);
	});

	it('finds staff by any word of their name, leaving out those mentioned', () => {
		const staff = [
			{ uid: 'a', name: 'Ann Lee' },
			{ uid: 'b', name: 'Bo Leeds' },
			{ uid: 'c', name: 'Cy Moss' }
		];
		expect(mentionMatches(staff, 'lee', ['b']).map((p) => p.uid)).toEqual(['a']);
		expect(mentionMatches(staff, '', []).length).toBe(3);
	});
});
