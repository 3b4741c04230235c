// The editor's length unit, chosen by the m/mm toggle and kept on the device.

import { writable, type Writable } from 'svelte/store';
import type { LengthUnit } from './lengths';

export const UNIT_STORAGE_KEY = 'survey-unit';

function stored(): LengthUnit {
	try {
		return localStorage.getItem(UNIT_STORAGE_KEY) === 'mm' ? 'mm' : 'm';
	} catch {
		return 'm';
	}
}

function unitStore(): Writable<LengthUnit> {
	const store = writable<LengthUnit>(stored());
	const keep = (unit: LengthUnit) => {
		try {
			localStorage.setItem(UNIT_STORAGE_KEY, unit);
		} catch {
			// Storage refused (private mode): the choice lasts for this page load.
		}
	};
	return {
		subscribe: store.subscribe,
		set(unit) {
			keep(unit);
			store.set(unit);
		},
		update(change) {
			store.update((unit) => {
				const next = change(unit);
				keep(next);
				return next;
			});
		}
	};
}

export const surveyUnit = unitStore();
