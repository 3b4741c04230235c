// The session store's operations: the native sign-in commands, adopting the
// context they return, and bringing up the page's own cloud session after it.

import { get } from 'svelte/store';
import { invoke, listen, opener, reasonText } from '$lib/native';
import {
	cleanupFirebase,
	currentCloudUser,
	getFirebaseAuth,
	initializeFirebase,
	isFirebaseInitialized,
	signInWithAppleCredential,
	signInWithCredentials,
	signInWithGoogleIdToken,
	cloud,
	getDb
} from '$lib/cloud/firebase';
import type { CloudCredential } from '$lib/cloud/port';
import { applyProviderTheme } from '$lib/theme/store';
import { BRANDED_THEME_ID } from '$lib/theme/tables';
import { applyBranding, DEFAULT_BRANDING, getProviderIdForTenant } from './branding';
import { adoptFeatures, startFeatures, stopFeatures, type SignedIn } from './lifecycle';
import { offlineSurveys, tenant, webviewAuthError, webviewSignedIn } from './stores';
import { isTenantContext, type CompanyRecord, type OfflineIdentity, type TenantContext } from './types';

export const SIGN_IN_TIMEOUT_MS = 10_000;
export const RESTORE_WAIT_MS = 8000;
export const PROFILE_WAIT_MS = 6000;
export const SIGN_IN_TIMEOUT_TEXT = 'Firebase Auth timed out after 10s';

export const lookupCompany = (companyId: string) => invoke('lookup_company', { companyId });
export const searchCompanies = (query: string) => invoke('search_companies', { query });

/** The companies that know an address; a reply that is no list fails the call. */
export async function directoryLookup(email: string): Promise<CompanyRecord[]> {
	const found = await invoke('directory_lookup', { email });
	if (!Array.isArray(found)) throw 'The company directory answered with something other than a list';
	return found as CompanyRecord[];
}

export const sendPasswordResetEmail = (email: string, companyId: string) => invoke('send_password_reset_email', { email, companyId });

/** A native reply that is no session is refused, not adopted. */
function contextOf(value: unknown): TenantContext {
	if (!isTenantContext(value)) throw 'The sign-in answered without a usable session';
	return value;
}

/** Sets the context, brands the page, and lets every feature know its company, website switch and role. */
async function adopt(context: TenantContext, themeSlug: string, credentials?: Credentials): Promise<SignedIn> {
	tenant.set(context);
	applyBranding(context.branding);
	applyProviderTheme(getProviderIdForTenant(themeSlug));
	const user = { context, email: credentials?.email ?? context.user_email, byPassword: credentials !== undefined };
	await adoptFeatures(user);
	return user;
}

export function applyProviderForCompany(companyId: string): void {
	applyProviderTheme(getProviderIdForTenant(companyId));
}

/** Races `work` against a timer; late or failed work is warned about and the caller goes on. */
async function bounded(work: Promise<unknown>, ms: number, label: string): Promise<void> {
	let timer: ReturnType<typeof setTimeout> | undefined;
	const late = new Promise<'late'>((resolve) => (timer = setTimeout(() => resolve('late'), ms)));
	try {
		const outcome = await Promise.race([
			work.then(
				() => 'done',
				(error) => console.warn(`[Tenant] ${label} failed:`, error)
			),
			late
		]);
		if (outcome === 'late') console.warn(`${label} still pending after ${ms}ms; continuing without it`);
	} finally {
		clearTimeout(timer);
	}
}

/** Two attempts, each given ten seconds; the cause of the last failure is kept. */
async function retryingSignIn(label: string, attempt: () => Promise<CloudCredential>): Promise<void> {
	for (let round = 0; round < 2; round++) {
		let timer: ReturnType<typeof setTimeout> | undefined;
		const timeout = new Promise<never>((_, reject) => {
			timer = setTimeout(() => reject(new Error(SIGN_IN_TIMEOUT_TEXT)), SIGN_IN_TIMEOUT_MS);
		});
		try {
			await Promise.race([attempt(), timeout]);
			webviewAuthError.set(null);
			return;
		} catch (error) {
			webviewAuthError.set(`${label}: ${reasonText(error)}`);
		} finally {
			clearTimeout(timer);
		}
	}
}

interface Credentials {
	email: string;
	password: string;
}

/** Brings up the page's own cloud session for a context, then the features; never rejects. */
async function realtimeSetup(user: SignedIn, credentials?: Credentials, googleIdToken?: string): Promise<void> {
	const { context } = user;
	try {
		const config = await invoke('get_firebase_config', { companyId: context.tenant_id });
		await initializeFirebase(config);
		if (credentials) {
			await retryingSignIn('email/password', () => signInWithCredentials(credentials.email, credentials.password));
		} else if (googleIdToken) {
			await retryingSignIn('Google', () => signInWithGoogleIdToken(googleIdToken));
		} else {
			const auth = getFirebaseAuth();
			if (auth) await bounded(cloud().authStateReady(auth), RESTORE_WAIT_MS, 'Restoring the Firebase session');
		}
		const leftOver = currentCloudUser();
		if (leftOver && leftOver.uid !== context.user_id) {
			console.warn('Webview Firebase session belongs to another account — signing it out.');
			await cloud().signOut(getFirebaseAuth()!);
		}
		const signedIn = currentCloudUser() !== null;
		webviewSignedIn.set(signedIn);
		if (signedIn) webviewAuthError.set(null);
		else {
			if (!get(webviewAuthError)) webviewAuthError.set('no session for this account');
			console.warn('[Tenant] No Firebase session: real-time subscriptions will be refused by the document rules.');
		}
		if (isFirebaseInitialized()) {
			const profile = cloud()
				.getDoc(getDb(), `users/${encodeURIComponent(context.user_id)}`)
				.then((profile) => {
					if (!profile.exists) {
						console.warn(`[Tenant] No profile for user ${context.user_id}: this account was never onboarded, so job lists and photo uploads will fail.`);
					}
				});
			await bounded(profile, PROFILE_WAIT_MS, 'Checking the user profile');
		}
		await startFeatures(user);
	} catch (error) {
		console.error('[Tenant] Real-time set-up failed:', error);
		const signedIn = currentCloudUser() !== null;
		webviewSignedIn.set(signedIn);
		if (!signedIn) webviewAuthError.set(`setup failed: ${reasonText(error)}`);
	}
}

export async function login(email: string, password: string, companyId: string): Promise<TenantContext> {
	const context = contextOf(await invoke('login', { email, password, companyId }));
	const credentials = { email, password };
	const user = await adopt(context, companyId, credentials);
	realtimeSetup(user, credentials).catch((error) => console.error('[Login] Realtime subscription failed:', error));
	return context;
}

interface PendingOAuth {
	companyId: string;
	state: string;
}

let pendingOAuth: PendingOAuth | null = null;

export const hasPendingOAuthSession = () => pendingOAuth !== null;
export function clearPendingOAuthSession(): void {
	pendingOAuth = null;
}

const signInEvent = (name: string, detail?: unknown) => window.dispatchEvent(new CustomEvent(name, { detail }));

// The page listens for one Google sign-in at a time: a new start removes the
// listeners of the one before, so one browser return completes one sign-in.
let stopOAuthListeners = () => {};

export async function startGoogleSignIn(companyId: string): Promise<string> {
	stopOAuthListeners();
	const started = await invoke('start_google_oauth', {
		companyId
	});
	pendingOAuth = { companyId, state: started.state };
	const stops: (() => void)[] = [];
	let stopped = false;
	const stopAll = () => {
		stopped = true;
		stops.splice(0).forEach((stop) => stop());
	};
	stopOAuthListeners(); // a start that overlapped this one
	stopOAuthListeners = stopAll;
	// A listener that arrives after its sign-in was replaced goes at once.
	const keep = (stop: () => void) => (stopped ? stop() : stops.push(stop));
	try {
		keep(
			await listen<{ code: string; state: string }>('oauth-callback', (payload) => {
				stopAll();
				completeGoogleSignIn(payload.code, payload.state).then(
					() => signInEvent('google-signin-complete'),
					(error) => {
						console.error('[Login] Google sign-in failed:', error);
						signInEvent('google-signin-error', { error: reasonText(error) });
					}
				);
			})
		);
		keep(
			await listen<{ error: string }>('oauth-callback-error', (payload) => {
				stopAll();
				clearPendingOAuthSession();
				signInEvent('google-signin-error', { error: payload.error });
			})
		);
	} catch {
		// Without the events the browser's redirect back to "/" still completes it.
	}
	try {
		await opener.openUrl(started.auth_url);
	} catch {
		window.open(started.auth_url, '_blank', 'popup,width=500,height=600');
	}
	return started.state;
}

export async function completeGoogleSignIn(code: string, state: string): Promise<TenantContext> {
	if (!pendingOAuth) throw new Error('No pending OAuth session');
	if (state !== pendingOAuth.state) throw new Error('OAuth state mismatch - possible CSRF attack');
	const reply = await invoke('complete_google_oauth', {
		code,
		receivedState: state,
		companyId: pendingOAuth.companyId
	});
	const context = contextOf(reply?.context);
	clearPendingOAuthSession();
	await realtimeSetup(await adopt(context, context.tenant_id), undefined, reply.google_id_token);
	return context;
}

export async function adoptWebviewSession(companyId: string, credential: CloudCredential): Promise<TenantContext> {
	const context = contextOf(
		await invoke('complete_apple_signin', {
			firebaseIdToken: await credential.user.getIdToken(),
			refreshToken: credential.user.refreshToken ?? null,
			companyId
		})
	);
	await realtimeSetup(await adopt(context, context.tenant_id));
	return context;
}

export async function completeAppleSignIn(companyId: string, identityToken: string, rawNonce: string) {
	await initializeFirebase(await invoke('get_firebase_config', { companyId }));
	return adoptWebviewSession(companyId, await signInWithAppleCredential(identityToken, rawNonce));
}

export async function loadTenantContext(): Promise<TenantContext | null> {
	try {
		const reply = await invoke('get_current_tenant');
		if (reply === null) return null;
		const context = contextOf(reply);
		await realtimeSetup(await adopt(context, context.tenant_id));
		return context;
	} catch (error) {
		console.error('Failed to load tenant context:', error);
		return null;
	}
}

export async function saveTenantContext(context: TenantContext): Promise<void> {
	await realtimeSetup(await adopt(contextOf(context), context.tenant_id));
}

export async function getOfflineIdentity(): Promise<OfflineIdentity | null> {
	try {
		return await invoke('get_offline_identity');
	} catch {
		return null;
	}
}

export async function logout(): Promise<void> {
	await stopFeatures();
	webviewSignedIn.set(false);
	webviewAuthError.set(null);
	try {
		await cleanupFirebase();
	} catch (error) {
		console.error('[Tenant] Firebase sign-out on logout failed:', error);
	}
	try {
		await invoke('logout');
	} catch (error) {
		console.error('[Tenant] Native logout command failed; clearing local session anyway:', error);
	}
	tenant.set(null);
	offlineSurveys.set(null);
	webviewAuthError.set(null);
	applyBranding(DEFAULT_BRANDING);
	applyProviderTheme(BRANDED_THEME_ID);
}
