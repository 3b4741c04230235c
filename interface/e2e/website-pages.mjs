// What the browser suites of screens that talk to the fake web service share:
// the harness and the website, started before a suite's cases and closed after,
// and signed-in pages with the website mapped.

import { after, before } from 'node:test';
import { startFakeWebsite } from './fake-website.mjs';
import { startHarness } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { authSession, cloudScript, fullSyncResult } from '../src/lib/native/mock-replies.js';

const WEBSITE = 'https://morvelenergy.co.uk';

/** Called inside a `describe`; `website` is there once the suite's first `before` has run. */
export function websitePages() {
	/** @type {any} */
	let harness;
	const pages = {
		/** @type {any} */
		website: null,
		/** A signed-in page of `role` with the website mapped, at `path`. */
		async open(/** @type {string} */ role, /** @type {string} */ path, { viewport = { width: 1366, height: 768 }, storage = {} } = {}) {
			const session = authSession(role);
			const cloud = cloudScript([role], { restoredUser: { uid: session.user_id, email: session.user_email } });
			const opened = await harness.newPage({
				...signedIn(session, { cloud, storage }),
				bridge: { http: { [WEBSITE]: pages.website.origin }, commands: { full_sync: { ok: fullSyncResult() }, list_admin_tasks: { ok: [] } } },
				reachable: [pages.website.origin]
			});
			await opened.page.setViewportSize(viewport);
			await opened.page.goto(harness.origin + '/');
			// Signing in waits on the loaded machine's first paint: a generous wait.
			await opened.page.waitForURL(/\/(activity|dashboard)/, { timeout: 180_000 });
			if (path !== '/') await clientGo(opened.page, path);
			return opened;
		}
	};
	before(async () => {
		harness = await startHarness();
		pages.website = await startFakeWebsite();
		pages.website.accept = (/** @type {string} */ token) => token.startsWith('fake-id.halvern-v3.');
	});
	after(async () => {
		await harness?.close();
		await pages.website?.close();
	});
	return pages;
}
