// The words the person panel shows around its pieces: its tabs and filters,
// its failures, the documents it made and the lines of its status area.

import { isSalesFailure } from '$lib/sales-data/api';
import type { AppointmentRequest, Person } from '$lib/sales-data/records';
import { doerText, whoDoesAppointment } from '$lib/sales-data/rules/appointments';
import { relativeTime } from '$lib/sales-data/wording/times';
import { reasonText } from '$lib/native';
import { instantOf } from '$lib/time/uk-dates';
import { channelName, type ComposeChannel } from './composer';
import type { TimelineFilter } from './timeline';

export type TabId = 'chat' | 'details' | 'jobs' | 'files';

export function personTabs(jobs: number, files: number): { id: TabId; label: string }[] {
	return [
		{ id: 'chat', label: 'Chat' },
		{ id: 'details', label: 'Details' },
		{ id: 'jobs', label: jobs > 0 ? `Jobs (${jobs})` : 'Jobs' },
		{ id: 'files', label: files > 0 ? `Files (${files})` : 'Files' }
	];
}

export const CHAT_FILTERS: readonly { id: TimelineFilter; label: string }[] = [
	{ id: 'all', label: 'All' },
	{ id: 'call', label: 'Calls' },
	{ id: 'sms', label: 'Texts' },
	{ id: 'whatsapp', label: 'WhatsApp' },
	{ id: 'email', label: 'Email' },
	{ id: 'note', label: 'Notes' }
];

/** A failed write's toast: the website's own words for a refusal, else what failed and why. */
export function errorText(what: string, error: unknown): string {
	if (isSalesFailure(error) && (error.code === 'forbidden' || error.serverCode === 'forbidden')) return error.message;
	return `${what}: ${reasonText(error)}`;
}

export const sentText = (sent: ComposeChannel) => (sent === 'note' ? 'Note saved' : `${channelName(sent)} sent`);

export interface MadeDocument {
	id: string;
	name: string;
	url: string | null;
}

/** A generated document as the panel lists it; one without a file is a sample. */
export function madeDocument(made: Record<string, unknown>): MadeDocument {
	return { id: String(made.id ?? ''), name: String(made.name ?? 'Document'), url: typeof made.url === 'string' && made.url ? made.url : null };
}

/** Why a video call cannot start, or null when it can. */
export function videoRefusal(live: boolean, serviceUp: boolean, companyName: string | null): string | null {
	if (!live) return 'Video calls need the live sales data: these people are samples';
	if (!serviceUp) return `Video calls aren't set up on ${companyName && companyName !== 'the company' ? companyName : 'this company'}'s website yet`;
	return null;
}

/** Who keeps a booked survey when it is handed over: null when there is none. */
export function keeperText(person: Pick<Person, 'survey' | 'owner'>, viewerUid: string): string | null {
	if (!person.survey) return null;
	return !person.owner || person.owner.uid === viewerUid ? 'you' : (person.owner.name ?? 'its owner');
}

/** Whom the appointment is with, as its dialog says it. */
export function withWhomText(person: Pick<Person, 'handover' | 'owner'>, viewerUid: string): string {
	const owner = person.owner ? { uid: person.owner.uid, name: person.owner.name ?? null } : null;
	return doerText(whoDoesAppointment(person.handover, owner), viewerUid);
}

export const appointmentText = (at: string | null, now: number) => (at ? `Appointment ${relativeTime(at, now)}` : 'Appointment, no time yet');

/** When the customer would like the appointment, with how far off it is when the time reads. */
export function requestWhen(request: Pick<AppointmentRequest, 'preferredText' | 'preferredAt'>, now: number): string {
	const at = request.preferredAt;
	return at && instantOf(at) !== null ? `${request.preferredText} (${relativeTime(at, now)})` : request.preferredText;
}

export const mapLink = (address: string) => `https://www.google.com/maps/search/?api=1&query=${encodeURIComponent(address)}`;
