import { afterEach, describe, expect, it, vi } from 'vitest';
import { installMockBridge } from '$lib/native/mock-bridge.js';
import { installMockCloud } from '$lib/cloud/mock-cloud.js';
import { authSession, cloudScript, firebaseConfig, PASSWORD } from '$lib/native/mock-replies.js';
import { until } from '$lib/testing/until';
import type { LeadWatch } from './watch';
import { freshSession } from '$lib/testing/fresh-session';

// The first import compiles the whole module graph: once, outside every case's time limit.
await import('$lib/session');

let cloud: ReturnType<typeof installMockCloud>;

const LEADS = {
	'lead_index/l1': { collection: 'quickQuotes', reached: true, firstName: 'Ann', status: 'contacted' },
	'quickQuotes/l1': { firstName: 'Ann', lastName: 'Lee', status: 'contacted' },
	'lead_index/l2': { reached: false },
	'leads/l2': { name: 'Bo' }
};

/** A page load signed in as sales, the cloud holding the leads above. */
async function signedIn() {
	vi.resetModules();
	installMockBridge(window, { commands: { login: { ok: authSession('sales') }, get_firebase_config: { ok: firebaseConfig } } });
	const script = cloudScript(['sales']);
	Object.assign(script.projects['halvern-v3'].documents, LEADS);
	cloud = installMockCloud(window, script);
	const session = await freshSession();
	await session.login('sales@morvelenergy.co.uk', PASSWORD, 'morvel-direct');
	await until(session.webviewSignedIn, Boolean);
	return import('./watch');
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

/** Records what a watch hears; `heard(n)` waits for the n-th state. */
function recorder() {
	const states: LeadWatch[] = [];
	const listener = (state: LeadWatch) => states.push(state);
	const heard = async (n: number) => {
		while (states.length < n) await settle();
		return states.map((s) => s.state);
	};
	return { states, listener, heard };
}

afterEach(() => {
	vi.useRealTimers();
	delete window.__SOLVARO_CLOUD__;
});

describe('watching a lead', () => {
	it('finds the collection in the index and goes from loading to ready', async () => {
		const { watchLead } = await signedIn();
		const open = cloud.openListeners;
		const r = recorder();
		const stop = watchLead('l1', null, r.listener);
		expect(await r.heard(2)).toEqual(['loading', 'ready']);
		expect(r.states[1]).toMatchObject({ lead: { id: 'l1', collection: 'quickQuotes', name: 'Ann Lee', status: 'contacted', reached: true } });
		cloud.updateDocument('quickQuotes/l1', { status: 'qualified' });
		await r.heard(3);
		expect(r.states[2]).toMatchObject({ state: 'ready', lead: { status: 'qualified' } });
		stop();
		expect(cloud.openListeners).toBe(open);
	});

	it('follows a cached answer with the server’s', async () => {
		const { watchLead } = await signedIn();
		cloud.setOffline(true);
		const r = recorder();
		watchLead('nobody', 'leads', r.listener);
		expect(await r.heard(2)).toEqual(['loading', 'loading']);
		cloud.setOffline(false);
		expect(await r.heard(3)).toEqual(['loading', 'loading', 'missing']);
	});

	it('says offline when the cache has nothing and the browser is offline', async () => {
		const { watchLead } = await signedIn();
		cloud.setOffline(true);
		vi.spyOn(navigator, 'onLine', 'get').mockReturnValue(false);
		const r = recorder();
		watchLead('nobody', 'eligibility_leads', r.listener);
		expect(await r.heard(2)).toEqual(['loading', 'offline']);
	});

	it('gives the listener’s failure as an error', async () => {
		const { watchLead } = await signedIn();
		cloud.refuse('leads');
		const r = recorder();
		watchLead('l2', 'leads', r.listener);
		expect(await r.heard(2)).toEqual(['loading', 'error']);
		expect((r.states[1] as { message: string }).message).toMatch(/permission/i);
	});

	it('hears nothing after it is stopped, even before the index answered', async () => {
		const { watchLead } = await signedIn();
		const open = cloud.openListeners;
		const r = recorder();
		watchLead('l2', null, r.listener)();
		await settle();
		await settle();
		expect(r.states.map((s) => s.state)).toEqual(['loading']);
		expect(cloud.openListeners).toBe(open);
	});

	it('gets a lead from its index, or none', async () => {
		const { getLead } = await signedIn();
		await expect(getLead('l1')).resolves.toMatchObject({ id: 'l1', collection: 'quickQuotes', name: 'Ann', reached: true });
		await expect(getLead('l9')).resolves.toBeNull();
	});
});
