// The gap an open ring leaves: its chip and the stage's advice on it.

import type { Misclose } from '../types';

export function gapChip(misclose: Misclose | null, closed: boolean): { text: string; band: 'green' | 'amber' | 'red' } | null {
	if (closed || !misclose || !(misclose.gap_mm > 0)) return null;
	const ratio = misclose.ratio_denominator ? ` · 1:${misclose.ratio_denominator}` : '';
	return {
		text: `Gap ${Math.round(misclose.gap_mm)} mm${ratio}`,
		band: misclose.band ?? (misclose.within_tolerance ? 'green' : 'red')
	};
}

export function gapAdvice(misclose: Misclose | null, closed: boolean): string | null {
	if (closed || !misclose?.remedy_is_turns) return null;
	return misclose.band === 'red'
		? 'Check your turns — a gap this size is usually a wrong turn, not a wrong length.'
		: 'Outside the 20 mm band. Worth checking your turns, then the lengths.';
}
