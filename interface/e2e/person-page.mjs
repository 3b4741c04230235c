// Opening the person panel full screen in a signed-in page, for the browser
// files about the panel: on the sample data or against a fake web service.

import { after, before } from 'node:test';
import { startFakeWebsite } from './fake-website.mjs';
import { startHarness } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';

const WEBSITE = 'https://morvelenergy.co.uk';

/**
 * A signed-in page on `path`. `sample` reads the sample data, else `site`;
 * `clock` installs Playwright's clock first (`true` for now, or a start time).
 * @param {{ newPage: Function, origin: string }} harness
 * @param {string} path
 * @param {{ site: { origin: string }, role?: string, sample?: boolean, viewport?: { width: number, height: number }, clock?: boolean | string }} options
 */
export async function openPage(harness, path, { site, role = 'sales', sample = false, viewport, clock = false }) {
	const session = authSession(role);
	const cloud = cloudScript([role], { restoredUser: { uid: session.user_id, email: session.user_email } });
	const { context, page } = await harness.newPage({
		...signedIn(session, { cloud, storage: sample ? { 'kowa-sales-api': 'fixtures' } : {} }),
		// The website's upload host is the fake too: files go there.
		bridge: { http: { [WEBSITE]: site.origin, 'https://storage.googleapis.com': site.origin } },
		reachable: [site.origin]
	});
	if (viewport) await page.setViewportSize(viewport);
	if (clock) await page.clock.install(clock === true ? {} : { time: clock });
	await page.goto(`${harness.origin}/`);
	await page.waitForURL(/\/(activity|dashboard|my-work|people)/);
	await clientGo(page, path);
	return { context, page };
}

/**
 * A browser and the sales user's fake website for the enclosing suite;
 * `open` opens a page on that website unless the options name another `site`.
 */
export function personPanelSuite() {
	const suite = {
		/** @type {any} */ harness: null,
		/** @type {any} */ website: null,
		open: (/** @type {string} */ path, /** @type {Record<string, unknown>} */ options = {}) =>
			openPage(suite.harness, path, { site: suite.website, ...options })
	};
	before(async () => {
		suite.harness = await startHarness();
		suite.website = await startFakeWebsite({ cloudUser: { project: 'halvern-v3', uid: 'u-sales' } });
	});
	after(async () => {
		await suite.harness?.close();
		await suite.website?.close();
	});
	return suite;
}

export const personPath = (/** @type {string} */ key) => `/people/${encodeURIComponent(key)}`;

/** The writes of one kind the fake website did for a person. */
export const writesOf = (
	/** @type {{ sales: { writes: { personKey: string, action: string, body: any }[] } }} */ site,
	/** @type {string} */ key,
	/** @type {string} */ action
) => site.sales.writes.filter((w) => w.personKey === key && w.action === action);
