// One run at a time per key: work that must not overlap with itself (an
// outbox must never upload the same photo twice). A run asked for while one
// is going waits for it and then runs once more; further asks share that
// queued run.

export function singleFlight<T>(work: (key: string) => Promise<T>): (key: string) => Promise<T> {
	const running = new Map<string, Promise<T>>();
	const queued = new Map<string, Promise<T>>();

	function start(key: string): Promise<T> {
		const run: Promise<T> = Promise.resolve()
			.then(() => work(key))
			.finally(() => {
				if (running.get(key) === run) running.delete(key);
			});
		running.set(key, run);
		return run;
	}

	return (key) => {
		const current = running.get(key);
		if (!current) return start(key);
		const waiting = queued.get(key);
		if (waiting) return waiting;
		const next = current
			.catch(() => undefined)
			.then(() => {
				queued.delete(key);
				return start(key);
			});
		queued.set(key, next);
		return next;
	};
}
