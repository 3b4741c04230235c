// The sheet keypad's rules: which typed text it edits in each sheet mode, what
// that text reads, a key pressed into the texts the selection holds, and
// those texts carried into another unit.

import { pressKey, type KeypadKey } from './lengths';
import type { Selection, SheetMode } from './sheet-rules';

export type KeypadTarget = 'wall' | 'wallLength' | 'ceiling' | 'detail' | 'unit' | 'run';

/** The texts the keypad edits that the selection does not hold. */
export interface KeypadTexts {
	/** The length of the next wall. */
	keypad: string;
	ceilingText: string;
	/** The wall-detail form of the present tool. */
	detailForm: Record<string, string>;
}

/** Which text the keypad edits, if any; `roomOpen` is a current room not yet closed. */
export function keypadTarget(editable: boolean, mode: SheetMode, roomOpen: boolean, selection: Selection): KeypadTarget | null {
	if (!editable) return null;
	if (mode === 'wall' && roomOpen) return 'wall';
	if (mode === 'wallEdit') return 'wallLength';
	if (mode === 'ceiling') return 'ceiling';
	if (mode === 'detail' && selection.kind === 'wall' && selection.typing) return 'detail';
	if (mode === 'fixture' && selection.kind === 'fixture' && selection.entry) return 'unit';
	if (mode === 'run' && selection.kind === 'wall' && selection.run?.typing) return 'run';
	return null;
}

export function keypadText(target: KeypadTarget | null, selection: Selection, texts: KeypadTexts): string {
	switch (target) {
		case 'wall':
			return texts.keypad;
		case 'wallLength':
			return selection.kind === 'wall' ? selection.lengthText : '';
		case 'ceiling':
			return texts.ceilingText;
		case 'detail':
			return selection.kind === 'wall' ? (texts.detailForm[selection.detailField] ?? '') : '';
		case 'unit':
			return selection.kind === 'fixture' ? (selection.entry?.text ?? '') : '';
		case 'run':
			if (selection.kind !== 'wall' || !selection.run) return '';
			return selection.run.figure === 'length' ? selection.run.lengthText : selection.run.unitWidthText;
		default:
			return '';
	}
}

/** The selection after a key, for the targets whose text it holds; others leave it as it is. */
export function pressIntoSelection(target: KeypadTarget | null, selection: Selection, key: KeypadKey): Selection {
	if (target === 'wallLength' && selection.kind === 'wall') return { ...selection, lengthText: pressKey(selection.lengthText, key) };
	if (target === 'unit' && selection.kind === 'fixture' && selection.entry)
		return { ...selection, entry: { ...selection.entry, text: pressKey(selection.entry.text, key) } };
	if (target === 'run' && selection.kind === 'wall' && selection.run) {
		const run = selection.run;
		return {
			...selection,
			run: run.figure === 'length' ? { ...run, lengthText: pressKey(run.lengthText, key) } : { ...run, unitWidthText: pressKey(run.unitWidthText, key) }
		};
	}
	return selection;
}

/** The selection with every length being typed in it passed through `carry`. */
export function carrySelection(selection: Selection, carry: (text: string) => string): Selection {
	if (selection.kind === 'wall')
		return {
			...selection,
			lengthText: carry(selection.lengthText),
			run: selection.run && { ...selection.run, lengthText: carry(selection.run.lengthText), unitWidthText: carry(selection.run.unitWidthText) }
		};
	if (selection.kind === 'fixture' && selection.entry) return { ...selection, entry: { ...selection.entry, text: carry(selection.entry.text) } };
	return selection;
}
