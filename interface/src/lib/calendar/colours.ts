// A card's colours from its kind: the text that reads best on it, a darker
// edge, and in dark mode a background deepened until light text reads on it.

import { contrast, mix } from '$lib/ui/contrast';

export interface CardColours {
	background: string;
	text: string;
	edge: string;
}

const INK = '#111827';
const WHITE = '#ffffff';
const NIGHT = '#1a1a1a';
const NIGHT_TEXT = '#f3f4f6';
/** The contrast light text needs on a dark-mode card. */
const NIGHT_RATIO = 5;

const cache = new Map<string, CardColours>();

export function cardColours(colour: string, dark: boolean): CardColours {
	const key = `${colour}|${dark}`;
	const known = cache.get(key);
	if (known) return known;
	let found: CardColours;
	if (!dark) {
		found = {
			background: colour,
			text: contrast(INK, colour) >= contrast(WHITE, colour) ? INK : WHITE,
			edge: mix(colour, INK, 0.22)
		};
	} else {
		// 55% to 90% in steps of 5, stopping at the first that reads.
		let background = mix(colour, NIGHT, 0.55);
		for (let step = 12; step < 19 && contrast(background, NIGHT_TEXT) < NIGHT_RATIO; step++) background = mix(colour, NIGHT, step / 20);
		found = { background, text: NIGHT_TEXT, edge: mix(colour, NIGHT, 0.25) };
	}
	cache.set(key, found);
	return found;
}
