// The sample company's sales data, built relative to the moment it is made so
// it always looks current. Every name, number and address is invented:
// phones are in the ranges kept for drama (07700 900xxx, 020 7946 0xxx) and
// e-mail addresses are at example.com.

import { readSalesEvent, type SalesEvent } from '../records';
import type { TelephoneCall } from './call-log';

export const LEAD_PREFIX = 'SL';
const FIRST_LEAD_NUMBER = 1307;
const LEAD_STEP = 7;
const PEOPLE_COUNT = 35;

const MIN = 60_000;
const HOUR = 60 * MIN;
const DAY = 24 * HOUR;

export interface SampleViewer {
	uid: string;
	name: string;
	email: string;
	role: string;
}

export interface SamplePerson {
	key: string;
	leadId: string;
	name: string;
	phone: string;
	email: string;
	postcode: string;
	address: string;
	source: string;
	sourceLabel: string;
	arrivedAt: string;
	isCustomer: boolean;
	formAnswers: Record<string, unknown>;
	owner: { uid: string; name: string } | null;
	reservedBy: { uid: string; sessionId: string; until: string } | null;
	events: SalesEvent[];
}

export interface SampleRep {
	uid: string;
	name: string;
	email: string;
	role: string;
	active: boolean;
	available: boolean;
	paused: boolean;
	pausedReason: string | null;
	weight: number;
}

export interface SampleTemplate {
	id: string;
	channel: 'sms' | 'whatsapp' | 'email';
	name: string;
	subject: string | null;
	body: string;
	approved: boolean;
	contentSid: string | null;
}

export const SOURCES: Record<string, string> = {
	calculator: 'Solar calculator',
	quick_quote: 'Quick quote',
	contact_form: 'Contact form',
	whatsapp: 'WhatsApp',
	social_ad: 'Social media advert',
	provider_a: 'GreenLeads',
	provider_b: 'HomeQuote Hub',
	provider_c: 'EnergyMatch'
};

const FIRST = [
	'Alice',
	'Ben',
	'Chloe',
	'Dev',
	'Ella',
	'Farid',
	'Grace',
	'Harry',
	'Isla',
	'Jack',
	'Kiran',
	'Lucy',
	'Mo',
	'Nina',
	'Owen',
	'Priya',
	'Quinn',
	'Rosa',
	'Sam',
	'Tara',
	'Umar',
	'Vera',
	'Will',
	'Xena',
	'Yusuf',
	'Zoe',
	'Amir',
	'Bella',
	'Cal',
	'Dina',
	'Eli',
	'Fay',
	'Gus',
	'Hana',
	'Ivo'
];
const LAST = [
	'Archer',
	'Bloom',
	'Carver',
	'Dale',
	'Ember',
	'Finch',
	'Gale',
	'Holt',
	'Irwin',
	'Jarvis',
	'Keel',
	'Lark',
	'Moss',
	'North',
	'Oakes',
	'Pike',
	'Quill',
	'Reed',
	'Stone',
	'Thorn',
	'Underwood',
	'Vale',
	'Wren',
	'Yarrow',
	'Ashby',
	'Birch',
	'Crane',
	'Dunn',
	'Elms',
	'Frost',
	'Greer',
	'Hale',
	'Inch',
	'Judd',
	'Kemp'
];
const STREETS = ['Mill Lane', 'Church Road', 'Station Street', 'Orchard Close', 'Park View', 'High Street', 'Meadow Way'];

export const REP_FIRST_NAMES = ['ann', 'bilal', 'cara', 'dan', 'erin'];

export function sampleReps(viewer: SampleViewer): SampleRep[] {
	const rep = (first: string, fields: Partial<SampleRep>): SampleRep => ({
		uid: `rep-${first}`,
		name: first[0].toUpperCase() + first.slice(1) + ' Sample',
		email: `${first}@example.com`,
		role: 'sales',
		active: true,
		available: true,
		paused: false,
		pausedReason: null,
		weight: 1,
		...fields
	});
	return [
		{
			uid: viewer.uid,
			name: viewer.name,
			email: viewer.email,
			role: viewer.role || 'sales',
			active: true,
			available: true,
			paused: false,
			pausedReason: null,
			weight: 1
		},
		rep('ann', {}),
		rep('bilal', {}),
		rep('cara', { available: false, paused: true, pausedReason: 'On holiday until Monday' }),
		rep('dan', { weight: 0.5, available: false }),
		rep('erin', { available: false })
	];
}

export function sampleTemplates(company: string): SampleTemplate[] {
	const t = (id: string, channel: SampleTemplate['channel'], name: string, body: string, more: Partial<SampleTemplate> = {}): SampleTemplate => ({
		id,
		channel,
		name,
		body,
		subject: null,
		approved: channel !== 'whatsapp',
		contentSid: null,
		...more
	});
	return [
		t('sms-best-time', 'sms', 'Best time to call', `Hi {first_name}, it's {rep_name} from ${company} about your solar enquiry. When is a good time to call?`),
		t('sms-missed', 'sms', 'Missed you', `Hi {first_name}, {rep_name} from ${company} here. Sorry we missed you; we'll try again soon.`),
		t('sms-slots', 'sms', 'Survey slots', `Hi {first_name}, we can do a {survey_kind} survey this week. Which day suits you?`),
		t('sms-booking', 'sms', 'Booking link', `Hi {first_name}, book your survey with ${company} here: {keep_open_link}`),
		t('sms-survey-confirm', 'sms', 'Survey confirmed', `Hi {first_name}, your {survey_kind} survey is {survey_date} at {survey_time}.`),
		t('sms-quote-follow', 'sms', 'Quote follow-up', `Hi {first_name}, any questions about your quote of {quote_price}?`),
		t('sms-still', 'sms', 'Still interested?', `Hi {first_name}, are you still interested in solar for {postcode}?`),
		t('wa-follow', 'whatsapp', 'Follow-up', `Hi {first_name}, just following up on your ${company} enquiry.`, {
			approved: true,
			contentSid: 'HX0000000000000000000000000000001'
		}),
		t('wa-survey-confirm', 'whatsapp', 'Survey confirmed', `Hi {first_name}, your survey is booked for {survey_date}.`, {
			approved: true,
			contentSid: 'HX0000000000000000000000000000002'
		}),
		t('wa-last', 'whatsapp', 'Last message', `Hi {first_name}, we'll close your enquiry soon unless you'd like to go ahead.`, {
			approved: true,
			contentSid: 'HX0000000000000000000000000000003'
		}),
		t('wa-best-time', 'whatsapp', 'Best time', `Hi {first_name}, when is a good time to talk about solar?`),
		t('wa-slots', 'whatsapp', 'Survey slots', `Hi {first_name}, which day suits you for a survey?`),
		t('em-thanks', 'email', 'Thanks for your enquiry', `Dear {first_name},\n\nThank you for your enquiry on {enquired_at}.\n\n${company}`, {
			subject: 'Your solar enquiry'
		}),
		t('em-quote', 'email', 'Your quote', `Dear {first_name},\n\nYour quote is {quote_price}.\n\n${company}`, { subject: 'Your solar quote' }),
		t('em-keep-open', 'email', 'Keep your enquiry open', `Dear {first_name},\n\nWould you like us to keep your enquiry open? {keep_open_link}\n\n${company}`, {
			subject: 'Shall we keep your enquiry open?'
		})
	];
}

export const sampleRules = (now: number) => {
	const who = { arrivedAfter: new Date(now - 3 * DAY).toISOString() };
	const rule = (
		id: string,
		name: string,
		enabled: boolean,
		mode: string,
		when: object,
		forStages: string[],
		action: object,
		using: string | null,
		perRun: number,
		more: object = {}
	) => ({
		id,
		name,
		kind: 'sales',
		enabled,
		mode,
		when,
		for: forStages,
		do: action,
		...(using ? { using } : {}),
		who,
		cap: { perRun },
		oncePerPerson: true,
		stopIfReplied: true,
		clock: 'working',
		...more
	});
	const open = ['new', 'connected', 'quoted'];
	return [
		rule('rule-speed-to-lead', 'Speed to lead', true, 'send', { kind: 'not_contacted', afterMinutes: 15 }, ['new'], { action: 'notify_team' }, null, 50, {
			repeatEveryMinutes: 1440,
			oncePerPerson: false
		}),
		rule(
			'rule-still-interested',
			'Still interested?',
			true,
			'would_send',
			{ kind: 'no_reply_after_our_contact', afterMinutes: 120 },
			['new'],
			{ action: 'send', channel: 'sms' },
			'sms-still',
			30,
			{ who: { ...who, groups: ['ours'] } }
		),
		rule(
			'rule-quote-follow-up',
			'Quote follow-up',
			true,
			'would_send',
			{ kind: 'stage_entered', stage: 'quoted', afterMinutes: 4320 },
			['quoted'],
			{ action: 'send', channel: 'sms' },
			'sms-quote-follow',
			20
		),
		rule(
			'rule-expiry-rescue',
			'Expiry rescue',
			false,
			'would_send',
			{ kind: 'before_expiry', beforeMinutes: 4320 },
			open,
			{ action: 'send', channel: 'email' },
			'em-keep-open',
			20
		),
		rule(
			'rule-last-message',
			'Last message',
			false,
			'would_send',
			{ kind: 'before_expiry', beforeMinutes: 1440 },
			open,
			{ action: 'send', channel: 'whatsapp' },
			'wa-last',
			20
		),
		rule('rule-expire', 'Expire', false, 'would_send', { kind: 'before_expiry', beforeMinutes: 0 }, open, { action: 'close', stage: 'no_response' }, null, 50)
	];
};

type Step = [minutesAgo: number, type: string, fields?: Record<string, unknown>];

/**
 * What happened to each sample person, as steps after arrival. The index
 * picks the story; between them they show every state the screens know.
 */
function story(
	i: number,
	viewer: SampleViewer,
	now: number,
	company: string
): { ago: number; steps: Step[]; owner?: 'viewer' | string; customer?: boolean; reserved?: boolean; email?: boolean } {
	const me = { kind: 'person', uid: viewer.uid, name: viewer.name };
	const ann = { kind: 'person', uid: 'rep-ann', name: 'Ann Sample' };
	const them = { kind: 'customer' };
	const at = (ms: number) => new Date(now + ms).toISOString();
	const call = (ago: number, outcome: string, by = me, talkSec = 0): Step => [ago, 'call.out', { by, outcome, talkSec, channel: 'phone', direction: 'out' }];
	// A call with the summary the assistant made of it.
	const summarised = ([ago, type, fields]: Step, text: string): Step => [
		ago,
		type,
		{ ...fields, data: { callSummary: { text, quality: 'ok', madeAt: new Date(now - (ago - 5) * MIN).toISOString() } } }
	];
	const won = (ago: number): Step[] => [
		[ago + 600, 'quote.sent', { by: me, data: { price: 9800 } }],
		[ago, 'stage.set', { by: me, data: { stage: 'won' } }]
	];
	switch (i) {
		case 0:
			return { ago: 4, steps: [] };
		case 1:
			return { ago: 9, steps: [], reserved: true };
		case 2:
			return { ago: 40, steps: [] };
		case 3:
			return {
				ago: 26 * 60,
				steps: [
					call(25 * 60, 'no_answer'),
					call(20 * 60, 'no_answer'),
					[19 * 60, 'message.out', { by: me, channel: 'sms', direction: 'out', body: 'Sorry we missed you' }],
					call(3 * 60, 'voicemail')
				],
				owner: 'viewer'
			};
		case 4:
			return {
				ago: 5 * 60,
				steps: [
					[4 * 60, 'call.missed', { by: them, channel: 'phone', direction: 'in' }],
					[30, 'call.missed', { by: them, channel: 'phone', direction: 'in' }]
				]
			};
		case 5:
			return {
				ago: 30 * 60,
				steps: [
					[29 * 60, 'message.in', { by: them, channel: 'whatsapp', direction: 'in', body: 'Hi, is solar worth it for a semi?' }],
					[
						29 * 60 - 1,
						'message.out',
						{ by: { kind: 'assistant', name: `${company} assistant` }, channel: 'whatsapp', direction: 'out', body: 'It usually is. When could we ring you?' }
					],
					[28 * 60, 'message.in', { by: them, channel: 'whatsapp', direction: 'in', body: 'Thursday after 5' }],
					[
						28 * 60 - 1,
						'assistant.action',
						{
							by: { kind: 'assistant', name: `${company} assistant` },
							body: 'Set a call for Thursday after 5',
							data: { action: 'next_step', at: at(2 * DAY), how: 'call', agreed: true }
						}
					]
				],
				email: true
			};
		case 6:
			return {
				ago: 3 * 24 * 60,
				steps: [
					[
						3 * 24 * 60 - 30,
						'message.out',
						{ by: me, channel: 'email', direction: 'out', subject: 'Your solar enquiry', body: 'Thanks for getting in touch.' }
					],
					[2 * 24 * 60, 'message.in', { by: them, channel: 'email', direction: 'in', subject: 'Re: Your solar enquiry', body: 'Could you send prices?' }]
				],
				owner: 'viewer',
				email: true
			};
		case 7:
			return {
				ago: 2 * 24 * 60,
				steps: [
					call(2 * 24 * 60 - 20, 'answered', me, 240),
					[2 * 24 * 60 - 25, 'note', { by: me, channel: 'app', body: 'Wants a battery too' }],
					[2 * 24 * 60 - 26, 'next_step.set', { by: me, data: { at: at(-3 * HOUR), how: 'call', note: 'Ring back with battery prices' } }],
					[2 * 24 * 60 - 27, 'stage.set', { by: me, data: { stage: 'connected' } }]
				],
				owner: 'viewer'
			};
		case 8:
			return {
				ago: 3 * 24 * 60,
				steps: [
					summarised(
						call(3 * 24 * 60 - 10, 'answered', me, 300),
						'Keen on panels and a battery; wants a video survey. Ann should look at the roof photos first.'
					),
					[3 * 24 * 60 - 12, 'survey.booked', { by: me, data: { kind: 'virtual', at: at(DAY + 2 * HOUR) } }]
				],
				owner: 'viewer'
			};
		case 9:
			return {
				ago: 6 * 24 * 60,
				steps: [call(6 * 24 * 60 - 10, 'answered', ann, 200), [6 * 24 * 60 - 12, 'survey.booked', { by: ann, data: { kind: 'onsite', at: at(-DAY) } }]],
				owner: 'rep-ann'
			};
		case 10:
			return {
				ago: 10 * 24 * 60,
				steps: [
					call(10 * 24 * 60 - 10, 'answered', me, 200),
					[9 * 24 * 60, 'survey.booked', { by: me, data: { kind: 'onsite', at: at(-5 * DAY) } }],
					[4 * 24 * 60, 'quote.sent', { by: me, data: { price: 11250 } }]
				],
				owner: 'viewer'
			};
		case 11:
			return {
				ago: 20 * 24 * 60,
				steps: [call(20 * 24 * 60 - 10, 'answered', me, 120), [15 * 24 * 60, 'stage.set', { by: me, data: { stage: 'lost', reason: 'price' } }]],
				owner: 'viewer'
			};
		case 12:
			return {
				ago: 8 * 24 * 60,
				steps: [
					[8 * 24 * 60 - 30, 'message.out', { by: me, channel: 'sms', direction: 'out', body: 'Hi, when suits for a call?' }],
					[8 * 24 * 60 - 60, 'message.in', { by: them, channel: 'sms', direction: 'in', body: 'Please do not contact me again' }],
					[8 * 24 * 60 - 61, 'contact_stop', { by: me, data: { reason: 'Asked by text', how: 'text' } }]
				]
			};
		case 13:
			return {
				ago: 60 * 24 * 60,
				steps: [...won(50 * 24 * 60), [40 * 24 * 60, 'stage.set', { by: me, data: { stage: 'cancelled', reason: 'changed_mind' } }]],
				owner: 'viewer'
			};
		case 14:
		case 15:
		case 16:
		case 17:
		case 18:
			return { ago: (40 + i * 5) * 24 * 60, steps: won((30 + i * 5) * 24 * 60), owner: i % 2 ? 'viewer' : 'rep-bilal', customer: true };
		case 19:
			return {
				ago: 90 * 24 * 60,
				steps: [
					...won(80 * 24 * 60),
					[2 * 24 * 60, 'lead.arrived', { by: { kind: 'system' }, channel: 'web', body: 'New enquiry · EV charger', data: { newEnquiry: true } }]
				],
				owner: 'viewer',
				customer: true
			};
		case 20:
			return {
				ago: 3 * 60,
				steps: [
					[
						60,
						'automation.would_send',
						{
							by: { kind: 'automation', ruleId: 'rule-still-interested', name: 'Still interested?' },
							channel: 'sms',
							body: 'Would have sent: Still interested?'
						}
					]
				]
			};
		case 21:
		case 22:
		case 23:
			return {
				ago: 2 * 24 * 60,
				steps: [
					[2 * 24 * 60 - 30, 'message.out', { by: me, channel: 'whatsapp', direction: 'out', body: 'When could we come and look?' }],
					[
						(i - 20) * 60,
						'message.in',
						{ by: them, channel: 'whatsapp', direction: 'in', body: ['Weekday afternoon please', 'Any morning next week', 'A weekday at 10 works'][i - 21] }
					]
				],
				owner: 'viewer'
			};
		default:
			return {
				ago: (i - 20) * 24 * 60,
				steps: i % 3 ? [call((i - 20) * 24 * 60 - 30, 'no_answer')] : [],
				owner: i % 4 === 0 ? 'rep-ann' : undefined,
				email: i % 2 === 0
			};
	}
}

const sourceKeys = Object.keys(SOURCES);

/**
 * The website's e-mail to the team about a contact-form enquiry: the first
 * one failed at the provider, the second was never confirmed, the rest went.
 */
function contactMessage(leadId: string, i: number, arrivedAt: string, customer: boolean) {
	const status = i === 2 ? 'failed' : i === 10 ? 'pending' : 'sent';
	return {
		messageId: `cm-${leadId}`,
		team: customer ? 'hello' : 'sales',
		emailTo: 'sales@example.com',
		emailStatus: status,
		emailError: status === 'failed' ? 'Resend API error: the example.com domain is not verified' : null,
		emailSince: arrivedAt,
		handled: status === 'sent'
	};
}

export function samplePeople(viewer: SampleViewer, now: number, company: string): SamplePerson[] {
	return Array.from({ length: PEOPLE_COUNT }, (_, i) => {
		const leadId = `${LEAD_PREFIX}-${FIRST_LEAD_NUMBER + LEAD_STEP * i}`;
		const suffix = String(100 + i).padStart(3, '0');
		const phone = i % 9 === 8 ? `020 7946 0${suffix}` : `07700 900${suffix}`;
		const digits = phone.replace(/\D/g, '').slice(-10);
		const name = `${FIRST[i]} ${LAST[i]}`;
		const s = story(i, viewer, now, company);
		const email = s.email || i % 3 === 0 ? `${FIRST[i].toLowerCase()}.${LAST[i].toLowerCase()}@example.com` : '';
		const source = i === 5 || (i >= 21 && i <= 23) ? 'whatsapp' : sourceKeys[i % sourceKeys.length];
		const arrivedAt = new Date(now - s.ago * MIN).toISOString();
		const formAnswers: Record<string, unknown> = source === 'calculator' ? { yearlyKwh: 3200 + i * 50, propertyType: 'Semi-detached' } : {};
		const extra = [
			formAnswers.yearlyKwh ? ` · ${formAnswers.yearlyKwh} kWh a year` : '',
			formAnswers.propertyType ? ` · ${formAnswers.propertyType}` : ''
		].join('');
		const data = source === 'contact_form' ? { contactMessage: contactMessage(leadId, i, arrivedAt, !!s.customer) } : {};
		const events: SalesEvent[] = [
			readSalesEvent({
				id: `${leadId}:arrived`,
				leadId,
				type: 'lead.arrived',
				occurredAt: arrivedAt,
				by: { kind: 'system' },
				channel: 'web',
				body: SOURCES[source] + extra,
				data
			})
		];
		s.steps.forEach(([ago, type, fields = {}], n) =>
			events.push(readSalesEvent({ id: `${leadId}:${n + 1}`, leadId, type, occurredAt: new Date(now - ago * MIN).toISOString(), ...fields }))
		);
		const ownerUid = s.owner === 'viewer' ? viewer.uid : s.owner;
		const owner = ownerUid
			? { uid: ownerUid, name: ownerUid === viewer.uid ? viewer.name : `${ownerUid.slice(4, 5).toUpperCase()}${ownerUid.slice(5)} Sample` }
			: null;
		if (owner)
			events.splice(
				1,
				0,
				readSalesEvent({
					id: `${leadId}:owner`,
					leadId,
					type: 'owner.set',
					occurredAt: new Date(now - s.ago * MIN + MIN).toISOString(),
					by: { kind: 'system' },
					data: { uid: owner.uid, name: owner.name }
				})
			);
		return {
			key: digits.length === 10 ? `m:${digits}` : email ? `e:${email}` : leadId,
			leadId,
			name,
			phone,
			email,
			postcode: `ZZ${(i % 9) + 1} ${i % 10}AB`,
			address: `${(i % 40) + 1} ${STREETS[i % STREETS.length]}, Sampleton`,
			source,
			sourceLabel: SOURCES[source],
			arrivedAt,
			isCustomer: !!s.customer,
			formAnswers,
			owner,
			reservedBy: s.reserved ? { uid: 'rep-ann', sessionId: 'sample-session', until: new Date(now + 22 * MIN).toISOString() } : null,
			events
		};
	});
}

/** The six sample calls of the telephone system, for the call log. */
export const sampleTelephoneCalls = (now: number, people: SamplePerson[]): TelephoneCall[] => {
	const at = (minutes: number) => new Date(now - minutes * MIN).toISOString();
	return [
		{ id: 'goto-sample-1', at: at(35), direction: 'in', result: 'missed', number: people[4].phone, line: 'Sales line', extension: null },
		{ id: 'goto-sample-2', at: at(90), direction: 'in', result: 'answered', number: people[7].phone, line: 'Office', extension: '201', talkSec: 180 },
		{ id: 'goto-sample-3', at: at(150), direction: 'in', result: 'voicemail', number: people[3].phone, line: 'Sales line', extension: null },
		{ id: 'goto-sample-4', at: at(240), direction: 'in', result: 'missed', number: people[24].phone, line: 'Sales line', extension: null },
		{ id: 'goto-sample-5', at: at(225), direction: 'out', result: 'answered', number: people[24].phone, line: 'Sales line', extension: null, talkSec: 95 },
		{ id: 'goto-sample-6', at: at(300), direction: 'in', result: 'answered', number: people[8].phone, line: 'Office', extension: '201', talkSec: 60 }
	];
};

export const SAMPLE_DAY = DAY;
