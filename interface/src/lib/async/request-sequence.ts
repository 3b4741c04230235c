// Latest answer wins: every preview or late answer is accepted only while no
// later request of the same kind has begun.

export class RequestSequence {
	private latest = 0;

	/** Starts a request; its token stays current until the next `begin`. */
	begin(): number {
		this.latest += 1;
		return this.latest;
	}

	/** The token of the request begun last. */
	get current(): number {
		return this.latest;
	}

	/** Makes every begun request stale without starting another (a closed reader). */
	invalidate(): void {
		this.latest += 1;
	}

	isCurrent(token: number): boolean {
		return token === this.latest;
	}
}
