// What waits for the user on Team, re-read every minute while something on
// the page (the sidebar badge, the colleagues screen) listens. The sync
// button asks it for a fresh count through the hook it registers.

import { derived, readable, writable, type Readable } from 'svelte/store';
import { canSee } from '$lib/access/screens';
import { isBlockedSubcontractor, isCheckingSubcontractor, myApproval } from '$lib/access/approval';
import { tenant } from '$lib/session';
import { RequestSequence } from '$lib/async/request-sequence';
import { registerTeamWaiting } from '$lib/sync/actions';
import { team } from './client';
import type { Waiting } from './records';

/** How often the waiting count is read again. */
export const WAITING_INTERVAL_MS = 60_000;

const refreshes = writable(0);

/** Makes the waiting store read again now. */
export function refreshTeamWaiting(): void {
	refreshes.update((n) => n + 1);
}

/** Who reads, or null when nobody may: signed out, a role without colleagues, a subcontractor not yet approved. */
export const waitingReader: Readable<string | null> = derived([tenant, myApproval], ([$tenant, $approval]) => {
	const role = $tenant?.user_role;
	if (!$tenant || !canSee(role, 'colleagues')) return null;
	if (isBlockedSubcontractor(role, $approval.state) || isCheckingSubcontractor(role, $approval.state)) return null;
	return `${$tenant.tenant_id}:${$tenant.user_id}:${$approval.state}`;
});

export interface WaitingEnvironment {
	reader: Readable<string | null>;
	refreshes: Readable<number>;
	read: () => Promise<Waiting>;
	/** Registers the sync button's re-read; returns its removal. */
	register?: (count: () => Promise<number>) => () => void;
}

export function createTeamWaiting(environment: WaitingEnvironment): Readable<Waiting | null> {
	return readable<Waiting | null>(null, (set) => {
		let who: string | null = null;
		const sequence = new RequestSequence();
		let timer: ReturnType<typeof setInterval> | undefined;

		const load = async (): Promise<Waiting | null> => {
			const mine = sequence.begin();
			if (!who) {
				set(null);
				return null;
			}
			const answer = await environment.read().catch(() => null);
			if (sequence.isCurrent(mine)) set(answer);
			return answer;
		};
		const restartTimer = () => {
			clearInterval(timer);
			timer = who ? setInterval(() => void load(), WAITING_INTERVAL_MS) : undefined;
		};
		const stopReader = environment.reader.subscribe((next) => {
			who = next;
			restartTimer();
			void load();
		});
		let first = true;
		const stopRefresh = environment.refreshes.subscribe(() => {
			if (first) return void (first = false);
			void load();
		});
		const unregister = environment.register?.(async () => (await load())?.count ?? 0);
		return () => {
			sequence.invalidate();
			clearInterval(timer);
			stopReader();
			stopRefresh();
			unregister?.();
		};
	});
}

export const teamWaiting = createTeamWaiting({ reader: waitingReader, refreshes, read: () => team.readWaiting(), register: registerTeamWaiting });

export const teamWaitingCount: Readable<number | null> = derived(teamWaiting, ($waiting) => $waiting?.count ?? null);
