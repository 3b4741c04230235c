// Push registration for the phone hosts. On the desktop none of this acts:
// it needs the Android host's bridge, or the iOS host's token file.
//
// Android: the bridge answers by window events ("notification-permission-result"
// {granted, error?}, "fcm-token" {token} or {error}); the token is filed at
// users/<uid>/fcmTokens/<token> and removed at sign-out. iOS: the host writes
// its token to "apns_token" in the application-data folder; it is filed on the
// user's document.

import { writable } from 'svelte/store';
import { cloud, documentPath, getDb, isFirebaseInitialized } from '$lib/cloud/firebase';
import { fs, os, reasonText } from '$lib/native';
import { announceNews } from '$lib/session/news';
import { showToast } from '$lib/ui/toast';
import { isRefId } from '$lib/alerts/routing';

export interface AndroidPushBridge {
	requestPermission(): void;
	getToken(): void;
	hasPermission?(): boolean;
}

declare global {
	interface Window {
		AndroidPushNotifications?: AndroidPushBridge;
	}
}

export const ANDROID_ASKED_KEY = 'kowa-android-push-asked';
export const WEB_PLACEHOLDER_TOKEN = 'web-push-not-implemented';
export const APNS_TOKEN_FILE = '$APPDATA/apns_token';
export const PERMISSION_WAIT_MS = 30_000;
export const TOKEN_WAIT_MS = 10_000;
export const WRITE_ACK_MS = 4000;
export const APNS_WAIT_MS = 15_000;
export const APNS_POLL_MS = 750;

export type PushResult = { success: true; token: string; filed?: 'saved' | 'queued' } | { success: false; error: string };

/** What a push asked to open: the layout takes it. */
export type PushOpening = { kind: 'lead' | 'form'; id: string };
export const pushOpening = writable<PushOpening | null>(null);

const android = () => (typeof window === 'undefined' ? undefined : window.AndroidPushNotifications);
const delay = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** True when this page can register for push: an Android host, or a web view with notifications. */
export const supportsPush = () => !!android() || (typeof window !== 'undefined' && 'Notification' in window);

/** The detail of the next `name` window event, or `timeoutText` after `ms`. */
function nextWindowEvent<T>(name: string, ms: number, timeoutText: string, ask: () => void): Promise<T> {
	return new Promise((resolve, reject) => {
		const heard = (event: Event) => {
			clearTimeout(timer);
			window.removeEventListener(name, heard);
			resolve((event as CustomEvent<T>).detail);
		};
		const timer = setTimeout(() => {
			window.removeEventListener(name, heard);
			reject(new Error(timeoutText));
		}, ms);
		window.addEventListener(name, heard);
		try {
			ask();
		} catch (error) {
			clearTimeout(timer);
			window.removeEventListener(name, heard);
			reject(error);
		}
	});
}

async function androidPermission(bridge: AndroidPushBridge): Promise<boolean> {
	const answer = await nextWindowEvent<{ granted?: boolean; error?: string }>(
		'notification-permission-result',
		PERMISSION_WAIT_MS,
		'Permission request timed out',
		() => bridge.requestPermission()
	);
	if (answer?.error) throw new Error(answer.error);
	return answer?.granted === true;
}

async function androidToken(bridge: AndroidPushBridge): Promise<string> {
	const answer = await nextWindowEvent<{ token?: unknown; error?: string }>('fcm-token', TOKEN_WAIT_MS, 'Token request timed out', () => bridge.getToken());
	if (typeof answer?.token === 'string' && answer.token) return answer.token;
	throw new Error(answer?.error || 'Failed to get FCM token');
}

/** The permission is there already: the bridge's word, else the page's. */
/** The Android host's device token, for the notifications screen; null without a host or when it gives none. */
export async function androidDeviceToken(): Promise<string | null> {
	const bridge = android();
	if (!bridge) return null;
	try {
		return await androidToken(bridge);
	} catch (error) {
		console.warn('[Push] Could not read the device token:', error);
		return null;
	}
}

export function hasPushPermission(): boolean {
	const bridge = android();
	if (bridge?.hasPermission) return bridge.hasPermission();
	return typeof Notification !== 'undefined' && Notification.permission === 'granted';
}

let filed: { uid: string; token: string } | null = null;

const tokenPath = (uid: string, token: string) => `${documentPath('users', uid)}/fcmTokens/${encodeURIComponent(token)}`;

/** Files the device token; "queued" when the store has not acknowledged it in 4 s (a later failure is shown). */
async function fileAndroidToken(uid: string, token: string): Promise<'saved' | 'queued'> {
	const now = cloud().serverTimestamp();
	const write = cloud().setDoc(
		getDb(),
		tokenPath(uid, token),
		{ token, platform: 'android', createdAt: now, lastUsed: now, deviceInfo: navigator.userAgent },
		{ merge: true }
	);
	filed = { uid, token };
	let late = false;
	const outcome = await Promise.race([write.then(() => 'saved' as const), delay(WRITE_ACK_MS).then(() => ((late = true), 'queued' as const))]);
	write.catch((error) => {
		if (late) showToast(`Notification registration could not be saved: ${reasonText(error)}`, 'error', 8000);
	});
	return outcome;
}

async function waitForApnsToken(): Promise<string | null> {
	for (let waited = 0; waited <= APNS_WAIT_MS; waited += APNS_POLL_MS) {
		try {
			if (await fs.exists(APNS_TOKEN_FILE)) {
				const token = (await fs.readTextFile(APNS_TOKEN_FILE)).trim();
				if (token) return token;
			}
		} catch {
			// The file may be half written; the next poll reads it again.
		}
		await delay(APNS_POLL_MS);
	}
	return null;
}

/** Registers this device for push: asks for permission where needed, then files the token. */
export async function initPush(uid: string): Promise<PushResult> {
	try {
		const bridge = android();
		if (bridge) {
			if (!hasPushPermission() && !(await androidPermission(bridge))) return { success: false, error: 'Notification permission was not granted' };
			const token = await androidToken(bridge);
			return { success: true, token, filed: await fileAndroidToken(uid, token) };
		}
		if ((await os.platform().catch(() => null)) === 'ios') {
			const token = await waitForApnsToken();
			if (!token) return { success: false, error: 'Registering with Apple - sign in again if this persists' };
			await cloud().setDoc(
				getDb(),
				documentPath('users', uid),
				{ apnsToken: token, apnsTokenUpdatedAt: cloud().serverTimestamp(), pushPlatform: 'ios' },
				{ merge: true }
			);
			return { success: true, token };
		}
		if (typeof Notification !== 'undefined') {
			const granted = Notification.permission === 'granted' || (await Notification.requestPermission()) === 'granted';
			return granted ? { success: true, token: WEB_PLACEHOLDER_TOKEN } : { success: false, error: 'Notification permission was not granted' };
		}
		return { success: false, error: "Push notifications aren't available on this device." };
	} catch (error) {
		return { success: false, error: reasonText(error) };
	}
}

let stopListening: (() => void) | null = null;

function listenToHost(uid: string): void {
	stopListening?.();
	const on = (name: string, handle: (detail: Record<string, unknown>) => void) => {
		const heard = (event: Event) => handle(((event as CustomEvent).detail ?? {}) as Record<string, unknown>);
		window.addEventListener(name, heard);
		return () => window.removeEventListener(name, heard);
	};
	const stops = [
		on('fcm-token-refreshed', (detail) => {
			if (typeof detail.token === 'string' && detail.token && isFirebaseInitialized())
				void fileAndroidToken(uid, detail.token).catch((error) => console.warn('[Push] Could not file the new token:', error));
		}),
		on('fcm-foreground-message', () => announceNews()),
		on('push-open-lead', (detail) => {
			if (isRefId(detail.leadId)) pushOpening.set({ kind: 'lead', id: detail.leadId });
		}),
		on('push-open-form', (detail) => {
			if (isRefId(detail.submissionId)) pushOpening.set({ kind: 'form', id: detail.submissionId });
		})
	];
	stopListening = () => stops.forEach((stop) => stop());
}

/** After sign-in: on an Android host, asks once per device, files the token and follows the host's push events; on iOS, files the Apple token. */
export async function setupPush(uid: string): Promise<void> {
	try {
		const bridge = android();
		if (bridge) {
			listenToHost(uid);
			const asked = localStorage.getItem(ANDROID_ASKED_KEY) !== null;
			if (!hasPushPermission() && asked) return;
			localStorage.setItem(ANDROID_ASKED_KEY, '1');
			const result = await initPush(uid);
			if (!result.success) console.warn('[Push] Registration failed:', result.error);
		} else if ((await os.platform().catch(() => null)) === 'ios') {
			const result = await initPush(uid);
			if (!result.success) console.warn('[Push] Registration failed:', result.error);
		}
	} catch (error) {
		console.warn('[Push] Set-up failed:', error);
	}
}

/** At sign-out: this device's token leaves the user's list, and the host's events are no longer followed. */
export async function removePushToken(): Promise<void> {
	stopListening?.();
	stopListening = null;
	const mine = filed;
	filed = null;
	if (!mine || !isFirebaseInitialized()) return;
	// Offline the removal is queued; sign-out goes on without its acknowledgement.
	const removal = cloud().deleteDoc(getDb(), tokenPath(mine.uid, mine.token));
	removal.catch((error) => console.warn('[Push] Could not remove this device token:', error));
	await Promise.race([removal, delay(WRITE_ACK_MS)]);
}

/** The screen's "Enable": the permission first, then the registration; the result's error is shown. */
export async function enablePush(uid: string): Promise<PushResult> {
	try {
		if (!hasPushPermission()) {
			const bridge = android();
			let granted: boolean;
			try {
				granted = bridge ? await androidPermission(bridge) : (await Notification.requestPermission()) === 'granted';
			} catch (error) {
				return { success: false, error: reasonText(error, 'Notification permission was not granted') };
			}
			if (!granted) return { success: false, error: 'Notification permission was not granted' };
		}
		const result = await initPush(uid);
		return result.success ? result : { success: false, error: result.error || 'Failed to enable notifications' };
	} catch (error) {
		return { success: false, error: reasonText(error, 'An error occurred') };
	}
}

/** The screen's checks: whether this device's push is on, and its token when an Android host has one. */
export async function checkPush(): Promise<{ android: boolean; ios: boolean; tokenFile: boolean; enabled: boolean }> {
	const bridge = android();
	const ios = !bridge && (await os.platform().catch(() => null)) === 'ios';
	const tokenFile = ios ? await fs.exists(APNS_TOKEN_FILE).catch(() => false) : false;
	return { android: !!bridge, ios, tokenFile, enabled: ios ? tokenFile : hasPushPermission() };
}
