// The appointment requests list beside the calendar: its row line and where
// a row and its Reply lead.

import type { AppointmentRequest } from '$lib/sales-data/records';
import { preferredTime, requestVia } from './requests';

/** "· “Monday morning” · Mon 14 Sep 09:30 · via Text" */
export function requestLine(request: AppointmentRequest): string {
	const when = preferredTime(request);
	return `· “${request.preferredText}”${when ? ` · ${when}` : ''} · ${requestVia(request)}`;
}

export const personPath = (personKey: string) => `/people/${encodeURIComponent(personKey)}`;

const COMPOSERS = new Set(['sms', 'whatsapp', 'email']);

/** The person with the composer on the request's channel; the app's own channel means a text. */
export const replyPath = (request: Pick<AppointmentRequest, 'personKey' | 'channel'>) =>
	`${personPath(request.personKey)}?compose=${COMPOSERS.has(request.channel) ? request.channel : 'sms'}`;
