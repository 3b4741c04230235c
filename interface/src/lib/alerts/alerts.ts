// Desktop alerts: each source's snapshots turned into notifications for what
// is new since the alerts started, the recent list that clicks and the bar
// read, and the bar's own store.

import { writable } from 'svelte/store';
import { env, isDesktop } from './environment';
import { mergeRefs, type NotificationRef } from './routing';
import type { AlertEntry, AlertSource } from './sources';

export const ACTION_TYPE_ID = 'open-notification';
export const RECENT_LIMIT = 20;
export const RECENT_MS = 60_000;
const ID_MODULUS = 2_147_483_647;

export interface RecentNotice {
	id: number;
	title: string;
	body: string;
	ref: NotificationRef;
	at: number;
	done: boolean;
}

export interface Banner {
	id: number;
	title: string;
	body: string;
	ref: NotificationRef;
}

/** The notification the bar shows, or null. */
export const notificationBanner = writable<Banner | null>(null);

let startedAt: number | null = null;
let desktop = false;
let seen = new Map<string, Set<string>>();
let recent: RecentNotice[] = [];
let lastId: number | null = null;
let permissionAsked = false;

/** The id after `id`: one up, modulo 2 147 483 647, never 0. */
export const followingId = (id: number) => (id + 1) % ID_MODULUS || 1;

function nextId(): number {
	lastId = lastId === null ? Math.floor(env.random() * 1e9) || 1 : followingId(lastId);
	return lastId;
}

export function startAlerts(): void {
	startedAt = env.now();
	seen = new Map();
	desktop = isDesktop(env.platform());
	if (desktop) void ensureAutostart();
}

async function ensureAutostart(): Promise<void> {
	try {
		if (await env.autostart.isEnabled()) return;
		await env.autostart.enable();
		console.log('[Alerts] Autostart enabled');
	} catch (error) {
		console.warn('[Alerts] Autostart unavailable (non-fatal):', error);
	}
}

/** Forgets everything the alerts hold, the bar included. */
export function stopAlerts(): void {
	startedAt = null;
	seen = new Map();
	recent = [];
	notificationBanner.set(null);
	resetFocus();
}

/** Focus handling keeps its timer here so that a stop clears it. */
let focusTimer: unknown = null;
export function resetFocus(): void {
	if (focusTimer !== null) env.clearTimeout(focusTimer);
	focusTimer = null;
}
export function setFocusTimer(timer: unknown): void {
	resetFocus();
	focusTimer = timer;
}

/** One snapshot of a source: notifications for the items that are new, dated after the start and not left out. */
export function raiseAlerts(source: AlertSource, items: readonly unknown[]): void {
	if (startedAt === null) return;
	try {
		let ids = seen.get(source.key);
		const first = ids === undefined;
		if (!ids) seen.set(source.key, (ids = new Set()));
		const entries: AlertEntry[] = [];
		for (const item of items) {
			const id = source.id(item);
			if (id === null || ids.has(id)) continue;
			ids.add(id);
			if (first || source.skips(item)) continue;
			const at = source.time(item);
			if (at === null || at < startedAt) continue;
			entries.push(source.entry(item));
		}
		if (entries.length > 0 && desktop) void send(source, entries);
	} catch (error) {
		console.warn(`[Alerts] ${source.key} snapshot handling failed (non-fatal):`, error);
	}
}

/** Granted now, or granted when asked: the asking happens once a run of the page. */
async function allowed(): Promise<boolean> {
	if (await env.notification.isPermissionGranted().catch(() => false)) return true;
	if (permissionAsked) return false;
	permissionAsked = true;
	return (await env.notification.requestPermission().catch(() => 'denied')) === 'granted';
}

async function send(source: AlertSource, entries: AlertEntry[]): Promise<void> {
	try {
		if (!(await allowed())) return;
		const notices =
			entries.length > 3 ? [{ title: source.burstTitle, body: source.burstBody(entries.length), ref: mergeRefs(entries.map((e) => e.ref)) }] : entries;
		for (const notice of notices) {
			const id = nextId();
			remember({ id, ...notice, at: env.now(), done: false });
			try {
				await env.notification.sendNotification({
					id,
					title: notice.title,
					...(notice.body ? { body: notice.body } : {}),
					actionTypeId: ACTION_TYPE_ID,
					extra: { ...notice.ref }
				});
			} catch (error) {
				console.warn('[Alerts] notification failed (non-fatal):', error);
			}
		}
	} catch (error) {
		console.warn('[Alerts] notification failed (non-fatal):', error);
	}
}

function remember(notice: RecentNotice): void {
	const oldest = notice.at - RECENT_MS;
	recent = [...recent.filter((entry) => entry.at >= oldest), notice].slice(-RECENT_LIMIT);
}

/** The recent notification of `id`, marked done; the bar is cleared when it shows that one. */
export function markDone(id: number): RecentNotice | null {
	const found = recent.find((entry) => entry.id === id) ?? null;
	if (found) found.done = true;
	notificationBanner.update((banner) => (banner?.id === id ? null : banner));
	return found;
}

/** The newest notification not yet done, at most a minute old and not in the future, moved to the bar. */
export function showNewestInBar(): void {
	const now = env.now();
	for (let i = recent.length - 1; i >= 0; i--) {
		const entry = recent[i];
		if (entry.done || entry.at > now || now - entry.at > RECENT_MS) continue;
		entry.done = true;
		notificationBanner.set({ id: entry.id, title: entry.title, body: entry.body, ref: entry.ref });
		return;
	}
}

export const recentNotices = (): readonly RecentNotice[] => recent;
