// The signed-in user's bottom bar: his own, else the company's standard bar
// for his role, else the role's default; kept in local storage per device.

import { derived, writable } from 'svelte/store';
import { tenant } from '$lib/session/stores';
import { readKey, writeKey } from '$lib/theme/storage';
import { websiteScreens } from './screens';
import { ownDockKey, readDockPaths, resolveDock, standardDockKey } from './dock';

// Bumped on every write through this store, so the bars are read again.
const written = writable(0);
const bump = () => written.update((n) => n + 1);

export function getUserDock(userId: string, role: string): string[] | null {
	return readDockPaths(readKey(ownDockKey(userId, role)));
}

/** False when the device refused to keep it; a null or empty list removes the user's own bar. */
export function setUserDock(userId: string, role: string, paths: string[] | null): boolean {
	const kept = writeKey(ownDockKey(userId, role), paths && paths.length > 0 ? JSON.stringify(paths) : null);
	bump();
	return kept;
}

export function setStandardDock(role: string, paths: string[]): void {
	writeKey(standardDockKey(role), paths.length > 0 ? JSON.stringify(paths) : null);
	bump();
}

const inputs = derived([tenant, websiteScreens, written], ([$tenant]) => {
	if (!$tenant) return null;
	const role = $tenant.user_role;
	return {
		role,
		own: getUserDock($tenant.user_id, role),
		standard: readDockPaths(readKey(standardDockKey(role)))
	};
});

export const dockTabs = derived(inputs, ($in) => ($in ? resolveDock($in.role, $in.own, $in.standard) : []));
export const standardDock = derived(inputs, ($in) => ($in ? resolveDock($in.role, null, $in.standard) : []));
export const dockCustomised = derived(inputs, ($in) => !!$in?.own);
