// One browser per test file: Debian's Chromium driven by playwright-core,
// the built interface packed and served on 127.0.0.1 by tools/ui-serve exactly
// as the program serves it (same table, fallbacks, MIME types and policy), and
// the scripted native bridge installed in every page before the interface's
// own scripts run.

import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';
import { chromium } from 'playwright-core';
import { installMockBridge } from '../src/lib/native/mock-bridge.js';
import { installMockCloud } from '../src/lib/cloud/mock-cloud.js';

const buildFolder = fileURLToPath(new URL('../../build/ci/interface/dist', import.meta.url));
const uiServe = fileURLToPath(new URL('../../build/ci/tools/ui-serve/ui-serve', import.meta.url));

/** Starts tools/ui-serve on `folder`; resolves once it listens. */
async function startServer(folder) {
	const server = spawn(process.env.SOLVARO_UI_SERVE ?? uiServe, [folder], {
		stdio: ['ignore', 'pipe', 'inherit']
	});
	const exited = once(server, 'exit').then(([code]) => {
		throw new Error(`ui-serve ended (${code}) before it listened`);
	});
	const listening = (async () => {
		for await (const line of createInterface({ input: server.stdout })) {
			const address = /^ui-serve: (http:\/\/127\.0\.0\.1:\d+)\//.exec(line);
			if (address) return address[1];
		}
		return exited;
	})();
	const origin = await Promise.race([listening, exited, once(server, 'error').then(([e]) => Promise.reject(e))]);
	exited.catch(() => {});
	return {
		origin,
		async close() {
			if (server.exitCode !== null) return;
			server.kill('SIGTERM');
			await once(server, 'exit');
		}
	};
}

/** `folder` serves another built page in place of the interface; `args` are more Chromium switches (a fake camera, say). */
export async function startHarness({ folder, args = [] } = {}) {
	const server = await startServer(folder ?? process.env.SOLVARO_UI_BUILD ?? buildFolder);
	const browser = await chromium.launch({
		executablePath: process.env.SOLVARO_CHROMIUM ?? '/usr/bin/chromium',
		headless: true,
		args: [
			'--no-sandbox',
			'--disable-gpu',
			'--disable-background-networking',
			// Nothing but the test server is reachable, whatever the page asks for.
			'--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
			...args
		]
	});

	/**
	 * A fresh context and page. `bridge` scripts the native commands
	 * ({commands: {name: {ok} | {err}}}); `native`, a self-contained function
	 * given the bridge's control and `nativeArg`, scripts answers that need code;
	 * `cloud` installs the in-memory cloud with that script; `storage` seeds
	 * local storage; `reachable` lists loopback origins (fake services) the
	 * page may reach besides the test server; `hasTouch` gives it a touch screen; `timezoneId` sets its clock's
	 * zone and `locale` its language. The scripted HTTP plugin fetches
	 * them from the page, where the shell's plugin would fetch from outside it,
	 * so such a page is not held to the page's connection policy.
	 */
	async function newPage({
		bridge = {},
		native,
		nativeArg = null,
		cloud,
		storage = {},
		colorScheme = 'light',
		permissions = [],
		reachable = [],
		hasTouch = false,
		timezoneId,
		locale
	} = {}) {
		const context = await browser.newContext({ colorScheme, permissions, hasTouch, timezoneId, locale, bypassCSP: reachable.length > 0 });
		await context.route(
			(url) => url.origin !== server.origin && !reachable.includes(url.origin),
			(route) => route.abort('blockedbyclient')
		);
		await context.addInitScript({
			content: `{
				const control = (${installMockBridge})(window, ${JSON.stringify(bridge)});
				${native ? `(${native})(control, ${JSON.stringify(nativeArg)});` : ''}
				${cloud ? `(${installMockCloud})(window, ${JSON.stringify(cloud)});` : ''}
			}
				for (const [key, value] of Object.entries(${JSON.stringify(storage)})) localStorage.setItem(key, value);`
		});
		// CI runs these beside the real-window suites on a loaded machine; Playwright's 30 s is too tight there.
		context.setDefaultTimeout(60_000);
		const page = await context.newPage();
		return { context, page };
	}

	return {
		origin: server.origin,
		newPage,
		async close() {
			await browser.close();
			await server.close();
		}
	};
}

/**
 * Waits for a condition of the fakes' records or of the page, polling from
 * outside the page, whose own timers may stand still under a test's clock.
 */
export async function until(/** @type {() => boolean | Promise<boolean>} */ condition, what = 'the condition', timeoutMs = 60_000) {
	for (const end = Date.now() + timeoutMs; !(await condition()); await new Promise((next) => setTimeout(next, 25)))
		if (Date.now() > end) throw new Error(`gave up waiting for ${what}`);
}

/** The colour of one pixel of a page, as "#rrggbb", from a real screenshot. */
export async function pixelColour(page, x, y) {
	const png = await page.screenshot({ clip: { x, y, width: 1, height: 1 }, type: 'png' });
	// A one-pixel PNG: whatever its row filter, the pixel's bytes follow the filter byte.
	let offset = 8;
	const data = [];
	let channels = 0;
	while (offset < png.length) {
		const length = png.readUInt32BE(offset);
		const type = png.toString('latin1', offset + 4, offset + 8);
		const body = png.subarray(offset + 8, offset + 8 + length);
		if (type === 'IHDR') channels = { 2: 3, 6: 4 }[body[9]];
		if (type === 'IDAT') data.push(body);
		offset += 12 + length;
	}
	const row = inflateSync(Buffer.concat(data));
	const hex = [...row.subarray(1, 1 + Math.min(channels, 3))].map((b) => b.toString(16).padStart(2, '0'));
	return '#' + hex.join('');
}
