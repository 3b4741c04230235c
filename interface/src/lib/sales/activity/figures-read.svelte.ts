// One read of the activity figures as a screen holds it: the last answer, the
// failure, whether a read is under way; a late answer of an older read is dropped.

import { RequestSequence } from '$lib/async/request-sequence';
import { FiguresError } from './figures';

export class FiguresRead<T> {
	value = $state.raw<T | null>(null);
	failure = $state.raw<FiguresError | null>(null);
	loading = $state(false);
	readonly #sequence = new RequestSequence();
	readonly #read: () => Promise<T>;

	constructor(read: () => Promise<T>) {
		this.#read = read;
	}

	async load(): Promise<void> {
		const mine = this.#sequence.begin();
		this.loading = true;
		this.failure = null;
		try {
			const answer = await this.#read();
			if (this.#sequence.isCurrent(mine)) this.value = answer;
		} catch (e) {
			if (this.#sequence.isCurrent(mine)) this.failure = e instanceof FiguresError ? e : new FiguresError('server', '');
		} finally {
			if (this.#sequence.isCurrent(mine)) this.loading = false;
		}
	}
}
