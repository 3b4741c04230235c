import { describe, expect, it } from 'vitest';
import { carrySelection, keypadTarget, keypadText, pressIntoSelection, type KeypadTexts } from './keypad';
import { NO_SELECTION, type RunSetup, type Selection, type SheetMode } from './sheet-rules';

const run = (change: Partial<RunSetup> = {}): RunSetup => ({
	id: 'r1',
	kind: 'baseunit',
	lengthText: '3.2',
	unitWidthText: '0.6',
	fromEnd: false,
	figure: 'length',
	typing: true,
	previewCount: null,
	...change
});
const wall = (change: Partial<Extract<Selection, { kind: 'wall' }>> = {}): Selection => ({
	kind: 'wall',
	roomId: 'k',
	wallIdx: 1,
	lengthText: '4.1',
	detailField: 'width',
	typing: true,
	run: null,
	...change
});
const fixture = (text: string | null): Selection => ({
	kind: 'fixture',
	roomId: 'k',
	fixtureId: 'f1',
	nextFigure: 'width',
	entry: text === null ? null : { field: 'width', text },
	nameText: 'Sink'
});
const texts: KeypadTexts = { keypad: '2.5', ceilingText: '2.4', detailForm: { width: '0.826', sill: '0' } };

describe('the keypad', () => {
	it.each([
		// editable, mode, room open, selection, target, text shown
		[true, 'wall', true, NO_SELECTION, 'wall', '2.5'],
		[true, 'wall', false, NO_SELECTION, null, ''],
		[false, 'wallEdit', true, wall(), null, ''],
		[true, 'wallEdit', false, wall(), 'wallLength', '4.1'],
		[true, 'ceiling', false, NO_SELECTION, 'ceiling', '2.4'],
		[true, 'detail', false, wall({ detailField: 'sill' }), 'detail', '0'],
		[true, 'detail', false, wall({ typing: false }), null, ''],
		[true, 'fixture', false, fixture('1.2'), 'unit', '1.2'],
		[true, 'fixture', false, fixture(null), null, ''],
		[true, 'run', false, wall({ run: run() }), 'run', '3.2'],
		[true, 'run', false, wall({ run: run({ figure: 'unit' }) }), 'run', '0.6'],
		[true, 'run', false, wall({ run: run({ typing: false }) }), null, ''],
		[true, 'library', true, wall(), null, '']
	] as [boolean, SheetMode, boolean, Selection, string | null, string][])(
		'editable %s, %s mode, room open %s',
		(editable, mode, roomOpen, selection, target, text) => {
			const found = keypadTarget(editable, mode, roomOpen, selection);
			expect(found).toBe(target);
			expect(keypadText(found, selection, texts)).toBe(text);
		}
	);

	it.each([
		['wallLength', wall(), { lengthText: '4.17' }],
		['run', wall({ run: run() }), { run: run({ lengthText: '3.27' }) }],
		['run', wall({ run: run({ figure: 'unit' }) }), { run: run({ figure: 'unit', unitWidthText: '0.67' }) }]
	] as const)('types into the %s text the selection holds', (target, selection, change) => {
		expect(pressIntoSelection(target, selection, '7')).toEqual({ ...selection, ...change });
	});

	it('types into a unit figure, and leaves the texts it does not hold alone', () => {
		expect(pressIntoSelection('unit', fixture('1.2'), '5')).toEqual(fixture('1.25'));
		for (const target of ['wall', 'ceiling', 'detail', null] as const) expect(pressIntoSelection(target, wall(), '5')).toEqual(wall());
	});
});

describe('a change of unit', () => {
	const mark = (text: string) => `<${text}>`;

	it.each([
		['a wall with a run', wall({ run: run() }), wall({ lengthText: '<4.1>', run: run({ lengthText: '<3.2>', unitWidthText: '<0.6>' }) })],
		['a wall alone', wall(), wall({ lengthText: '<4.1>' })],
		['a unit being typed', fixture('1.2'), fixture('<1.2>')],
		['a unit not being typed', fixture(null), fixture(null)],
		['nothing', NO_SELECTION, NO_SELECTION]
	] as const)('carries every length of %s', (_, selection, carried) => {
		expect(carrySelection(selection, mark)).toEqual(carried);
	});
});
