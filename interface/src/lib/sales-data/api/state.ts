// The stores every sales screen watches: whether the website's sales screens
// are switched on, and which person (if any) changed last.

import { writable } from 'svelte/store';
import type { Owner, SalesState, SalesView } from '../records';

export type ScreensState = 'unknown' | 'on' | 'off';
export const salesScreensState = writable<ScreensState>('unknown');

export interface PersonChange {
	/** Increased on every change, so equal changes still tell. */
	seq: number;
	/** Null when anything may have changed. */
	personKey: string | null;
	state: { sales: SalesState; view: SalesView; owner: Owner | null } | null;
}

export const personChanged = writable<PersonChange>({ seq: 0, personKey: null, state: null });

export function tellPersonChanged(personKey: string | null = null, state: PersonChange['state'] = null): void {
	personChanged.update(({ seq }) => ({ seq: seq + 1, personKey, state }));
}
