import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installMockBridge } from '$lib/native/mock-bridge.js';
import { installMockCloud } from '$lib/cloud/mock-cloud.js';
import { authSession, cloudScript, firebaseConfig, fullSyncResult, PASSWORD, unchecked } from '$lib/native/mock-replies.js';
import { until } from '$lib/testing/until';
import { freshSession } from '$lib/testing/fresh-session';

// The first import compiles the whole module graph, which takes as long as
// the machine is busy: done once here, outside every case's time limit.
await import('./index');

// Each test gets fresh module state: one page load of the interface.
async function load() {
	vi.resetModules();
	return freshSession();
}

/** Settles at the next `name` event on the window. */
const nextEvent = (name: string) => new Promise((resolve) => window.addEventListener(name, resolve, { once: true }));

let bridge: ReturnType<typeof installMockBridge>;
let cloud: ReturnType<typeof installMockCloud>;

function script(project: Record<string, unknown> = {}, projectId = 'halvern-v3') {
	const base = cloudScript(['sales', 'engineer']).projects['halvern-v3'];
	cloud = installMockCloud(window, { projects: { [projectId]: { ...base, ...project } } });
}

beforeEach(() => {
	bridge = installMockBridge(window, {
		commands: {
			login: { ok: authSession('sales') },
			get_firebase_config: { ok: firebaseConfig },
			logout: { ok: null }
		}
	});
	script();
	document.title = 'Solvaro';
});

afterEach(() => {
	vi.useRealTimers();
	delete window.__SOLVARO_CLOUD__;
});

describe('login', () => {
	it('adopts the context, then signs the page in to the cloud', async () => {
		const session = await load();
		const context = await session.login('sales@morvelenergy.co.uk', PASSWORD, 'morvel-direct');
		expect(context.user_id).toBe('u-sales');
		expect(get(session.tenant)).toEqual(context);
		expect(document.title).toBe('Morvel Direct');
		await until(session.webviewSignedIn, Boolean);
		expect(get(session.webviewAuthError)).toBeNull();
		expect(bridge.calls.map((c) => c.command)).toEqual(['login', 'full_sync', 'get_firebase_config']);
		expect(bridge.calls[0].args).toEqual({ email: 'sales@morvelenergy.co.uk', password: PASSWORD, companyId: 'morvel-direct' });
		expect(cloud.calls.map(([name]) => name)).toEqual(['initializeApp', 'initializeAuth', 'initializeFirestore', 'signInWithEmailAndPassword', 'getDoc']);
	});

	it('runs one full sync after the sign-in without waiting for it, then says "syncTriggered"', async () => {
		let finish!: (result: ReturnType<typeof fullSyncResult>) => void;
		bridge.answer('full_sync', () => new Promise((resolve) => (finish = resolve)));
		bridge.answer('list_admin_tasks', { ok: [] });
		const session = await load();
		const triggered = nextEvent('syncTriggered');
		await session.login('sales@morvelenergy.co.uk', PASSWORD, 'morvel-direct');
		await vi.waitFor(() => expect(bridge.calls.filter((c) => c.command === 'full_sync')).toHaveLength(1));
		const log = vi.spyOn(console, 'log');
		finish(fullSyncResult({ pending_uploads: 2, pending_downloads: 1 }));
		await triggered;
		expect(log).toHaveBeenCalledWith('[Login] Initial sync: 2 pending uploads, 1 pending downloads');
		expect(bridge.calls.filter((c) => c.command === 'full_sync')).toHaveLength(1);
	});

	it('returns while two hung cloud sign-ins time out, and keeps their cause', async () => {
		vi.useFakeTimers();
		script({ hang: true });
		const session = await load();
		await session.login('sales@morvelenergy.co.uk', PASSWORD, 'morvel-direct');
		expect(get(session.tenant)?.user_id).toBe('u-sales');
		await vi.advanceTimersByTimeAsync(20_000);
		expect(get(session.webviewAuthError)).toBe('email/password: Firebase Auth timed out after 10s');
		expect(get(session.webviewSignedIn)).toBe(false);
		expect(cloud.calls.filter(([name]) => name === 'signInWithEmailAndPassword')).toHaveLength(2);
	});

	it('signs out a cloud user of another account found on restore', async () => {
		script({ restoredUser: { uid: 'u-someone-else' } });
		bridge.answer('get_current_tenant', { ok: authSession('engineer') });
		const session = await load();
		const warn = vi.spyOn(console, 'warn');
		expect((await session.loadTenantContext())?.user_id).toBe('u-engineer');
		expect(cloud.calls).toContainEqual(['signOut', 'u-someone-else']);
		expect(warn).toHaveBeenCalledWith('Webview Firebase session belongs to another account — signing it out.');
		expect([get(session.webviewSignedIn), get(session.webviewAuthError)]).toEqual([false, 'no session for this account']);
	});

	it('records a configuration the cloud refuses as a failed set-up, the sign-in standing', async () => {
		bridge.answer('get_firebase_config', { ok: unchecked({ apiKey: 'k' }) });
		const session = await load();
		await session.login('sales@morvelenergy.co.uk', PASSWORD, 'morvel-direct');
		expect(await until(session.webviewAuthError, Boolean)).toMatch(/^setup failed: /);
		expect(get(session.tenant)?.user_id).toBe('u-sales');
	});

	it('signs in to a second company after signing out of the first', async () => {
		const accounts = cloudScript(['sales']).projects['halvern-v3'];
		cloud = installMockCloud(window, { projects: { 'halvern-v3': accounts, 'acme-project': accounts } });
		const session = await load();
		await session.login('sales@morvelenergy.co.uk', PASSWORD, 'morvel-direct');
		await until(session.webviewSignedIn, Boolean);
		await session.logout();
		bridge.answer('get_firebase_config', { ok: { ...firebaseConfig, projectId: 'acme-project' } });
		bridge.answer('login', { ok: authSession('sales', { tenant_id: 'acme' }) });
		await session.login('sales@morvelenergy.co.uk', PASSWORD, 'acme');
		await until(session.webviewSignedIn, Boolean);
		expect(get(session.webviewAuthError)).toBeNull();
		const apps = cloud.calls.filter(([name]) => name === 'initializeApp' || name === 'deleteApp');
		expect(apps).toEqual([
			['initializeApp', 'halvern-v3'],
			['deleteApp', 'halvern-v3'],
			['initializeApp', 'acme-project']
		]);
	});

	it('leaves none of the last user’s messages on the line for the next one', async () => {
		const session = await load();
		const { activeToast, showToast } = await import('$lib/ui/toast');
		await session.login('sales@morvelenergy.co.uk', PASSWORD, 'morvel-direct');
		await until(session.webviewSignedIn, Boolean);
		showToast('Pre Install sent to the office for approval', 'success', 8000);
		await session.logout();
		expect(get(activeToast)).toBeNull();
	});
});

describe('refusals', () => {
	it('turns a restore reply that is no session into none', async () => {
		bridge.answer('get_current_tenant', { ok: unchecked({ tenant_id: 'x' }) });
		const session = await load();
		const error = vi.spyOn(console, 'error');
		expect(await session.loadTenantContext()).toBeNull();
		expect(error.mock.calls[0][0]).toBe('Failed to load tenant context:');
		expect(get(session.tenant)).toBeNull();
	});

	it('fails a Google callback of another state and keeps the pending session', async () => {
		bridge.answer('start_google_oauth', { ok: { auth_url: 'https://accounts.google.com/x', redirect_uri: 'http://127.0.0.1:1/', state: 's1' } });
		bridge.answer('plugin:opener|open_url', { ok: null });
		const session = await load();
		const errors: unknown[] = [];
		window.addEventListener('google-signin-error', (event) => errors.push((event as CustomEvent).detail));
		const failed = nextEvent('google-signin-error');
		expect(await session.startGoogleSignIn('morvel-direct')).toBe('s1');
		bridge.emit('oauth-callback', { code: 'c', state: 'forged' });
		await failed;
		expect(errors).toEqual([{ error: 'OAuth state mismatch - possible CSRF attack' }]);
		expect(session.hasPendingOAuthSession()).toBe(true);
		expect(bridge.calls.some((c) => c.command === 'complete_google_oauth')).toBe(false);
		await expect(session.completeGoogleSignIn('c', 'other')).rejects.toThrow('OAuth state mismatch - possible CSRF attack');
	});

	it('listens for the latest Google sign-in only: two starts, one return, one completion', async () => {
		let started = 0;
		bridge.answer('start_google_oauth', () => ({
			auth_url: 'https://accounts.google.com/x',
			redirect_uri: 'http://127.0.0.1:1/',
			state: `s${++started}`
		}));
		bridge.answer('plugin:opener|open_url', { ok: null });
		bridge.answer('complete_google_oauth', { err: 'exchange refused' });
		const session = await load();
		vi.spyOn(console, 'error').mockImplementation(() => {});
		const errors: unknown[] = [];
		window.addEventListener('google-signin-error', (event) => errors.push((event as CustomEvent).detail));
		await session.startGoogleSignIn('morvel-direct');
		expect(await session.startGoogleSignIn('morvel-direct')).toBe('s2');
		expect(bridge.listenerCount('oauth-callback')).toBe(1);
		expect(bridge.listenerCount('oauth-callback-error')).toBe(1);
		const failed = nextEvent('google-signin-error');
		bridge.emit('oauth-callback', { code: 'c', state: 's2' });
		await failed;
		await new Promise((settle) => setTimeout(settle, 0));
		expect(bridge.calls.filter((c) => c.command === 'complete_google_oauth')).toHaveLength(1);
		expect(errors).toEqual([{ error: 'exchange refused' }]);
		expect(bridge.listenerCount('oauth-callback')).toBe(0);
	});

	it('signs out locally whatever fails on the way', async () => {
		const session = await load();
		await session.login('sales@morvelenergy.co.uk', PASSWORD, 'morvel-direct');
		await until(session.webviewSignedIn, Boolean);
		bridge.answer('logout', { err: 'native side unreachable' });
		vi.spyOn(cloud.app.auth, 'user', 'get').mockImplementation(() => {
			throw new Error('cloud gone');
		});
		vi.spyOn(console, 'error').mockImplementation(() => {});
		await session.logout();
		expect(get(session.tenant)).toBeNull();
		expect(document.title).toBe('Solvaro');
		expect(document.documentElement.dataset.provider).toBe('morvel');
	});
});

describe('helpers', () => {
	it.each([
		['ab@x.com', 'ab***@x.com'],
		['a@x.com', 'a***@x.com'],
		['abcdef@x.com', 'ab***@x.com'],
		['no-at-sign', '***'],
		['@x.com', '***']
	])('masks %s as %s', async (email, masked) => {
		const { maskEmail } = await import('./mask');
		expect(maskEmail(email)).toBe(masked);
	});

	it.each([
		['  Vantory-Test ', 'vantory'],
		['my-vantory-co', 'vantory'],
		['morvel-direct', 'morvel'],
		['someone', 'morvel']
	])('gives %s the provider theme %s', async (slug, id) => {
		const { getProviderIdForTenant } = await import('./branding');
		expect(getProviderIdForTenant(slug)).toBe(id);
	});

	it('names the page after the company only while no signed-in screen names it', async () => {
		const { applyBranding, DEFAULT_BRANDING, showScreenTitle } = await import('./branding');
		const morvel = { ...DEFAULT_BRANDING, company_name: 'Morvel Direct' };
		showScreenTitle('Jobs · Solvaro');
		applyBranding(morvel);
		expect(document.title).toBe('Jobs · Solvaro');
		showScreenTitle(null);
		applyBranding(morvel);
		expect(document.title).toBe('Morvel Direct');
	});

	it('puts a company style in as text, never as markup', async () => {
		const { applyBranding, DEFAULT_BRANDING } = await import('./branding');
		applyBranding({ ...DEFAULT_BRANDING, custom_css: '</style><img src=x>' });
		const style = document.getElementById('tenant-custom-css')!;
		expect([style.textContent, style.children.length]).toEqual(['</style><img src=x>', 0]);
	});

	it('calls every news listener even when one throws', async () => {
		const { onNews, announceNews } = await import('./news');
		const heard: number[] = [];
		vi.spyOn(console, 'error').mockImplementation(() => {});
		const stop = onNews(() => heard.push(1));
		onNews(() => {
			throw new Error('x');
		});
		onNews(() => heard.push(3));
		announceNews();
		stop();
		announceNews();
		expect(heard).toEqual([1, 3, 3]);
	});
});
