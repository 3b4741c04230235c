// At most one run in flight and at most one queued: a caller arriving while a
// run is in flight gets the queued run, which starts once the in-flight one
// settles (its outcome ignored) and is shared by every caller that waited.

export function coalesced<T>(run: () => Promise<T>): () => Promise<T> {
	let inFlight: Promise<T> | null = null;
	let queued: Promise<T> | null = null;

	const start = (): Promise<T> => {
		const current = run();
		inFlight = current;
		const clear = () => {
			if (inFlight === current) inFlight = null;
		};
		current.then(clear, clear);
		return current;
	};

	return () => {
		if (!inFlight) return start();
		if (!queued) {
			const settled = inFlight.then(
				() => undefined,
				() => undefined
			);
			queued = settled.then(() => {
				queued = null;
				return start();
			});
		}
		return queued;
	};
}
