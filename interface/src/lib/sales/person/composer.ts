// The composer's words: where a message goes and why it cannot, the e-mail
// sender label, the text area's placeholder, who a note tells, and the
// question a recently contacted customer raises.

import type { Person } from '$lib/sales-data/records';
import { plainLength } from '$lib/sales-data/wording/durations';
import { isContactStopped, mayMessageOn } from '$lib/sales-data/wording/contact-stop';
import { isUkMobile, ukPhoneDisplay } from '$lib/sales-data/wording/phones';
import { instantOf } from '$lib/time/uk-dates';

export type ComposeChannel = 'sms' | 'whatsapp' | 'email' | 'note';
export const COMPOSE_CHANNELS: readonly ComposeChannel[] = ['sms', 'whatsapp', 'email', 'note'];
export const isComposeChannel = (v: unknown): v is ComposeChannel => COMPOSE_CHANNELS.includes(v as ComposeChannel);

const NAMES: Record<ComposeChannel, string> = { sms: 'Text', whatsapp: 'WhatsApp', email: 'Email', note: 'Note' };
export const channelName = (c: ComposeChannel) => NAMES[c];

export interface Target {
	ok: boolean;
	label: string;
	reason: string | null;
}

export function target(
	person: Pick<Person, 'email' | 'phone' | 'contactStop' | 'contactStopped' | 'replyWindows'>,
	channel: ComposeChannel,
	now: number
): Target {
	if (channel === 'note') return { ok: true, label: 'Internal note · not sent to them', reason: null };
	if (isContactStopped(person) && !mayMessageOn(person, channel, now)) {
		return { ok: false, label: NAMES[channel], reason: 'They asked not to be contacted' };
	}
	if (channel === 'email') {
		return person.email.trim()
			? { ok: true, label: `Email to ${person.email.trim()}`, reason: null }
			: { ok: false, label: 'Email', reason: 'No email address' };
	}
	if (isUkMobile(person.phone)) return { ok: true, label: `${NAMES[channel]} to ${ukPhoneDisplay(person.phone)}`, reason: null };
	return { ok: false, label: NAMES[channel], reason: 'No UK mobile number' };
}

export interface Sender {
	repName: string | null;
	email: string | null;
	companyName: string;
	emailDomain: string | null;
	salesMailbox: string | null;
}

function wordsOfAddress(address: string): string {
	return address
		.slice(0, address.indexOf('@'))
		.split(/[._-]/)
		.filter((w) => /^[A-Za-z]+$/.test(w))
		.map((w) => w.charAt(0).toUpperCase() + w.slice(1).toLowerCase())
		.join(' ');
}

/** "Email as Ann Lee (ann@morvel.test)…" or "… (from sales@…, replies to you)…". */
export function senderLabel(s: Sender): string {
	const address = s.email?.trim() ?? '';
	if (!address.includes('@')) return `Email as ${s.companyName}…`;
	const name = s.repName?.trim() || wordsOfAddress(address) || address;
	const domain = address.slice(address.indexOf('@') + 1).toLowerCase();
	const own = !!s.emailDomain && domain === s.emailDomain.toLowerCase();
	if (own || !s.salesMailbox) return `Email as ${name} (${address})…`;
	return `Email as ${name} (from ${s.salesMailbox}, replies to you)…`;
}

export interface PlaceholderCase {
	channel: ComposeChannel;
	companyName: string;
	sender: string;
	whatsappOpen: boolean;
	/** Templates loaded without error. */
	templatesLoaded: boolean;
	anyApproved: boolean;
	offered: number;
}

export function placeholder(c: PlaceholderCase): string {
	if (c.channel === 'note') return 'A note for the team (not sent to them)';
	if (c.channel === 'whatsapp' && !c.whatsappOpen) {
		if (c.templatesLoaded && !c.anyApproved) return 'No approved template to send';
		if (c.offered === 0) return 'No approved template resolves for them';
		return 'Pick an approved template above';
	}
	if (c.channel === 'email') return c.sender;
	const head = `${c.channel === 'sms' ? 'Text' : 'WhatsApp'} as ${c.companyName}…`;
	return c.templatesLoaded && c.offered === 0 ? `${head} (no templates fit them yet)` : head;
}

const CONTACT_VERBS: Record<string, string> = { call: 'rang them', email: 'emailed them', whatsapp: 'WhatsApped them' };

/** "Ann rang them 5 min ago. Send anyway?" */
export function recentlyContactedQuestion(detail: { by?: unknown; channel?: unknown; at?: unknown } | null | undefined, now: number): string {
	const by = typeof detail?.by === 'string' && detail.by ? detail.by : 'Someone';
	const verb = CONTACT_VERBS[String(detail?.channel)] ?? 'texted them';
	const at = instantOf(typeof detail?.at === 'string' || typeof detail?.at === 'number' ? detail.at : null);
	return `${by} ${verb} ${at === null ? 'recently' : `${plainLength(now - at)} ago`}. Send anyway?`;
}

export const whatsAppClosedRefusal = (last: string) =>
	`WhatsApp only allows a free message within 24 hours of their last WhatsApp to us (${last}). Send an approved template, text instead, or call.`;

export interface Audience {
	automatic: { uid: string; name: string; why: string }[];
	staff: { uid: string; name: string }[];
	empty: 'no_team' | 'self' | null;
	route: 'enquiries' | 'installed' | null;
	tickDefault: boolean;
}

export function readAudience(value: unknown): Audience {
	const v = (value && typeof value === 'object' ? value : {}) as Record<string, unknown>;
	const people = (list: unknown) =>
		(Array.isArray(list) ? list : [])
			.map((p) => (p && typeof p === 'object' ? (p as Record<string, unknown>) : {}))
			.filter((p) => typeof p.uid === 'string')
			.map((p) => ({ uid: String(p.uid), name: typeof p.name === 'string' ? p.name : '', why: typeof p.why === 'string' ? p.why : '' }));
	return {
		automatic: people(v.automatic),
		staff: people(v.staff),
		empty: v.empty === 'no_team' || v.empty === 'self' ? v.empty : null,
		route: v.route === 'enquiries' || v.route === 'installed' ? v.route : null,
		tickDefault: v.tickDefault !== false
	};
}

/** "Ann", "Ann and Bo", "Ann, Bo and Cy". */
export function namesText(names: readonly string[]): string {
	if (names.length <= 1) return names[0] ?? '';
	return `${names.slice(0, -1).join(', ')} and ${names[names.length - 1]}`;
}

const ROUTE_WORDS = { enquiries: 'new enquiries and sales', installed: 'installed customers' } as const;

/** The line that says who a note tells, with the tick for those told automatically. */
export function audienceLine(a: Audience, tick: boolean, mentioned: readonly string[]): string {
	const mentions = namesText(mentioned);
	if (a.automatic.length === 0) {
		if (mentions) return `Tells ${mentions}`;
		if (a.empty === 'no_team' && a.route) return `Tells nobody: nobody owns this enquiry and nobody is set for ${ROUTE_WORDS[a.route]}`;
		if (a.empty === 'self' && a.route) return `Tells nobody: nobody owns this enquiry and you are set for ${ROUTE_WORDS[a.route]}`;
		if (a.empty === 'self') return 'Tells nobody: you own this enquiry';
		return 'Tells nobody';
	}
	let line = `Tells ${namesText(a.automatic.map((p) => p.name))}`;
	if (a.automatic.every((p) => p.why === 'team')) {
		line += a.route === 'installed' ? ' (existing customer; nobody owns this enquiry)' : ' (nobody owns this enquiry)';
	}
	if (!mentions) return tick ? line : 'Private: nobody is told';
	return tick ? `${line}, also ${mentions}` : `Only ${mentions} is told`;
}

/** Staff a mention search offers: any word of the name, or the whole name, starts with the text. */
export function mentionMatches(staff: readonly { uid: string; name: string }[], query: string, mentioned: readonly string[]) {
	const q = query.trim().toLowerCase();
	return staff.filter((p) => {
		if (mentioned.includes(p.uid)) return false;
		if (!q) return true;
		const name = p.name.toLowerCase();
		return name.startsWith(q) || name.split(/\s+/).some((w) => w.startsWith(q));
	});
}
