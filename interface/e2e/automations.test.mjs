// The automations screen and the company's standard bottom bar in a real
// browser against the fake web service.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startFakeWebsite } from './fake-website.mjs';
import { startHarness } from './harness.mjs';
import { signedIn } from './native-session.mjs';
import { authSession, cloudScript, fullSyncResult } from '../src/lib/native/mock-replies.js';

const WEBSITE = 'https://morvelenergy.co.uk';

describe('automations', () => {
	let harness;
	let website;
	before(async () => {
		harness = await startHarness();
		website = await startFakeWebsite();
		website.accept = (token) => token.startsWith('fake-id.halvern-v3.');
	});
	after(async () => {
		await harness?.close();
		await website?.close();
	});

	/** A signed-in page of `role` with the website mapped, at `path`. */
	async function open(role, path, { viewport = { width: 1366, height: 768 }, storage = {} } = {}) {
		const session = authSession(role);
		const cloud = cloudScript([role], { restoredUser: { uid: session.user_id, email: session.user_email } });
		const opened = await harness.newPage({
			...signedIn(session, { cloud, storage }),
			bridge: { http: { [WEBSITE]: website.origin }, commands: { full_sync: { ok: fullSyncResult() }, list_admin_tasks: { ok: [] } } },
			reachable: [website.origin]
		});
		await opened.page.setViewportSize(viewport);
		await opened.page.goto(harness.origin + path);
		return opened;
	}

	it("shows a sales user his company's standard bar", async () => {
		website.automations.dock = { sales: ['/people', '/calendar'] };
		website.automations.dockRole = 'sales';
		const { context, page } = await open('sales', '/');
		const dock = page.getByRole('navigation', { name: 'Bottom bar' });
		await page.waitForFunction(() => localStorage.getItem('kowa-dock-standard:sales') === '["/people","/calendar"]');
		await dock.getByRole('link', { name: 'Calendar' }).waitFor();
		assert.deepEqual(await dock.getByRole('link').allInnerTexts(), ['People', 'Calendar']);
		await context.close();
	});
});
