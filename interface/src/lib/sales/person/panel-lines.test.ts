import { describe, expect, it } from 'vitest';
import { readPerson } from '$lib/sales-data/records';
import { archiveLine, intentLabel, rowActions, type PanelShowing } from './panel-lines';
import { panelState } from './panel-state';
import { ROW_ACTIONS } from './row-fit';

const now = Date.parse('2026-12-15T12:00:00.000Z');
const viewer = { uid: 'me', role: 'sales' };
const person = (fields: Record<string, unknown> = {}) =>
	readPerson({ personKey: 'm:1', leadId: 'L1', name: 'Jo Bloggs', phone: '07700900123', sales: { stage: 'new' }, view: {}, canAct: true, ...fields });
const ann = { uid: 'ann', name: 'Ann' };
const showing = (change: Partial<PanelShowing> = {}): PanelShowing => ({
	tab: 'chat',
	channel: 'note',
	panel: null,
	videoOpen: false,
	callFree: true,
	...change
});

/** The row's disabled buttons, in row order. */
function disabled(fields: Record<string, unknown>, shown = showing()) {
	const p = person(fields);
	const row = rowActions(panelState(p, viewer, now), p, shown);
	return ROW_ACTIONS.filter((id) => row[id].disabled);
}

describe('the row buttons', () => {
	it.each([
		['own person', {}, showing(), []],
		['no phone', { phone: '' }, showing(), ['call']],
		['a call under way', {}, showing({ callFree: false }), ['call']],
		['no lead', { leadId: null }, showing(), ['video']],
		['locked by another owner', { owner: ann, canAct: false }, showing(), ['call', 'sms', 'whatsapp', 'email', 'report', 'video', 'quote', 'docs']],
		['locked, but may message', { owner: ann, canAct: false, canMessage: true }, showing(), ['video', 'quote', 'docs']],
		[
			'locked, surveying it',
			{ owner: ann, canAct: false, canMessage: false, youAreSurveyor: true },
			showing(),
			['call', 'sms', 'whatsapp', 'email', 'video', 'quote', 'docs']
		]
	] as const)('%s: %j off', (_, fields, shown, off) => {
		expect(disabled(fields, shown)).toEqual(off);
	});

	it('are all off until the person is in', () => {
		const row = rowActions(null, null, showing());
		expect(ROW_ACTIONS.every((id) => row[id].disabled && !row[id].pressed)).toBe(true);
	});

	it.each([
		[showing({ channel: 'sms' }), ['sms']],
		[showing({ tab: 'details', channel: 'sms' }), []],
		[showing({ panel: 'report', videoOpen: true }), ['report', 'video', 'note']],
		[showing({ panel: 'docs' }), ['docs', 'note']]
	] as const)('press what is open: %j', (shown, pressed) => {
		const p = person();
		const row = rowActions(panelState(p, viewer, now), p, shown);
		expect(ROW_ACTIONS.filter((id) => row[id].pressed)).toEqual(pressed);
	});
});

describe('the intent pill', () => {
	it.each([
		[{ intent: 'hot' }, 'Hot'],
		[{ intent: 'cold', intentReason: 'Moving house' }, 'Cold: Moving house'],
		[{ intent: 'hot', intentReason: 'Hot lead, asked twice' }, 'Hot lead, asked twice'],
		[{ intent: 'odd' }, '']
	])('%j reads %s', (view, label) => {
		expect(intentLabel(person({ view }))).toBe(label);
	});
});

describe('the archive line', () => {
	const archive = (change: Record<string, unknown>) => ({ leadId: 'L1', self: true, at: '2026-11-03T10:00:00.000Z', by: null, reason: '', ...change });

	it.each([
		[null, ''],
		[archive({}), 'Archived on 3 Nov 2026.'],
		[archive({ by: 'Ann', reason: 'Not interested' }), 'Archived on 3 Nov 2026 by Ann: Not interested.'],
		[archive({ self: false, at: 'not a date' }), 'An earlier enquiry from them was archived.']
	])('%j reads %s', (a, line) => {
		expect(archiveLine(person({ archive: a }))).toBe(line);
	});
});
