import { get } from 'svelte/store';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { installMockBridge } from '$lib/native/mock-bridge.js';
import { installMockCloud } from '$lib/cloud/mock-cloud.js';
import { authSession, cloudScript, firebaseConfig, PASSWORD } from '$lib/native/mock-replies.js';
import { until } from '$lib/testing/until';
import { startFakeWebsite } from '../../../e2e/fake-website.mjs';
import { freshSession } from '$lib/testing/fresh-session';

// The first import compiles the whole module graph, which takes as long as
// the machine is busy: done once here, outside every case's time limit.
await import('$lib/session');
await import('./index');

let website: Awaited<ReturnType<typeof startFakeWebsite>>;
let bridge: ReturnType<typeof installMockBridge>;
let cloud: ReturnType<typeof installMockCloud>;

beforeAll(async () => (website = await startFakeWebsite()));
afterAll(() => website.close());

beforeEach(() => {
	website.requests.length = 0;
	bridge = installMockBridge(window, {
		commands: {
			login: { ok: authSession('sales') },
			get_firebase_config: { ok: firebaseConfig },
			logout: { ok: null },
			'plugin:app|version': { ok: '1.4.0' }
		},
		http: { 'https://morvelenergy.co.uk': website.origin }
	});
	cloud = installMockCloud(window, cloudScript(['sales']));
	website.accept = (token: string) => token === cloud.currentIdToken();
});

afterEach(() => {
	vi.useRealTimers();
	delete window.__SOLVARO_CLOUD__;
});

/** A page load signed in as sales, with its cloud session up. */
async function signedIn() {
	vi.resetModules();
	const session = await freshSession();
	const client = await import('./index');
	await session.login('sales@morvelenergy.co.uk', PASSWORD, 'morvel-direct');
	await until(session.webviewSignedIn, Boolean);
	// A sales sign-in asks the website for a running dialler session and where calls ring; the cases count their own requests.
	await vi.waitFor(() => expect(website.requests.map((r) => r.path).sort()).toEqual(['/api/solvaro/dialler/sessions', '/api/solvaro/me/call-phone']), {
		timeout: 20_000
	});
	website.requests.length = 0;
	return { session, client };
}

const bearer = (i: number) => website.requests[i].headers.authorization;

describe('authorised requests', () => {
	it('sends to the company’s website with the application header and the cloud token', async () => {
		const { client } = await signedIn();
		const response = await client.authorisedFetch(`${client.WEBSITE_BASE}/api/solvaro/customers?page=2`, {
			method: 'POST',
			body: JSON.stringify({ a: 1 })
		});
		expect(response.status).toBe(200);
		expect(website.requests).toHaveLength(1);
		expect(website.requests[0]).toMatchObject({ method: 'POST', path: '/api/solvaro/customers?page=2', body: '{"a":1}' });
		expect(website.requests[0].headers['x-morvel-app']).toBe('1.4.0');
		expect(bearer(0)).toBe(`Bearer ${cloud.currentIdToken()}`);
	});

	it('retries a plain 401 once with a refreshed token', async () => {
		const { client } = await signedIn();
		website.answer('/api/solvaro/customers', { status: 401, body: { error: 'expired' } });
		const response = await client.authorisedFetch(client.endpoints.customers);
		expect(response.status).toBe(200);
		expect(website.requests).toHaveLength(2);
		expect(bearer(0)).not.toBe(bearer(1));
		expect(bearer(1)).toBe(`Bearer ${cloud.currentIdToken()}`);
	});

	it('signs the user out once when the website says access was removed', async () => {
		const { client, session } = await signedIn();
		vi.spyOn(console, 'log').mockImplementation(() => {});
		for (let i = 0; i < 3; i++) website.answer('/api/solvaro/customers', { status: 401, body: { error: 'access_removed' } });
		const outcomes = await Promise.allSettled([0, 1, 2].map(() => client.authorisedFetch(client.endpoints.customers)));
		expect(outcomes.map((o) => o.status === 'rejected' && (o.reason as Error).name)).toEqual([
			'AccessRemovedError',
			'AccessRemovedError',
			'AccessRemovedError'
		]);
		expect(website.requests).toHaveLength(3);
		expect(bridge.calls.filter((c) => c.command === 'logout')).toHaveLength(1);
		expect(get(session.tenant)).toBeNull();
		expect(get(session.signedOutNotice)).toBe('Your access has been removed. Speak to your manager.');
	});

	it('signs out when the cloud has disabled the user', async () => {
		const { client, session } = await signedIn();
		cloud.disableUser('u-sales');
		await expect(client.authorisedFetch(client.endpoints.customers)).rejects.toThrow('Your access has been removed. Speak to your manager.');
		expect(get(session.tenant)).toBeNull();
		expect(website.requests).toHaveLength(0);
	});

	it('falls back to the native access token, and refuses without either', async () => {
		vi.resetModules();
		const session = await freshSession();
		const client = await import('./index');
		await expect(client.authorisedFetch(client.endpoints.customers)).rejects.toThrow('Not signed in. Sign out and back in, then try again.');
		session.tenant.set(authSession('sales') as never);
		website.accept = (token: string) => token === 'native-access.sales';
		expect((await client.authorisedFetch(client.endpoints.customers)).status).toBe(200);
	});

	it('gives up on a website that does not answer', async () => {
		const { client } = await signedIn();
		vi.spyOn(console, 'warn').mockImplementation(() => {});
		website.answer('/api/solvaro/customers', { hang: true });
		await expect(client.authorisedFetch(client.endpoints.customers, { timeoutMs: 1000 })).rejects.toMatchObject({
			name: 'ApiTimeoutError',
			message: 'No reply from the server after 1s'
		});
		expect(new client.ApiTimeoutError('x', client.API_TIMEOUT_MS).message).toBe('No reply from the server after 20s');
	});

	it('sends nothing for a company without a website, and leaves other addresses alone', async () => {
		const { client, session } = await signedIn();
		session.tenant.update((t) => t && { ...t, tenant_slug: 'elsewhere' });
		await expect(client.authorisedFetch(client.endpoints.customers)).rejects.toMatchObject({ name: 'NoWebsiteError' });
		expect(client.rewriteForTenant('https://other.example/x')).toBe('https://other.example/x');
		await expect(client.fetchWithTimeout('https://other.example/x')).rejects.toBe('url not allowed on the configured scope: https://other.example/x');
		expect(website.requests).toHaveLength(0);
	});

	it('drops the body of a GET and says so', async () => {
		const { client } = await signedIn();
		const warn = vi.spyOn(console, 'warn');
		expect((await client.authorisedFetch(client.endpoints.customers, { body: '{}' })).status).toBe(200);
		expect(website.requests[0].body).toBe('');
		expect(warn.mock.calls.some(([text]) => String(text).startsWith('[api] A GET to '))).toBe(true);
	});
});
