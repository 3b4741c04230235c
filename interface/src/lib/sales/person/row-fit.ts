// The action row is one line that never wraps: the actions that fit stay, in
// priority order, and the rest are offered in the More menu in row order.

export const ROW_ACTIONS = ['call', 'sms', 'whatsapp', 'email', 'report', 'video', 'quote', 'docs', 'note'] as const;
export type RowAction = (typeof ROW_ACTIONS)[number];
export type RowButton = RowAction | 'more';

export interface ActionState {
	disabled: boolean;
	pressed: boolean;
}

export const ACTION_LABELS: Record<RowAction, string> = {
	call: 'Call',
	sms: 'Text',
	whatsapp: 'WhatsApp',
	email: 'Email',
	report: 'Log what happened',
	video: 'Video call',
	quote: 'Quote',
	docs: 'Docs',
	note: 'Note'
};

/** Widths to count on until a button has been drawn and measured. */
export const NOMINAL_WIDTHS: Record<RowButton, number> = {
	call: 60,
	sms: 64,
	whatsapp: 104,
	email: 70,
	report: 44,
	video: 44,
	quote: 44,
	docs: 44,
	note: 44,
	more: 72
};
export const GAP = 4;
const PRIORITY: readonly RowAction[] = ['note', 'call', 'sms', 'whatsapp', 'email', 'report', 'video', 'quote', 'docs'];

export interface RowFit {
	shown: RowAction[];
	overflow: RowAction[];
}

/** With no row width known yet every action shows; an action that does not fit does not stop the ones after it. */
export function fitRow(rowWidth: number | null, measured: Partial<Record<RowButton, number>>): RowFit {
	if (rowWidth === null) return { shown: [...ROW_ACTIONS], overflow: [] };
	const width = (b: RowButton) => measured[b] ?? NOMINAL_WIDTHS[b];
	let used = width('more');
	const kept = new Set<RowAction>();
	for (const action of PRIORITY) {
		const need = used + GAP + width(action);
		if (need <= rowWidth) {
			kept.add(action);
			used = need;
		}
	}
	return { shown: ROW_ACTIONS.filter((a) => kept.has(a)), overflow: ROW_ACTIONS.filter((a) => !kept.has(a)) };
}

/** A new measurement replaces the stored one only when it moved by half a pixel or more (no re-fit loop on sub-pixel jitter). */
export const measuredChanged = (stored: number | undefined, next: number) => stored === undefined || Math.abs(stored - next) >= 0.5;
