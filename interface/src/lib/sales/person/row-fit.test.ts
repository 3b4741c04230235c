import { describe, expect, it } from 'vitest';
import { fitRow, measuredChanged } from './row-fit';

describe('fitRow', () => {
	it('keeps what fits at nominal widths and goes on past an action that does not', () => {
		expect(fitRow(300, {})).toEqual({
			shown: ['call', 'sms', 'report', 'note'],
			overflow: ['whatsapp', 'email', 'video', 'quote', 'docs']
		});
	});

	it('shows everything before the row is measured, and uses measured widths once known', () => {
		expect(fitRow(null, {}).overflow).toEqual([]);
		expect(fitRow(300, { call: 200 }).shown).toEqual(['sms', 'whatsapp', 'note']);
	});

	it('ignores sub-pixel changes of a measurement', () => {
		expect([measuredChanged(undefined, 40), measuredChanged(40, 40.4), measuredChanged(40, 40.5)]).toEqual([true, false, true]);
	});
});
