// The dialler's words: what the network said of a call, what the rep wrote
// it up as (with the key that picks each), where a session stands and why
// it ended.

export const CALL_OUTCOMES = {
	answered: 'Answered',
	no_answer: 'No answer',
	busy: 'Busy',
	failed: 'Failed',
	voicemail: 'Voicemail',
	cancelled: 'Cancelled'
} as const;
export type CallOutcome = keyof typeof CALL_OUTCOMES;
export const callOutcomeLabel = (outcome: string | null | undefined) => (outcome && CALL_OUTCOMES[outcome as CallOutcome]) || '';

export const DISPOSITIONS = [
	{ key: '1', disposition: 'contacted', label: 'Spoke to them' },
	{ key: '2', disposition: 'qualified', label: 'Qualified' },
	{ key: '3', disposition: 'virtual_appointment', label: 'Virtual appointment booked' },
	{ key: '4', disposition: 'home_appointment', label: 'Home appointment booked' },
	{ key: '5', disposition: 'call_back', label: 'Call back' },
	{ key: '6', disposition: 'not_interested', label: 'Not interested' },
	{ key: '7', disposition: 'wrong_number', label: 'Wrong number' },
	{ key: '8', disposition: 'do_not_call', label: 'Do not call' },
	{ key: '9', disposition: 'voicemail', label: 'Left a voicemail' },
	{ key: '0', disposition: 'no_answer', label: 'No answer' }
] as const;
export type Disposition = (typeof DISPOSITIONS)[number]['disposition'];
export const dispositionForKey = (key: string): Disposition | null => DISPOSITIONS.find((d) => d.key === key)?.disposition ?? null;
export const dispositionLabel = (disposition: string | null | undefined) => DISPOSITIONS.find((d) => d.disposition === disposition)?.label ?? '';

export const SESSION_STATUSES = {
	ringing: 'Ringing your phone',
	ready: 'On the line',
	dialling: 'Dialling',
	on_call: 'On a call',
	wrap_up: 'Write up the call',
	ended: 'Session ended'
} as const;
export type SessionStatus = keyof typeof SESSION_STATUSES;
export const isSessionStatus = (value: unknown): value is SessionStatus => typeof value === 'string' && Object.hasOwn(SESSION_STATUSES, value);
export const inCall = (status: SessionStatus) => status === 'dialling' || status === 'on_call';

const ENDED_REASONS: Record<string, string> = {
	ended_by_salesperson: 'You ended the session.',
	line_hung_up: 'Your phone hung up.',
	not_answered: 'Your phone was not answered.',
	no_key_pressed: 'Your phone was answered but no key was pressed.',
	app_quiet: 'The app stopped responding, so the session ended.',
	outside_hours: 'Calling hours are over.',
	ring_failed: 'Your phone could not be rung.',
	replaced: 'A new session replaced this one.'
};

/** Why a session ended, in words; empty when it gave no reason. */
export function endedReasonText(reason: string | null | undefined): string {
	if (!reason) return '';
	return ENDED_REASONS[reason] ?? `Ended: ${reason.replaceAll('_', ' ')}.`;
}
