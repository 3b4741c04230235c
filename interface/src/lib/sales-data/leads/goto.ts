// A lead's calls on the GoTo telephone system, as the website lists them.

import { numberIn } from './record';
import { isObject } from '$lib/records/read';

export interface GoToCall {
	id: string;
	direction: 'inbound' | 'outbound' | 'internal';
	outcome: string;
	at: string | null;
	durationSeconds: number | null;
	talkSeconds: number | null;
	staff: string[];
	number: string | null;
	contact: boolean;
}

export function readGoToCall(value: unknown): GoToCall {
	const v = isObject(value) ? value : {};
	const direction = v.direction === 'outbound' || v.direction === 'internal' ? v.direction : 'inbound';
	return {
		id: typeof v.id === 'string' ? v.id : '',
		direction,
		outcome: typeof v.outcome === 'string' ? v.outcome : '',
		at: typeof v.at === 'string' ? v.at : null,
		durationSeconds: numberIn(v.durationSeconds),
		talkSeconds: numberIn(v.talkSeconds),
		staff: Array.isArray(v.staff) ? v.staff.filter((s): s is string => typeof s === 'string') : [],
		number: typeof v.number === 'string' ? v.number : null,
		contact: v.contact === true
	};
}

const INBOUND: Record<string, string> = {
	NORMAL: 'Answered',
	MISSED: 'Missed: nobody answered',
	VOICEMAIL: 'Missed: went to voicemail',
	LEFT_DIAL_PLAN: 'Missed: hung up in the phone menu',
	LEFT_ON_HOLD: 'Missed: hung up on hold'
};
const OUTBOUND: Record<string, string> = { NORMAL: 'Connected', MISSED: 'No answer', VOICEMAIL: 'Voicemail' };

export function goToOutcomeText(call: Pick<GoToCall, 'direction' | 'outcome'>): string {
	const known = (call.direction === 'inbound' ? INBOUND : OUTBOUND)[call.outcome];
	if (known) return known;
	return call.outcome ? call.outcome.toLowerCase().replaceAll('_', ' ') : 'Unknown';
}

const length = (seconds: number) => {
	const s = Math.round(seconds);
	return s < 60 ? `${s}s` : `${Math.floor(s / 60)}m ${String(s % 60).padStart(2, '0')}s`;
};

/** "In · Ann, Bo · talked 2m 05s" */
export function goToLine(call: GoToCall): string {
	const staff = call.staff.join(', ');
	const who = call.direction === 'inbound' ? `In · ${staff || 'nobody'}` : call.direction === 'outbound' ? `Out · ${staff || 'GoTo'}` : staff;
	if (call.talkSeconds !== null) return `${who} · talked ${length(call.talkSeconds)}`;
	return call.durationSeconds !== null ? `${who} · ${length(call.durationSeconds)}` : who;
}
