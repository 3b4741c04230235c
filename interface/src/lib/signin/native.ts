// The sign-in screens' calls into the native side, so the screens hold no
// command names.

import { appleSignIn, invoke, os, pluginCall } from '$lib/native';
import { initializeFirebase, signInWithApple } from '$lib/cloud/firebase';
import { adoptWebviewSession, completeAppleSignIn, saveTenantContext } from '$lib/session';

/** Starts the cloud client with the web settings of the company's project. */
export async function startCompanyCloud(companyId: string): Promise<void> {
	await initializeFirebase(await invoke('get_firebase_config', { companyId }));
}

/** Trades the token from the Android Google sign-in for a session, and keeps it. */
export async function finishAndroidGoogleSignIn(firebaseIdToken: string, companyId: string): Promise<void> {
	await saveTenantContext(await invoke('complete_android_google_signin', { firebaseIdToken, companyId }));
}

/** Trades the token a verified e-mail code gave for a session, and keeps it. */
export async function finishCodeSignIn(customToken: string, companyId: string): Promise<void> {
	await saveTenantContext(await invoke('complete_code_signin', { customToken, companyId }));
}

/** Whether to offer Apple: always on iOS, on macOS when the system's sign-in is there. */
export async function appleOffered(): Promise<boolean> {
	const platform = await os.platform().catch(() => null);
	return platform === 'ios' || (platform === 'macos' && (await pluginCall<boolean>('siwa', 'is_available').catch(() => false)));
}

const hex = (bytes: Uint8Array) => [...bytes].map((b) => b.toString(16).padStart(2, '0')).join('');

/** The SHA-256 of a text, in hex: Apple gets only the hash of the nonce. */
export async function sha256Hex(text: string): Promise<string> {
	return hex(new Uint8Array(await crypto.subtle.digest('SHA-256', new TextEncoder().encode(text))));
}

/** Signs in with Apple: the system's sheet where there is one, else the cloud's pop-up. */
export async function signInWithAppleFor(companyId: string): Promise<void> {
	const platform = await os.platform().catch(() => null);
	if (platform === 'ios' || platform === 'macos') {
		const rawNonce = hex(crypto.getRandomValues(new Uint8Array(32)));
		const credential = await appleSignIn.getAppleIdCredential({ scope: ['fullName', 'email'], nonce: await sha256Hex(rawNonce) });
		if (!credential?.identityToken) throw new Error('Apple did not return an identity token');
		await completeAppleSignIn(companyId, credential.identityToken, rawNonce);
	} else {
		await startCompanyCloud(companyId);
		await adoptWebviewSession(companyId, await signInWithApple());
	}
}
