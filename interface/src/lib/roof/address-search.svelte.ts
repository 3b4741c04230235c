// The start screen's address box: suggestions 250 ms after the last key from
// three characters, only the latest search counting, one session token per
// address entry (a new one once a suggestion is chosen).

import { RequestSequence } from '$lib/async/request-sequence';
import { placesAutocomplete } from './client';
import { newSessionToken } from './house-query';

export interface Prediction {
	placeId: string;
	main: string;
	secondary: string;
}

const SEARCH_DELAY_MS = 250;
const MOST_SUGGESTIONS = 6;
export const MIN_SEARCH_CHARACTERS = 3;

function readPredictions(body: unknown): Prediction[] | null {
	const list = (body as { predictions?: unknown } | null)?.predictions;
	if (!Array.isArray(list)) return null;
	return list.flatMap((p) =>
		p && typeof p.placeId === 'string' && typeof p.main === 'string'
			? [{ placeId: p.placeId, main: p.main, secondary: typeof p.secondary === 'string' ? p.secondary : '' }]
			: []
	);
}

export class AddressSearch {
	text = $state('');
	suggestions = $state.raw<Prediction[]>([]);
	open = $state(false);
	active = $state(-1);
	error = $state('');
	session = newSessionToken();
	private timer: ReturnType<typeof setTimeout> | undefined;
	private readonly sequence = new RequestSequence();

	typed(text: string): void {
		this.text = text;
		clearTimeout(this.timer);
		if (text.trim().length < MIN_SEARCH_CHARACTERS) {
			this.sequence.begin();
			this.close();
			return;
		}
		this.timer = setTimeout(() => this.search(text.trim()), SEARCH_DELAY_MS);
	}

	private async search(q: string): Promise<void> {
		const token = this.sequence.begin();
		const reply = await placesAutocomplete(q, this.session);
		if (!this.sequence.isCurrent(token)) return;
		const predictions = reply.ok ? readPredictions(reply.body) : null;
		if (!predictions) {
			this.error = `${reply.error || 'Address search is unavailable'}. Type the full address and press Analyse.`;
			this.close();
			return;
		}
		this.error = '';
		this.suggestions = predictions.slice(0, MOST_SUGGESTIONS);
		this.open = this.suggestions.length > 0;
		this.active = -1;
	}

	/** Arrow keys move through the suggestions, wrapping. */
	step(by: 1 | -1): void {
		if (!this.open || !this.suggestions.length) return;
		const n = this.suggestions.length;
		this.active = this.active < 0 ? (by > 0 ? 0 : n - 1) : (this.active + by + n) % n;
	}

	close(): void {
		this.open = false;
		this.active = -1;
	}

	/** Takes a suggestion: the box shows it, and the next entry gets a new token. Gives the locate query. */
	choose(prediction: Prediction): [string, string][] {
		const address = [prediction.main, prediction.secondary].filter(Boolean).join(', ');
		const session = this.session;
		this.text = address;
		this.session = newSessionToken();
		this.sequence.begin();
		clearTimeout(this.timer);
		this.close();
		return [
			['placeId', prediction.placeId],
			['address', address],
			['session', session]
		];
	}

	dispose(): void {
		clearTimeout(this.timer);
		this.sequence.begin();
	}
}
