// Sending the quotes kept on this device, oldest first, each under its own
// local id as the idempotency key. No connection ends the round (the rest
// would fail the same way); a refusal keeps that quote waiting and is reported.

import { AutomationsError } from '$lib/automations/client';
import type { CreatedQuote } from './client';
import type { WaitingQuote } from './device';
import { reasonText } from '$lib/native';

export interface WaitingRound {
	sent: { waiting: WaitingQuote; created: CreatedQuote }[];
	refused: { waiting: WaitingQuote; reason: string }[];
	/** Whether the round stopped for want of a connection. */
	offline: boolean;
	/** What stays on the device. */
	left: WaitingQuote[];
}

export const isOffline = (error: unknown) => error instanceof AutomationsError && error.kind === 'offline';

export async function sendWaiting(
	list: WaitingQuote[],
	create: (personKey: string, input: WaitingQuote['input'], key: string) => Promise<CreatedQuote>,
	afterEach: (left: WaitingQuote[]) => void = () => {}
): Promise<WaitingRound> {
	const round: WaitingRound = { sent: [], refused: [], offline: false, left: [...list] };
	const oldestFirst = [...list].sort((a, b) => a.createdAt.localeCompare(b.createdAt));
	for (const waiting of oldestFirst) {
		try {
			const created = await create(waiting.person.key, waiting.input, waiting.localId);
			round.sent.push({ waiting, created });
			round.left = round.left.filter((w) => w.localId !== waiting.localId);
			afterEach(round.left);
		} catch (error) {
			if (isOffline(error)) {
				round.offline = true;
				break;
			}
			round.refused.push({ waiting, reason: reasonText(error) });
		}
	}
	return round;
}

/** "2 quotes written offline are now saved" */
export function sentText(count: number): string {
	return count === 1 ? '1 quote written offline is now saved' : `${count} quotes written offline are now saved`;
}
