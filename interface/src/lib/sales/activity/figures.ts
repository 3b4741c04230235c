// A rep's activity figures as the website works them out: the summary of a
// period, the profile behind the scorecard and the team's table. Counts must
// be whole numbers of zero or more; an answer that breaks this is unreadable.

import { authorisedFetch, type ApiInit } from '$lib/website/client';
import { endpoints } from '$lib/website/endpoints';
import { AccessRemovedError, ApiTimeoutError, NOT_SIGNED_IN_TEXT } from '$lib/website/errors';
import { reasonText } from '$lib/native';
import { text, type Json } from '$lib/records/read';

export const PERIODS = [
	{ id: 'today', label: 'Today' },
	{ id: '7d', label: '7 days' },
	{ id: '30d', label: '30 days' }
] as const;
export type Period = (typeof PERIODS)[number]['id'];

export const WAYS: Record<string, string> = {
	goto: 'GoTo',
	company_line: 'company line',
	logged: 'logged by hand',
	app: 'from the app',
	mailbox: 'your mailbox'
};

export interface CallFigures {
	made: number;
	connected: number;
	talkSeconds: number;
	answered: number;
}
export interface LeadFigures {
	claimed: number;
	medianMinutesToFirstContact: number | null;
}
export interface TimelineEntry {
	id: string;
	kind: string;
	direction: 'in' | 'out';
	at: string;
	leadId: string | null;
	leadName: string | null;
	detail: string;
	via: string;
}
export interface Summary {
	period: string;
	person: { uid: string; name: string };
	calls: CallFigures;
	texts: { sent: number; received: number };
	emails: { sent: number; received: number };
	meetings: number;
	leads: LeadFigures;
	gotoLine: boolean;
	timeline: TimelineEntry[];
}
export interface Profile {
	person: { uid: string; name: string };
	owned: number;
	open: number;
	won: number;
	lost: number;
	conversionPct: number | null;
	thisMonth: { claimed: number; won: number };
	lastMonth: { claimed: number; won: number };
	streakDays: number;
	firstContactMedianMinutes30d: number | null;
}
export interface TeamFigures {
	person: { uid: string; name: string; role: string };
	calls: CallFigures;
	texts: { sent: number; received: number };
	emails: { sent: number; received: number };
	meetings: number;
	leads: LeadFigures;
	profile: { owned: number; open: number; won: number; lost: number; conversionPct: number | null };
}

export type FiguresFailureKind = 'refused' | 'offline' | 'unavailable' | 'server';

export class FiguresError extends Error {
	override name = 'FiguresError';
	constructor(
		readonly kind: FiguresFailureKind,
		message: string
	) {
		super(message);
	}
}

/** How a screen names its figures when they fail. */
export interface FiguresWords {
	/** The heading for figures the website does not have yet. */
	unavailable: string;
	/** The heading for any other failure but being offline. */
	failed: string;
	/** The message when the failure has none. */
	fallback: string;
	/** Whether the message ends with a full stop. */
	stop: boolean;
}

export const FIGURES_TEXT = {
	refused: 'Your account cannot see these figures',
	timeout: 'The website took too long to answer',
	unreachable: 'The website could not be reached',
	unavailable: "These figures aren't on the website yet",
	server: (status: number) => `The website could not work them out (${status})`,
	unreadable: "The website's figures could not be read"
};

class Unreadable extends Error {}
const object = (value: unknown): Json => {
	if (!value || typeof value !== 'object' || Array.isArray(value)) throw new Unreadable();
	return value as Json;
};
const count = (value: unknown): number => {
	if (typeof value !== 'number' || !Number.isInteger(value) || value < 0) throw new Unreadable();
	return value;
};
const orNull = (value: unknown): number | null => {
	if (value === null || value === undefined) return null;
	if (typeof value !== 'number' || !Number.isFinite(value) || value < 0) throw new Unreadable();
	return value;
};
const person = (value: unknown) => {
	const p = object(value);
	return { uid: text(p.uid), name: text(p.name) };
};
const pair = (value: unknown, a: string, b: string) => {
	const o = object(value);
	return { [a]: count(o[a]), [b]: count(o[b]) };
};
const calls = (value: unknown): CallFigures => {
	const c = object(value);
	return { made: count(c.made), connected: count(c.connected), talkSeconds: count(c.talkSeconds), answered: count(c.answered) };
};
const leads = (value: unknown): LeadFigures => {
	const l = object(value);
	return { claimed: count(l.claimed), medianMinutesToFirstContact: orNull(l.medianMinutesToFirstContact) };
};
const sentReceived = (value: unknown) => pair(value, 'sent', 'received') as { sent: number; received: number };

function entry(value: unknown): TimelineEntry {
	const e = object(value);
	return {
		id: text(e.id),
		kind: text(e.kind),
		direction: e.direction === 'in' ? 'in' : 'out',
		at: text(e.at),
		leadId: text(e.leadId) || null,
		leadName: text(e.leadName) || null,
		detail: text(e.detail),
		via: text(e.via)
	};
}

const readers = {
	summary(body: unknown): Summary {
		const b = object(body);
		if (!Array.isArray(b.timeline)) throw new Unreadable();
		return {
			period: text(b.period),
			person: person(b.person),
			calls: calls(b.calls),
			texts: sentReceived(b.texts),
			emails: sentReceived(b.emails),
			meetings: count(b.meetings),
			leads: leads(b.leads),
			gotoLine: b.gotoLine === true,
			timeline: b.timeline.map(entry)
		};
	},
	profile(body: unknown): Profile {
		const b = object(body);
		return {
			person: person(b.person),
			owned: count(b.owned),
			open: count(b.open),
			won: count(b.won),
			lost: count(b.lost),
			conversionPct: orNull(b.conversionPct),
			thisMonth: pair(b.thisMonth, 'claimed', 'won') as Profile['thisMonth'],
			lastMonth: pair(b.lastMonth, 'claimed', 'won') as Profile['lastMonth'],
			streakDays: count(b.streakDays),
			firstContactMedianMinutes30d: orNull(b.firstContactMedianMinutes30d)
		};
	},
	team(body: unknown): TeamFigures[] {
		const b = object(body);
		if (!Array.isArray(b.rows)) throw new Unreadable();
		return b.rows.map((value) => {
			const r = object(value);
			const p = object(r.person);
			const profile = object(r.profile);
			return {
				person: { uid: text(p.uid), name: text(p.name), role: text(p.role) },
				calls: calls(r.calls),
				texts: sentReceived(r.texts),
				emails: sentReceived(r.emails),
				meetings: count(r.meetings),
				leads: leads(r.leads),
				profile: {
					owned: count(profile.owned),
					open: count(profile.open),
					won: count(profile.won),
					lost: count(profile.lost),
					conversionPct: orNull(profile.conversionPct)
				}
			};
		});
	}
};

/** The answer read by its kind's reader, or null when any part of it breaks the rules. */
export function readFigures<K extends keyof typeof readers>(kind: K, body: unknown): ReturnType<(typeof readers)[K]> | null {
	try {
		return readers[kind](body) as ReturnType<(typeof readers)[K]>;
	} catch (error) {
		if (error instanceof Unreadable) return null;
		throw error;
	}
}

export type FiguresFetch = (url: string, init?: ApiInit) => Promise<Response>;

export function figuresFailureOfTransport(error: unknown): FiguresError {
	const message = reasonText(error);
	if (message === NOT_SIGNED_IN_TEXT || error instanceof AccessRemovedError) return new FiguresError('refused', message);
	if (error instanceof ApiTimeoutError) return new FiguresError('offline', FIGURES_TEXT.timeout);
	return new FiguresError('offline', FIGURES_TEXT.unreachable);
}

export function figuresFailureOfAnswer(status: number, body: unknown): FiguresError {
	if (status === 401 || status === 403) return new FiguresError('refused', FIGURES_TEXT.refused);
	if (status === 404) return new FiguresError('unavailable', FIGURES_TEXT.unavailable);
	const b = body && typeof body === 'object' ? (body as Json) : {};
	const message = [b.error, b.message].find((m): m is string => typeof m === 'string' && m.trim() !== '');
	return new FiguresError('server', message ?? FIGURES_TEXT.server(status));
}

export function figuresClient(fetcher: FiguresFetch = authorisedFetch) {
	async function get<K extends keyof typeof readers>(kind: K, period?: Period): Promise<ReturnType<(typeof readers)[K]>> {
		let response: Response;
		try {
			response = await fetcher(endpoints.activityFigures(kind, period), { method: 'GET' });
		} catch (error) {
			throw figuresFailureOfTransport(error);
		}
		let body: unknown;
		try {
			body = JSON.parse(await response.text());
		} catch {
			body = undefined;
		}
		if (!response.ok) throw figuresFailureOfAnswer(response.status, body);
		const value = body === undefined ? null : readFigures(kind, body);
		if (value === null) throw new FiguresError('server', FIGURES_TEXT.unreadable);
		return value;
	}
	return {
		summary: (period: Period) => get('summary', period),
		profile: () => get('profile'),
		team: (period: Period) => get('team', period)
	};
}

export type FiguresClient = ReturnType<typeof figuresClient>;
