import { get } from 'svelte/store';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { installMockBridge } from '$lib/native/mock-bridge.js';
import { installMockCloud } from '$lib/cloud/mock-cloud.js';
import { cloudScript, firebaseConfig, PASSWORD } from '$lib/native/mock-replies.js';
import { initializeFirebase, signInWithCredentials } from '$lib/cloud/firebase';
import { ANDROID_ASKED_KEY, enablePush, pushOpening, removePushToken, setupPush } from './push';
import { pushStatus } from './status';

describe('push status', () => {
	it.each([
		[{ desktop: true, ios: false, android: false, available: true, enabled: false }, 'On while the app is running', 'Desktop', false],
		[{ desktop: false, ios: true, android: false, available: true, enabled: true }, 'Enabled - delivered by Apple Push Notification service', 'Active', false],
		[
			{ desktop: false, ios: true, android: false, available: true, enabled: false },
			'Registering with Apple - sign in again if this persists',
			'Pending',
			true
		],
		[{ desktop: false, ios: false, android: true, available: true, enabled: true }, "Enabled - You'll receive notifications", 'Active', false],
		[{ desktop: false, ios: false, android: true, available: true, enabled: false }, 'Disabled - Enable to receive alerts', null, true],
		[{ desktop: false, ios: false, android: false, available: false, enabled: false }, 'Not available on this device', null, false]
	])('%j', (check, status, badge, canEnable) => {
		expect(pushStatus(check)).toMatchObject({ status, badge, canEnable });
	});
});

/** An Android host: it answers the permission with `grant` and the token request with `token`. */
function androidHost({ grant = true as boolean | 'silent', token = 'tok:1' as string | null } = {}) {
	const host = { permissionAsks: 0, tokenAsks: 0, granted: false };
	window.AndroidPushNotifications = {
		hasPermission: () => host.granted,
		requestPermission: () => {
			host.permissionAsks++;
			if (grant === 'silent') return;
			host.granted = grant;
			queueMicrotask(() => window.dispatchEvent(new CustomEvent('notification-permission-result', { detail: { granted: grant } })));
		},
		getToken: () => {
			host.tokenAsks++;
			const detail = token ? { token } : { error: '' };
			queueMicrotask(() => window.dispatchEvent(new CustomEvent('fcm-token', { detail })));
		}
	};
	return host;
}

let cloud: ReturnType<typeof installMockCloud>;
const TOKEN_DOC = 'users/u-sales/fcmTokens/tok%3A1';

// The page's cloud connection lives for the page: one fake for the whole file.
beforeAll(async () => {
	cloud = installMockCloud(window, cloudScript(['sales']));
	await initializeFirebase(firebaseConfig);
	await signInWithCredentials('sales@morvelenergy.co.uk', PASSWORD);
});

beforeEach(() => {
	localStorage.clear();
	cloud.setDocument('users/u-sales', { role: 'sales' });
});

afterEach(async () => {
	await removePushToken();
	delete window.AndroidPushNotifications;
	vi.useRealTimers();
});

describe('an Android host', () => {
	it('files the token on "Enable" and removes it at sign-out', async () => {
		const host = androidHost();
		expect(await enablePush('u-sales')).toEqual({ success: true, token: 'tok:1', filed: 'saved' });
		expect(cloud.document(TOKEN_DOC)).toMatchObject({ token: 'tok:1', platform: 'android', deviceInfo: navigator.userAgent });
		expect(host.permissionAsks).toBe(1);
		await removePushToken();
		expect(cloud.document(TOKEN_DOC)).toBeUndefined();
	});

	it.each([
		['refused', { grant: false }, 'Notification permission was not granted'],
		['without a token', { token: null }, 'Failed to get FCM token']
	] as const)('reports a permission %s', async (_, host, error) => {
		androidHost(host);
		expect(await enablePush('u-sales')).toEqual({ success: false, error });
		expect(cloud.document(TOKEN_DOC)).toBeUndefined();
	});

	it('gives up on a host that never answers after 30 s', async () => {
		vi.useFakeTimers();
		androidHost({ grant: 'silent' });
		const result = enablePush('u-sales');
		await vi.advanceTimersByTimeAsync(30_000);
		expect(await result).toEqual({ success: false, error: 'Permission request timed out' });
	});

	it('reports a token write the store has not acknowledged in 4 s as queued', async () => {
		vi.useFakeTimers();
		androidHost();
		cloud.setOffline(true);
		const result = enablePush('u-sales');
		await vi.advanceTimersByTimeAsync(4000);
		expect(await result).toMatchObject({ success: true, filed: 'queued' });
		cloud.setOffline(false);
	});

	it('asks once per device at sign-in', async () => {
		const host = androidHost({ grant: false });
		await setupPush('u-sales');
		await setupPush('u-sales');
		expect([host.permissionAsks, localStorage.getItem(ANDROID_ASKED_KEY)]).toEqual([1, '1']);
	});

	it('opens what a push asks for only with a good id', async () => {
		androidHost({ grant: false });
		localStorage.setItem(ANDROID_ASKED_KEY, '1');
		await setupPush('u-sales');
		window.dispatchEvent(new CustomEvent('push-open-lead', { detail: { leadId: '../x' } }));
		expect(get(pushOpening)).toBeNull();
		window.dispatchEvent(new CustomEvent('push-open-form', { detail: { submissionId: 'S-1' } }));
		expect(get(pushOpening)).toEqual({ kind: 'form', id: 'S-1' });
		pushOpening.set(null);
	});
});

describe('an iOS host', () => {
	it('files the token the host wrote on the user document', async () => {
		installMockBridge(window, {
			commands: {
				'plugin:os|platform': { ok: 'ios' },
				'plugin:fs|exists': { ok: true },
				'plugin:fs|read_text_file': { ok: 'apns-123\n' }
			}
		});
		await setupPush('u-sales');
		expect(cloud.document('users/u-sales')).toMatchObject({ apnsToken: 'apns-123', pushPlatform: 'ios' });
	});
});

describe('the desktop', () => {
	it('registers nothing', async () => {
		installMockBridge(window, { commands: { 'plugin:os|platform': { ok: 'linux' } } });
		const writes = cloud.calls.length;
		await setupPush('u-sales');
		expect(cloud.calls.slice(writes)).toEqual([]);
	});
});
