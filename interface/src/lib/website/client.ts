// The one door to the company's web service. Screens write their requests
// against the deployment's website base; this client sends them to the
// signed-in company's own website, with the application header, the bearer
// token, a time-out, one retry after a 401 and the sign-out when access was
// removed.

import { get } from 'svelte/store';
import { deployment } from '$lib/config/deployment';
import { app, hasBridge, http } from '$lib/native';
import { currentCloudUser } from '$lib/cloud/firebase';
import { logout, signedOutNotice, tenant } from '$lib/session';
import { serviceFor } from './service';
import { ACCESS_REMOVED_TEXT, AccessRemovedError, ApiTimeoutError, NoWebsiteError, NOT_SIGNED_IN_TEXT } from './errors';

export const API_TIMEOUT_MS = 20_000;
const SESSION_ENDING_CODES = ['auth/user-disabled', 'auth/user-token-expired'];
export const WEBSITE_BASE = deployment.websiteBase;

export interface ApiInit extends RequestInit {
	timeoutMs?: number;
}

let versionTag: Promise<string> | undefined;

/** The running version for the application header, read once. */
export function appVersionTag(): Promise<string> {
	versionTag ??= hasBridge() ? app.getVersion().catch(() => 'unknown') : Promise.resolve('web');
	return versionTag;
}

const isWebsiteUrl = (url: string) => url.startsWith(WEBSITE_BASE + '/');

export function rewriteForTenant(url: string): string {
	if (!isWebsiteUrl(url)) return url;
	const context = get(tenant);
	if (!context) return url;
	const origin = serviceFor(context).websiteUrl;
	if (!origin) throw new NoWebsiteError();
	return origin + url.slice(WEBSITE_BASE.length);
}

export function bodyForMethod(method: string | undefined, body: BodyInit | null | undefined, url: string) {
	if (body === undefined || body === null) return undefined;
	if ((method ?? 'GET').toUpperCase() === 'GET') {
		console.warn(`[api] A GET to ${url} was given a body; it was dropped, as a GET with a body is refused before it reaches the website.`);
		return undefined;
	}
	return body;
}

export async function fetchWithTimeout(url: string, options: ApiInit = {}): Promise<Response> {
	const { timeoutMs = API_TIMEOUT_MS, signal, ...init } = options;
	const controller = new AbortController();
	const passOn = () => controller.abort();
	if (signal?.aborted) controller.abort();
	else signal?.addEventListener('abort', passOn, { once: true });
	let timedOut = false;
	const timer = setTimeout(() => {
		timedOut = true;
		controller.abort();
	}, timeoutMs);
	try {
		let target = url;
		const headers = new Headers(init.headers);
		if (isWebsiteUrl(url)) {
			target = rewriteForTenant(url);
			headers.set('X-Morvel-App', await appVersionTag());
		}
		const body = bodyForMethod(init.method, init.body, url);
		const request = { ...init, headers, body, signal: controller.signal };
		return hasBridge() ? await http.fetch(target, request as Parameters<typeof http.fetch>[1]) : await fetch(target, request);
	} catch (error) {
		if (timedOut) {
			console.warn('[API] Timed out:', url);
			throw new ApiTimeoutError(url, timeoutMs);
		}
		throw error;
	} finally {
		clearTimeout(timer);
		signal?.removeEventListener('abort', passOn);
	}
}

export async function fetchWithToken(url: string, options: ApiInit, token: string): Promise<Response> {
	const headers = new Headers(options.headers);
	headers.set('Authorization', `Bearer ${token}`);
	headers.set('Content-Type', 'application/json');
	console.log('[API] Fetching:', url);
	const response = await fetchWithTimeout(url, { ...options, headers });
	console.log('[API] Response status:', response.status);
	return response;
}

let signingOut: Promise<never> | null = null;

/** Signs the user out once, however many requests find the access removed. */
function forcedSignOut(): Promise<never> {
	signingOut ??= (async () => {
		try {
			if (get(tenant)) {
				signedOutNotice.set(ACCESS_REMOVED_TEXT);
				await logout();
			}
		} finally {
			signingOut = null;
		}
		throw new AccessRemovedError();
	})();
	return signingOut;
}

async function token(forceRefresh: boolean): Promise<string> {
	const user = currentCloudUser();
	if (!user) {
		const access = get(tenant)?.access_token;
		if (access) return access;
		if (!get(tenant) && get(signedOutNotice) === ACCESS_REMOVED_TEXT) throw new AccessRemovedError();
		throw new Error(NOT_SIGNED_IN_TEXT);
	}
	try {
		return await user.getIdToken(forceRefresh);
	} catch (error) {
		if (SESSION_ENDING_CODES.includes((error as { code?: string })?.code ?? '')) return forcedSignOut();
		if (!get(tenant) && get(signedOutNotice) === ACCESS_REMOVED_TEXT) throw new AccessRemovedError();
		throw error;
	}
}

async function accessRemoved(response: Response): Promise<boolean> {
	try {
		return (await response.clone().json())?.error === 'access_removed';
	} catch {
		return false;
	}
}

export async function authorisedFetch(url: string, options: ApiInit = {}): Promise<Response> {
	const send = async (bearer: string) => {
		const headers = new Headers(options.headers);
		headers.set('Authorization', `Bearer ${bearer}`);
		if (typeof options.body === 'string' && !headers.has('Content-Type')) headers.set('Content-Type', 'application/json');
		return fetchWithTimeout(url, { ...options, headers });
	};
	const first = await send(await token(false));
	if (first.status !== 401) return first;
	if (await accessRemoved(first)) return forcedSignOut();
	const second = await send(await token(true));
	if (second.status === 401 && (await accessRemoved(second))) return forcedSignOut();
	return second;
}
