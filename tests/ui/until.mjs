// Waiting in a window test on something outside the page (a window on the
// desktop, a fake service's log): asked again every 100 ms until it holds.

/** Resolves with `check()`'s first true value; rejects once `limitMs` has passed. */
export async function until(check, what, limitMs = 60_000) {
	const end = Date.now() + limitMs;
	for (;;) {
		const value = await check();
		if (value) return value;
		if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
		await new Promise((resolve) => setTimeout(resolve, 100));
	}
}
