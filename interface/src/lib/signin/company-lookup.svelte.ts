// Finding the user's company from his e-mail address, shared by the sign-in,
// password reset and code pages; each page gives its own texts.

import { reasonText } from '$lib/native';
import { directoryLookup, type CompanyRecord } from '$lib/session';

export interface LookupTexts {
	/** Shown when no company knows the address. */
	none: string;
}

export class CompanyLookup {
	matches = $state<CompanyRecord[] | null>(null);
	/** Why the lookup failed; an address nobody knows is not a failure. */
	error = $state<string | null>(null);
	chosen = $state<CompanyRecord | null>(null);
	busy = $state(false);
	#running: Promise<void> | null = null;

	constructor(
		private readonly texts: LookupTexts,
		private readonly onChoose: (company: CompanyRecord) => void = () => {}
	) {}

	/** Looks the address up unless it is blank or a lookup runs already. */
	run(email: string): Promise<void> {
		const address = email.trim();
		if (!address || this.#running) return this.#running ?? Promise.resolve();
		this.clear();
		this.busy = true;
		this.#running = directoryLookup(address)
			.then((found) => {
				this.matches = found;
				if (found.length === 1) this.choose(found[0]);
			})
			.catch((error) => {
				this.error = reasonText(error);
			})
			.finally(() => {
				this.busy = false;
				this.#running = null;
			});
		return this.#running;
	}

	/** The running lookup, or a new one for the address. */
	settle(email: string): Promise<void> {
		return this.#running ?? this.run(email);
	}

	choose(company: CompanyRecord): void {
		this.chosen = company;
		this.onChoose(company);
	}

	clear(): void {
		this.matches = null;
		this.error = null;
		this.chosen = null;
	}

	get several(): boolean {
		return (this.matches?.length ?? 0) > 1;
	}

	get nothing(): boolean {
		return this.matches?.length === 0;
	}

	/** The line under the address: the failure, or that no company knows it. */
	get notice(): string | null {
		return this.error ?? (this.nothing ? this.texts.none : null);
	}
}
