import { describe, expect, it } from 'vitest';
import { ev } from '$lib/sales-data/testing/fixtures';
import { readCallSummary, summaryFooter } from './call-summary';

describe('a call summary', () => {
	it('keeps only what has words', () => {
		const summary = readCallSummary({
			callSummary: {
				text: ' They want a battery ',
				topics: [{ title: 'Battery', detail: '', decided: '10 kWh' }, { title: '', detail: '' }, 'junk'],
				actions: [
					{ who: 'Ann', what: 'Send the quote', when: 'Friday' },
					{ who: 'Jo', what: '' }
				],
				points: ['Home all day', 4, ''],
				questionsOpen: 'not a list',
				quality: 'ok'
			}
		});
		expect(summary).toEqual({
			text: 'They want a battery',
			nextStep: '',
			points: ['Home all day'],
			thin: false,
			topics: [{ title: 'Battery', detail: '', decided: '10 kWh' }],
			actions: [{ who: 'Ann', what: 'Send the quote', when: 'Friday' }],
			questionsOpen: []
		});
	});

	it.each([{}, { callSummary: null }, { callSummary: { text: '  ', points: ['x'] } }, { callSummary: 'text' }])('none in %j', (data) =>
		expect(readCallSummary(data)).toBeNull()
	);

	it.each([
		[
			'call.in',
			{ talkSec: 125, durationSec: 140, data: { line: 'Sales line' } },
			'ok',
			'They rang; Sales line answered · 2m 05s · written by AI from the recording'
		],
		['call.out', { talkSec: 0, durationSec: 45, data: {} }, 'ok', 'Morvel rang them · 45s · written by AI from the recording'],
		['call.out', { data: {} }, 'thin', 'Morvel rang them · written by AI from the recording · the recording was short or unclear']
	])('%s %j reads its footer', (type, fields, quality, footer) => {
		const e = ev(type, '2026-12-15T10:00:00.000Z', fields);
		const summary = readCallSummary({ callSummary: { text: 'x', quality } })!;
		expect(summaryFooter(e, summary, 'Morvel')).toBe(footer);
	});
});
