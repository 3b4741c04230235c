import { describe, expect, it } from 'vitest';
import { acceptedFormats, tipsFor, UPLOAD_CATEGORIES } from './screen-categories';

describe('the upload screen’s categories', () => {
	it.each([
		['photos', 'Accepted formats: JPEG, PNG, HEIC'],
		['other', 'Accepted formats: PDF, JPEG, PNG, MSWORD']
	])('%s reads "%s"', (id, text) => {
		expect(acceptedFormats(UPLOAD_CATEGORIES.find((c) => c.id === id)!.accepted)).toBe(text);
	});

	it('gives a category without tips of its own the general ones', () => {
		expect(tipsFor('warranty')).toEqual(tipsFor('invoices'));
		expect(tipsFor('warranty')).not.toEqual(tipsFor('identity'));
	});
});
