// The fold: an enquiry's state is never edited, it is read off its timeline.
// Events are taken in time order (see timelineOrder); each type changes the
// state as the table below the helpers says, and expiry is settled last.

import type { Actor, NextStep, Owner, SalesEvent, SalesState, SurveyEnded } from '../records';
import { noTries } from '../records';
import { isOpenStage } from '../vocabulary';
import { timelineOrder } from './timeline';
import { instantOf } from '$lib/time/uk-dates';
import { nonEmpty } from '$lib/records/read';

const DAY_MS = 86_400_000;
/** How long each open stage may go without a sign before it expires. */
const EXPIRY_DAYS: Record<string, number> = { new: 7, connected: 14, quoted: 30 };
const KEEP_OPEN_DAYS = 14;
const AGREED_STEP_DAYS = 7;
export const SPOKE_MIN_TALK_SECONDS = 30;
const CLOSING_STAGES = ['won', 'lost', 'cancelled', 'sold_on'];

/** The last sign of life from the person, which the heat reads. */
export interface LastSign {
	at: string;
	verb: string;
}

export interface FoldResult {
	sales: SalesState;
	owner: Owner | null;
	whatsappWindowClosesAt: string | null;
	/** When each needs-you group was last dismissed. */
	dismissedAt: Record<string, string>;
	lastEventAt: string | null;
	firstPersonTryAt: string | null;
	lastSign: LastSign | null;
}

// The last instant written and its text: a book folded at one `now` writes
// the same fold time for every person.
let lastMs = NaN;
let lastText = '';
const iso = (ms: number) => {
	if (ms !== lastMs) {
		lastText = new Date(ms).toISOString();
		lastMs = ms;
	}
	return lastText;
};
const CANONICAL = /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/;
/** An event's time as ISO text: its own text when already in that form, which saves a copy per event. */
const timeText = (text: string, at: number, own: boolean) => (own && CANONICAL.test(text) ? text : iso(at));
const later = (a: string | null, b: string | null) => {
	if (!a) return b;
	if (!b) return a;
	return (instantOf(a) ?? 0) >= (instantOf(b) ?? 0) ? a : b;
};

function freshState(): SalesState {
	return {
		v: 1,
		stage: 'new',
		stageAt: null,
		closedReason: null,
		surveyKind: null,
		surveyAt: null,
		quote: null,
		tries: noTries(),
		lastPersonContactAt: null,
		lastPersonContactBy: null,
		lastResponseAt: null,
		lastOutcome: null,
		lastOutboundChannel: null,
		waitingSince: null,
		nextStep: null,
		expiresAt: null,
		contactStop: null,
		arrivedAt: null,
		firstTrySinceResponseAt: null,
		lastSpokeAt: null,
		lastResponseChannel: null,
		surveyOutcomeAt: null,
		surveyId: null,
		surveyEnded: null,
		foldedAt: null,
		eventCount: 0
	};
}

const SIGN_VERBS: Record<string, string> = { whatsapp: 'WhatsApped', email: 'emailed' };

export function foldTimeline(events: readonly SalesEvent[], now: number): FoldResult {
	const s = freshState();
	let owner: Owner | null = null;
	let whatsappWindowClosesAt: string | null = null;
	const dismissedAt: Record<string, string> = {};
	let lastEventAt: string | null = null;
	let firstPersonTryAt: string | null = null;
	let returnStage: string | null = null;
	let lastMessenger: Actor | null = null;
	let keptOpenAt: string | null = null;
	let lastSign: LastSign | null = null;

	const ordered = timelineOrder(events);
	let t = '';

	const setStage = (stage: string) => {
		if (stage !== s.stage) {
			s.stage = stage;
			s.stageAt = t;
		}
	};
	const responded = (channel: string | null) => {
		s.lastResponseAt = t;
		s.lastResponseChannel = channel;
		s.firstTrySinceResponseAt = null;
		s.tries.callsSince = s.tries.messagesSince = s.tries.automaticSince = 0;
		if (s.stage === 'new' || s.stage === 'no_response') setStage('connected');
	};
	const clearSurveyStep = () => {
		if (s.nextStep?.how === 'survey') s.nextStep = null;
	};
	const surveyBooked = (kind: string | null, at: string | null, event: SalesEvent) => {
		if (s.stage !== 'survey_booked') {
			returnStage = isOpenStage(s.stage) ? s.stage : 'new';
			setStage('survey_booked');
		}
		if (!s.surveyId || (at && at !== s.surveyAt)) s.surveyId = event.id;
		if (kind) s.surveyKind = kind;
		if (at) {
			s.surveyAt = at;
			s.nextStep = { at, how: 'survey', note: null, setBy: event.by.uid ?? 'system', agreed: true };
		}
	};
	const ended = (how: string, by: string | null): SurveyEnded => ({
		how,
		at: t,
		id: s.surveyId,
		slotAt: s.surveyAt,
		kind: s.surveyKind,
		by
	});
	const surveyEnded = (how: string, by: string | null) => {
		s.surveyEnded = ended(how, by);
		s.surveyId = s.surveyAt = s.surveyKind = null;
		clearSurveyStep();
		if (s.stage === 'survey_booked') setStage(returnStage ?? 'new');
	};
	const ownerByConversation = (actor: Actor | null) => {
		if (!owner && actor?.uid) owner = { uid: actor.uid, name: actor.name, at: t, via: 'conversation' };
	};
	const sign = (verb: string) => (lastSign = { at: t, verb });

	for (let index = 0; index < ordered.events.length; index++) {
		const event = ordered.events[index];
		const at = ordered.at[index];
		const d = event.data;
		if (event.type === 'assistant.action' && d.undone === true) continue;
		t = Number.isFinite(at) ? timeText(event.occurredAt, at, ordered.own[index]) : event.occurredAt;
		if (index === 0) s.stageAt = t;
		if (event.type !== 'item.dismissed') lastEventAt = t;
		const byPerson = event.by.kind === 'person';

		switch (event.type) {
			case 'lead.arrived':
				if (d.newEnquiry) {
					s.stage = 'new';
					s.stageAt = t;
					s.closedReason = s.surveyKind = s.surveyAt = s.surveyOutcomeAt = s.surveyId = null;
					s.surveyEnded = null;
					s.quote = null;
					s.tries = noTries();
					s.nextStep = null;
					s.waitingSince = keptOpenAt = firstPersonTryAt = s.lastOutcome = null;
					s.arrivedAt = t;
				} else s.arrivedAt ??= t;
				s.lastResponseAt = t;
				s.lastResponseChannel = event.channel ?? 'web';
				s.firstTrySinceResponseAt = null;
				sign('enquired');
				break;
			case 'call.out': {
				if (!byPerson) break;
				s.tries.calls++;
				s.tries.callsSince++;
				firstPersonTryAt ??= t;
				s.firstTrySinceResponseAt ??= t;
				s.lastPersonContactAt = t;
				s.lastPersonContactBy = event.by.uid;
				s.lastOutcome = event.outcome;
				s.lastOutboundChannel = 'call';
				s.waitingSince = null;
				if (event.outcome === 'answered' && (event.talkSec ?? 0) >= SPOKE_MIN_TALK_SECONDS) {
					responded('call');
					s.lastSpokeAt = t;
					ownerByConversation(event.by);
					sign('spoke to us');
				}
				break;
			}
			case 'call.in':
				responded('call');
				s.lastSpokeAt = t;
				s.waitingSince = null;
				ownerByConversation(event.by);
				sign('rang in');
				break;
			case 'call.missed':
				s.lastResponseAt = t;
				s.lastResponseChannel = 'call';
				s.firstTrySinceResponseAt = null;
				s.waitingSince ??= t;
				sign('rang us');
				break;
			case 'message.out':
				if (event.by.kind === 'automation') {
					s.tries.automatic++;
					s.tries.automaticSince++;
				} else if (event.by.kind === 'assistant') s.tries.automatic++;
				else if (byPerson) {
					s.tries.messages++;
					s.tries.messagesSince++;
					if (!event.bulk) {
						firstPersonTryAt ??= t;
						s.firstTrySinceResponseAt ??= t;
						s.lastPersonContactAt = t;
						s.lastPersonContactBy = event.by.uid;
						s.lastOutboundChannel = event.channel;
					}
					if (s.waitingSince) ownerByConversation(event.by);
					s.waitingSince = null;
					lastMessenger = event.by;
				}
				break;
			case 'message.in':
				if ((event.body ?? '').trim().toUpperCase() === 'STOP') {
					s.contactStop = { reason: 'Replied STOP', at: t };
					break;
				}
				// While stopped, what they send is kept on the timeline but is no response.
				if (s.contactStop) break;
				responded(event.channel);
				s.waitingSince ??= t;
				ownerByConversation(lastMessenger);
				if (event.channel === 'whatsapp') whatsappWindowClosesAt = iso((Number.isFinite(at) ? at : 0) + DAY_MS);
				sign(SIGN_VERBS[event.channel ?? ''] ?? 'texted');
				break;
			case 'stage.set': {
				const stage = nonEmpty(d.stage);
				if (stage === 'reopen') {
					s.stage = 'new';
					s.stageAt = t;
					s.closedReason = null;
					s.tries = noTries();
				} else if (stage) {
					setStage(stage);
					s.closedReason = nonEmpty(d.reason);
					if (CLOSING_STAGES.includes(stage)) s.nextStep = s.waitingSince = null;
				}
				break;
			}
			case 'survey.outcome': {
				const outcome = event.outcome ?? nonEmpty(d.outcome);
				s.surveyOutcomeAt = t;
				if (outcome === 'moved') {
					const newAt = nonEmpty(d.at);
					if (!newAt) break;
					s.surveyEnded = ended('moved', nonEmpty(d.cancelledBy));
					surveyBooked(nonEmpty(d.kind), newAt, event);
				} else if (outcome === 'cancelled' || outcome === 'no_show') {
					if (s.surveyId || s.stage === 'survey_booked') surveyEnded(outcome, nonEmpty(d.cancelledBy));
				} else {
					s.surveyId = null;
					s.surveyEnded = null;
					clearSurveyStep();
				}
				break;
			}
			case 'survey.booked':
				if (!d.movedFrom) s.surveyEnded = null;
				surveyBooked(d.kind === 'onsite' ? 'onsite' : 'virtual', nonEmpty(d.at), event);
				if (d.movedFrom) s.surveyId = event.id;
				break;
			case 'quote.sent':
				setStage('quoted');
				s.quote = { price: typeof d.price === 'number' && Number.isFinite(d.price) ? d.price : 0, at: t };
				clearSurveyStep();
				break;
			case 'assistant.action':
				if (d.action === 'lost') {
					setStage('lost');
					s.closedReason = nonEmpty(d.reason) ?? 'not_interested';
					s.nextStep = null;
					break;
				}
				if (d.action !== 'next_step') break;
			// falls through: an assistant's next step is set like anyone's
			case 'next_step.set':
				if (d.clear) s.nextStep = null;
				else if (nonEmpty(d.at)) {
					const step: NextStep = {
						at: nonEmpty(d.at) as string,
						how: nonEmpty(d.how) ?? 'call',
						note: nonEmpty(d.note),
						setBy: event.by.uid ?? event.by.kind,
						agreed: d.agreed === true
					};
					s.nextStep = step;
				}
				break;
			case 'owner.set':
				owner = nonEmpty(d.uid) ? { uid: d.uid as string, name: nonEmpty(d.name) ?? 'Someone', at: t, via: 'set' } : null;
				break;
			case 'item.dismissed': {
				const group = nonEmpty(d.group);
				if (group) dismissedAt[group] = t;
				if (group === 'missed_and_waiting') s.waitingSince = null;
				break;
			}
			case 'keep_open':
				keptOpenAt = t;
				break;
			case 'contact_stop':
				if (d.lifted) s.contactStop = null;
				else {
					s.contactStop = { reason: nonEmpty(d.reason) ?? 'Asked not to be contacted', at: t };
					s.waitingSince = s.nextStep = null;
				}
				break;
		}
	}

	s.expiresAt = expiry(s, firstPersonTryAt, keptOpenAt);
	s.foldedAt = iso(now);
	s.eventCount = events.length;
	if (!isOpenStage(s.stage)) s.surveyId = null;
	return { sales: s, owner, whatsappWindowClosesAt, dismissedAt, lastEventAt, firstPersonTryAt, lastSign };
}

function expiry(s: SalesState, firstPersonTryAt: string | null, keptOpenAt: string | null): string | null {
	if (!isOpenStage(s.stage) || s.stage === 'survey_booked' || s.contactStop) return null;
	let start: string | null = null;
	if (s.stage === 'new') start = firstPersonTryAt ? later(firstPersonTryAt, s.lastResponseAt) : null;
	else if (s.stage === 'connected') start = s.lastResponseAt;
	else if (s.stage === 'quoted') start = later(s.quote?.at ?? null, s.lastResponseAt);
	const from = instantOf(start);
	if (from === null) return null;
	let expires = from + EXPIRY_DAYS[s.stage] * DAY_MS;
	const keptOpen = instantOf(keptOpenAt);
	if (keptOpen !== null) expires = Math.max(expires, keptOpen + KEEP_OPEN_DAYS * DAY_MS);
	const agreed = s.nextStep?.agreed ? instantOf(s.nextStep.at) : null;
	if (agreed !== null) expires = Math.max(expires, agreed + AGREED_STEP_DAYS * DAY_MS);
	return iso(expires);
}
