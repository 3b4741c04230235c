// The key a keyed write carries in its "Idempotency-Key" header, so the
// website does a write once however often a lost answer makes us send it.

export interface KeySources {
	randomUUID?: () => string;
	now: () => number;
	/** A whole number in [0, n). */
	randomBelow: (n: number) => number;
}

const deviceSources = (): KeySources => ({
	randomUUID: typeof crypto?.randomUUID === 'function' ? () => crypto.randomUUID() : undefined,
	now: Date.now,
	randomBelow: (n) => crypto.getRandomValues(new Uint32Array(1))[0] % n
});

/** A random UUID, or where the device has none, "k" + the time in base 36 + eight random base-36 characters. */
export function idempotencyKey(sources: KeySources = deviceSources()): string {
	if (sources.randomUUID) return sources.randomUUID();
	let tail = '';
	for (let i = 0; i < 8; i++) tail += sources.randomBelow(36).toString(36);
	return `k${sources.now().toString(36)}${tail}`;
}

export const IDEMPOTENCY_HEADER = 'Idempotency-Key';
