// Starting a calling session for a list of people: those without a phone
// drop, the first 200 are called, and sample data calls through the in-app
// phone's pretend calls instead of the dialler.

import type { CallingSession } from '$lib/sales-data/api/types';

export const CALL_LIST_MAX = 200;
export const NOBODY_TO_CALL = 'Nobody here has a number to call';

export interface CallRow {
	personKey: string;
	leadId: string;
	name: string;
	phone: string;
}

export interface CallingDeps {
	live: boolean;
	start: (leadIds: string[], autoNext: boolean) => Promise<CallingSession>;
	/** The dialler session store: readied before a live start, reset when it fails, then started with its message. */
	session: { prepare(): void; reset(): void; start(sessionId: string, message: string): void };
	sampleCalls: (targets: { personKey: string; name: string; number: string }[]) => void;
}

export interface CallingStarted {
	started: number;
	message: string;
}

const people = (n: number) => (n === 1 ? 'person.' : 'people.');

export async function startCallingList(rows: readonly CallRow[], deps: CallingDeps): Promise<CallingStarted> {
	const withPhone = rows.filter((r) => r.phone.trim());
	if (!withPhone.length) return { started: 0, message: NOBODY_TO_CALL };
	const chosen = withPhone.slice(0, CALL_LIST_MAX);
	if (deps.live) deps.session.prepare();
	let answer: CallingSession;
	try {
		answer = await deps.start(
			chosen.map((r) => r.leadId),
			true
		);
	} catch (error) {
		if (deps.live) deps.session.reset();
		throw error;
	}
	if (answer.simulated) {
		deps.sampleCalls(chosen.map((r) => ({ personKey: r.personKey, name: r.name, number: r.phone })));
		return { started: answer.queued, message: `Calling ${answer.queued} (sample data: nothing rings)` };
	}
	deps.session.start(
		answer.sessionId,
		`Ringing ${answer.ringing || 'your phone'}. Answer it and press any key to start calling ${answer.queued} ${people(answer.queued)}`
	);
	const cut = withPhone.length > CALL_LIST_MAX ? ` (the first ${CALL_LIST_MAX} of ${withPhone.length})` : '';
	return { started: answer.queued, message: `Calling ${answer.queued}${cut}: answer your phone to start` };
}
