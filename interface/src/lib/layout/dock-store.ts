// The signed-in user's bottom bar: his own, else the company's standard bar
// for his role, else the role's default; kept in local storage per device.

import { derived, writable } from 'svelte/store';
import { tenant } from '$lib/session/stores';
import { readKey, writeKey } from '$lib/theme/storage';
import { websiteScreens } from '$lib/access/screens';
import { ownDockKey, readDockPaths, resolveDock, standardDockKey } from '$lib/access/dock';
import { automationsRequest } from '$lib/automations/client';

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

/**
 * Reads the company's standard bar for the role ("app/dock") and keeps its
 * paths; an empty list removes it. A failure or an answer that does not read
 * leaves the kept bar as it was.
 */
export async function loadStandardDock(role: string, request = automationsRequest): Promise<void> {
	let answer: unknown;
	try {
		answer = await request('GET', 'app/dock');
	} catch {
		return;
	}
	if (!answer || typeof answer !== 'object' || Array.isArray(answer)) return;
	const { tabs } = answer as { tabs?: unknown };
	if (!Array.isArray(tabs)) return;
	setStandardDock(
		role,
		tabs.filter((tab): tab is string => typeof tab === 'string')
	);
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
