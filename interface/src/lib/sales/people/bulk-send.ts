// One template sent to many people, 25 at a time. Each batch carries the
// draft's key and its number, so pressing the button again after a failure
// resends the failed batch under the same key and the website sends nothing twice.

import type { PersonRow } from '$lib/sales-data/records';
import { canEmail, canText } from '$lib/sales-data/wording/phones';

export const BULK_BATCH = 25;
export type BulkChannel = 'sms' | 'email';

export const reachable = (row: PersonRow, channel: BulkChannel) =>
	channel === 'sms' ? canText(row.phone, !!row.sales.contactStop) : canEmail(row.email, !!row.sales.contactStop);

const people = (n: number) => (n === 1 ? 'person' : 'people');

export function audienceText(eligible: number, left: number, channel: BulkChannel): string {
	const out = !left ? '' : channel === 'sms' ? ` (${left} without a UK mobile they let us text left out)` : ` (${left} without an email address left out)`;
	return `Goes to ${eligible} ${people(eligible)}${out}.`;
}

export interface BulkRun {
	draftKey: string;
	keys: string[];
	/** Batches answered so far. */
	done: number;
	sent: number;
	skipped: number;
}

export const newRun = (draftKey: string, keys: readonly string[]): BulkRun => ({ draftKey, keys: [...keys], done: 0, sent: 0, skipped: 0 });

export const batchCount = (run: BulkRun) => Math.ceil(run.keys.length / BULK_BATCH);
export const batchKey = (run: BulkRun, n: number) => `${run.draftKey}:${n}`;
/** How many people the answered batches covered. */
export const peopleDone = (run: BulkRun) => Math.min(run.keys.length, run.done * BULK_BATCH);

export type SendBatch = (personKeys: string[], idempotencyKey: string) => Promise<{ sent: number; skipped: number }>;

/** Sends the batches not yet answered, in order, stopping at the first failure; `step` sees each answered batch. */
export async function sendRest(run: BulkRun, send: SendBatch, step: (run: BulkRun) => void = () => {}): Promise<{ run: BulkRun; error: unknown }> {
	let now = run;
	while (now.done < batchCount(now)) {
		const keys = now.keys.slice(now.done * BULK_BATCH, (now.done + 1) * BULK_BATCH);
		try {
			const answer = await send(keys, batchKey(now, now.done));
			now = { ...now, done: now.done + 1, sent: now.sent + answer.sent, skipped: now.skipped + answer.skipped };
			step(now);
		} catch (error) {
			return { run: now, error };
		}
	}
	return { run: now, error: null };
}

export function buttonText(run: BulkRun, sending: boolean): string {
	const n = run.keys.length;
	if (sending) return n > BULK_BATCH ? `Sending… ${peopleDone(run)} of ${n}` : 'Sending…';
	return run.done > 0 ? `Send to the other ${n - peopleDone(run)}` : `Send to ${n}`;
}

export const sentText = (run: BulkRun) => `Sent to ${run.sent}${run.skipped ? `; ${run.skipped} skipped` : ''}`;

export function stoppedText(run: BulkRun, error: string): string {
	if (run.done === 0) return error;
	return `Stopped after ${peopleDone(run)} of ${run.keys.length} (${run.sent} sent): ${error}. Send carries on with the rest.`;
}
