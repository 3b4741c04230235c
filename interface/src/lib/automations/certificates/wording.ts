// The words of the certificate runs tab.

export const PACKET_STATES: Record<string, string> = { pending: 'not pulled yet', complete: 'complete', partial: 'partial', failed: 'could not be pulled' };
export const HANDOFF_STATES: Record<string, string> = {
	pending: 'not sent yet',
	sent: 'sent to the broker',
	failed: 'send failed',
	not_configured: 'waiting for setup',
	waiting_packet: 'waiting for the packet'
};
export const STEP_SUFFIXES: Record<string, string> = { done: ', done', current: ', now', stopped: ', stopped here', todo: '' };

export const plural = (n: number, one: string, many = `${one}s`) => `${n} ${n === 1 ? one : many}`;

export const NO_RUNS_AT_ALL = 'No runs yet. Start one above, or wait for a job to reach Install Complete.';
export const NOTHING_HERE = 'Nothing here right now.';
export const noMatch = (q: string) => `No run matches “${q}” here.`;

/** "Start", or with a single kind "Start a <kind>" (an "an" before a vowel sound's letter). */
export function startLabel(kinds: readonly { title: string }[]): string {
	if (kinds.length !== 1) return 'Start';
	const kind = kinds[0].title.toLowerCase();
	return `Start ${/^[aeiou]/.test(kind) ? 'an' : 'a'} ${kind}`;
}
