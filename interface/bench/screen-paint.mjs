// What the Chromium list benchmarks against the fake web service share: a
// signed-in page, and one timing of opening a screen until its rows fill the
// window and are painted (first paint), and until all of them are painted.
import { clientGo, signedIn } from '../e2e/native-session.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';

const WEBSITE = 'https://morvelenergy.co.uk';
/** The most one wait on a page may take: a stuck page fails its benchmark rather than holding the run forever. */
export const WAIT_LIMIT = 300_000;

/** A page signed in as `role`, its website requests served by `website`, on the first screen. */
export async function signedInPage(harness, website, role) {
	const session = authSession(role);
	const cloud = cloudScript([role], {
		documents: { [`users/${session.user_id}`]: { role } },
		restoredUser: { uid: session.user_id, email: session.user_email }
	});
	const opened = await harness.newPage({ ...signedIn(session, { cloud }), bridge: { http: { [WEBSITE]: website.origin } }, reachable: [website.origin] });
	await opened.page.goto(`${harness.origin}/`);
	await opened.page.waitForURL(/\/(activity|dashboard)/);
	return opened;
}

/**
 * Milliseconds from opening `path` (from the settings page) until the rows
 * (`selector`) fill the window or all `count` are there, then a frame; and
 * until all `count` are there, then a frame. Fails once WAIT_LIMIT has passed.
 */
export async function paintTimes(page, path, selector, count) {
	await clientGo(page, '/settings');
	await page.waitForURL(/\/settings/);
	await page.evaluate(() => (window.__benchStart = performance.now()));
	await clientGo(page, path);
	return page.evaluate(
		([selector, count, limit]) =>
			new Promise((resolve, reject) => {
				const since = () => performance.now() - window.__benchStart;
				const times = {};
				const poll = () => {
					const rows = document.querySelectorAll(selector);
					if (since() > limit) {
						reject(new Error(`${rows.length} of ${count} rows (${selector}) after ${limit} ms`));
						return;
					}
					const filled = rows.length >= count || (rows.length > 0 && rows[rows.length - 1].getBoundingClientRect().bottom >= innerHeight);
					const done = rows.length >= count;
					requestAnimationFrame(() => {
						if (filled && times.first === undefined) times.first = since();
						if (done) resolve({ ...times, all: since() });
						else poll();
					});
				};
				poll();
			}),
		[selector, count, WAIT_LIMIT]
	);
}
