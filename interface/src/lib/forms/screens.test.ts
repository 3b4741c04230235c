import { describe, expect, it } from 'vitest';
import { FormsError } from './client';
import { TOO_NEW_MESSAGE } from './engine';
import { openFailure } from './screens';

describe('why a form did not open', () => {
	const words = { unavailable: 'Not there.', offline: 'No signal.' };
	it.each([
		['not on the website', new FormsError('unavailable', 'Gone'), 'Not there.'],
		['made for a newer app', new FormsError('unavailable', TOO_NEW_MESSAGE), TOO_NEW_MESSAGE],
		['no signal', new FormsError('offline', 'fetch failed'), 'No signal.'],
		["the website's own reason", new FormsError('server', 'The website is down for maintenance.'), 'The website is down for maintenance.']
	])('%s', (_, error, expected) => {
		expect(openFailure(error, words)).toBe(expected);
	});
});
