import { describe, expect, it } from 'vitest';
import { formAnswers } from './form-answers';

const one = (key: string, value: unknown) => formAnswers({ [key]: value })[0];

describe('formAnswers', () => {
	it.each([
		['annual_kwh', '4500', 'Yearly use (kWh)', 'enquiry', '4,500'],
		['postcode', 12345, 'Postcode', 'enquiry', '12345'],
		['phoneNumber', 7700900123, 'Phone number', 'enquiry', '7700900123'],
		['yearBuilt', 1995, 'Year built', 'enquiry', '1995'],
		['yearlyKwh', 3250.5, 'Yearly use (kWh)', 'enquiry', '3,251'],
		['sunshineHoursPerYear', 1450, 'Sunshine hours per year', 'estimate', '1,450'],
		['systemSize', 4.125, 'System size (kWp)', 'estimate', '4.13'],
		['roof_pitch', '35.55', 'Roof pitch (°)', 'estimate', '35.6'],
		['solarPanelsAzimuthDegrees', 180, 'Solar panels azimuth degrees', 'estimate', '180'],
		['homeowner', true, 'Owns the home', 'enquiry', 'Yes'],
		['quoteUrl', 'https://example.test/q/1', 'Quote url', 'more', 'https://example.test/q/1'],
		['brochureLink2', 'https://example.test/b', 'Brochure link 2', 'more', 'https://example.test/b'],
		['sessionRef', 'abcdefghijklmnopqrstuvwxyz', 'Session ref', 'more', 'abcdefghijklmnopqrstuvwxyz'],
		['campaign', 'abcdefghijklmnopqrstuvwxyz', 'Campaign', 'more', 'abcdefghijklmnopqrstuvwxyz'],
		['utm', { source: 'x' }, 'Utm', 'more', '{"source":"x"}'],
		['extras', ['battery', 2500], 'Extras', 'enquiry', 'battery, 2,500'],
		['lng', -1.5, 'Longitude', 'more', '-1.5']
	])('%s: %j', (key, value, label, section, text) => {
		expect(one(key, value)).toEqual({ key, label, section, value: text });
	});

	it('skips empty answers and reads anything that is not an object as none', () => {
		expect(formAnswers({ a: null, b: undefined, c: 'x' }).map((a) => a.key)).toEqual(['c']);
		for (const odd of [null, 'text', 3, ['a']]) expect(formAnswers(odd)).toEqual([]);
	});
});
