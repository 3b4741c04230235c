import { describe, expect, it } from 'vitest';
import { houseStop, layoutFailure, sendFailure } from './estimator.svelte';

describe('what stops measuring a house without a plot', () => {
	it.each([
		[false, 'semi', 1, 'Checking the plot…'],
		[true, null, 0, 'Pick the kind of house first: detached, semi-detached or terraced.'],
		[true, 'semi', 0, 'Draw the party wall: tap “Draw the party wall”, then each end of it.'],
		[true, 'semi', 2, 'Draw the party wall: tap “Draw the party wall”, then each end of it.'],
		[true, 'terraced', 0, 'Draw each wall it shares with a neighbour: two for a mid-terrace, one for an end of terrace.'],
		[true, 'semi', 1, null],
		[true, 'terraced', 2, null],
		[true, 'detached', 0, null]
	] as const)('plot settled %s, %s with %i walls', (settled, type, walls, stop) => {
		expect(houseStop(settled, type, walls)).toBe(stop);
	});
});

describe('a save or send that did not go through', () => {
	const reply = (status: number, error = '') => ({ status, ok: false, body: null, error });
	it.each([
		[reply(0, 'Failed to fetch'), 'save', 'It didn’t send: no answer from the website. Try again.'],
		[reply(502), 'save', 'It didn’t save (HTTP 502). Try again.'],
		[reply(500, 'Request failed: 500'), 'send', 'It didn’t send (HTTP 500). Try again.'],
		[reply(403, 'That lead belongs to another rep'), 'save', 'That lead belongs to another rep']
	] as const)('%o', (r, what, text) => {
		expect(sendFailure(r, what)).toBe(text);
	});
});

describe('a hand-placed layout that was not priced', () => {
	const reply = (status: number, error = '') => ({ status, ok: false, body: null, error });
	it.each([
		[reply(409, 'Token expired'), 'The roof measurement has expired. Go back and measure the roof again.'],
		[reply(0), 'The layout could not be priced. Try again.'],
		[reply(500, 'Request failed: 500'), 'The layout could not be priced. Try again.'],
		[reply(400, 'Place at least one panel'), 'Place at least one panel.']
	] as const)('%o', (r, text) => {
		expect(layoutFailure(r)).toBe(text);
	});
});
