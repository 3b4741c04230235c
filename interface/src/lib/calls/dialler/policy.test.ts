import { describe, expect, it } from 'vitest';
import { checkPolicy, policyForm, readPolicy, type PolicyForm } from './policy';

const answer = {
	hours: 'Mon–Fri 09:00–18:00',
	policy: {
		days: [5, 1, 2, 3, 4],
		startMinute: 540,
		endMinute: 1080,
		retryGapHours: 4,
		attemptCap: 6,
		maxLeadAgeMonths: 6,
		ringSeconds: 25,
		recordCalls: 'yes',
		missedCallText: true,
		missedCallTextBody: 'Hi {firstName}'
	}
};

describe('calling policy', () => {
	it('reads the answer and refuses one without a policy', () => {
		const p = readPolicy(answer);
		expect(p).toMatchObject({ hours: 'Mon–Fri 09:00–18:00', recordCalls: false, missedCallText: true, attemptCap: 6 });
		expect(readPolicy({ hours: 'x' })).toBeNull();
		expect(policyForm(p!)).toMatchObject({ days: [1, 2, 3, 4, 5], start: '09:00', end: '18:00' });
	});

	const form = (): PolicyForm => policyForm(readPolicy(answer)!);

	it.each([
		['no day', { days: [] }, 'Pick at least one day'],
		['a day out of range only', { days: [7] }, 'Pick at least one day'],
		['a start that is no time', { start: '9am' }, 'Enter the hours as times, like 09:00'],
		['an end past midnight', { end: '24:30' }, 'Enter the hours as times, like 09:00'],
		['Until 09:00, From 17:00', { start: '17:00', end: '09:00' }, 'Calling must end after it starts'],
		['a retry gap of 0', { retryGapHours: 0 }, 'The retry gap is 1 to 336 hours'],
		['a retry gap of 337', { retryGapHours: 337 }, 'The retry gap is 1 to 336 hours'],
		['an attempt cap of 11', { attemptCap: 11 }, 'The attempt cap is 1 to 10 calls'],
		['an attempt cap of 2.5', { attemptCap: 2.5 }, 'The attempt cap is 1 to 10 calls'],
		['an empty lead age', { maxLeadAgeMonths: '' }, 'Lead age is 1 to 24 months'],
		['a ring of 14 seconds', { ringSeconds: 14 }, 'A call rings for 15 to 60 seconds'],
		['a blank text with texting off', { missedCallText: false, missedCallTextBody: '   ' }, 'The missed-call text is 1 to 320 characters'],
		['a text of 321', { missedCallTextBody: 'x'.repeat(321) }, 'The missed-call text is 1 to 320 characters']
	])('refuses %s', (_, change, problem) => {
		expect(checkPolicy({ ...form(), ...change })).toEqual({ problem });
	});

	it('accepts 09:00 to 24:00, sorting the days and trimming the text', () => {
		expect(checkPolicy({ ...form(), days: [6, 1, 1, 0], end: '24:00', attemptCap: '5', missedCallTextBody: '  Hi  ' })).toEqual({
			policy: {
				days: [0, 1, 6],
				startMinute: 540,
				endMinute: 1440,
				retryGapHours: 4,
				attemptCap: 5,
				maxLeadAgeMonths: 6,
				ringSeconds: 25,
				recordCalls: false,
				missedCallText: true,
				missedCallTextBody: 'Hi'
			}
		});
	});
});
