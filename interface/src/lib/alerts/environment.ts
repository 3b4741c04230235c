// What the alerts need from outside the page's logic: the clock, timers, the
// platform, the shell's notification, autostart and tray calls, the window's
// focus and local storage. Tests put their own in with `useAlertsEnvironment`.

import { autostart, getCurrentWindow, invoke, notification, type UnlistenFn } from '$lib/native';
import { currentPlatform, type Platform } from '$lib/native/platform';

export interface AlertsEnvironment {
	now(): number;
	random(): number;
	setTimeout(run: () => void, ms: number): unknown;
	clearTimeout(timer: unknown): void;
	platform(): Platform;
	notification: Pick<typeof notification, 'isPermissionGranted' | 'requestPermission' | 'sendNotification' | 'registerActionTypes' | 'onAction'>;
	autostart: typeof autostart;
	showNewLeads(count: number): Promise<unknown>;
	onFocus(handler: () => void): Promise<UnlistenFn>;
	storage(): Pick<Storage, 'getItem' | 'setItem'>;
}

const standard: AlertsEnvironment = {
	now: () => Date.now(),
	random: () => Math.random(),
	setTimeout: (run, ms) => setTimeout(run, ms),
	clearTimeout: (timer) => clearTimeout(timer as ReturnType<typeof setTimeout>),
	platform: currentPlatform,
	notification,
	autostart,
	showNewLeads: (count) => invoke('tray_show_new_leads', { count }),
	onFocus: (handler) => getCurrentWindow().onFocusChanged((focused) => focused && handler()),
	storage: () => localStorage
};

export const env: AlertsEnvironment = { ...standard };

/** Replaces parts of the environment; with nothing, puts the standard one back. */
export function useAlertsEnvironment(parts?: Partial<AlertsEnvironment>): void {
	Object.assign(env, standard, parts ?? {});
}

/** Alerts show as desktop notifications on computers only. */
export const isDesktop = (platform: Platform) => platform === 'windows' || platform === 'macos' || platform === 'linux';
