// The real program started by WebKitWebDriver ("--automation") with fresh
// data, settings and cache folders, driven over plain W3C WebDriver calls.
// Shared by the window tests and the start-up benchmark. `restart` ends the
// program and starts it again on the same data home, as a user quitting and
// opening it again would.

import { spawn } from 'node:child_process';
import { randomUUID } from 'node:crypto';
import { once } from 'node:events';
import { mkdir, mkdtemp, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

/** The address the program's window starts at. */
export const APP_ORIGIN = 'solvaro://localhost';

/** The program's own folder under the data home. */
export const IDENTIFIER = 'uk.co.halvern.solvaro';

async function freePort() {
	const server = createServer();
	await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
	const { port } = server.address();
	await new Promise((resolve) => server.close(resolve));
	return port;
}

/** The processes of group `group` that have not ended (zombies have closed their files). */
async function liveMembers(group) {
	const live = [];
	for (const entry of await readdir('/proc')) {
		if (!/^\d+$/.test(entry)) continue;
		const stat = await readFile(`/proc/${entry}/stat`, 'utf8').catch(() => '');
		// After the parenthesised command name: state, parent, group.
		const [state, , pgrp] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
		if (Number(pgrp) === group && state !== 'Z' && state !== 'X') live.push(Number(entry));
	}
	return live;
}

/** Groups still running; ended at once if this process exits without closing them. */
const groups = new Set();
function killGroup(group) {
	if (group === undefined) return; // the driver never started
	try {
		process.kill(-group, 'SIGKILL');
	} catch (error) {
		if (error.code !== 'ESRCH') throw error;
	}
}
process.on('exit', () => groups.forEach(killGroup));

async function waitFor(check, what, limitMs = 60_000) {
	const end = Date.now() + limitMs;
	for (;;) {
		const value = await check().catch(() => undefined);
		if (value) return value;
		if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
		await sleep(100);
	}
}

/**
 * Starts `program` through a fresh WebKitWebDriver and opens a session on it.
 * `startedAt` is the wall-clock time just before the driver was asked to
 * launch the program. `seed` may fill the program's data folder (`dataDir`)
 * before the program starts; `home` starts it on a home kept from an earlier
 * run instead of a fresh one.
 */
export async function startProgram(program, { env = {}, seed, home: keptHome } = {}) {
	const home = keptHome ?? (await mkdtemp(join(tmpdir(), 'solvaro-ui-')));
	const dataDir = join(home, 'data', IDENTIFIER);
	if (seed) {
		await mkdir(dataDir, { recursive: true, mode: 0o700 });
		await seed(dataDir);
	}
	const port = await freePort();
	// The driver leads a process group of its own that the program and its web
	// and network processes join, so closing can end all of them.
	const driver = spawn('WebKitWebDriver', [`--port=${port}`], {
		detached: true,
		stdio: ['ignore', 'ignore', 'inherit'],
		env: {
			...process.env,
			HOME: home,
			XDG_DATA_HOME: join(home, 'data'),
			XDG_CONFIG_HOME: join(home, 'config'),
			XDG_CACHE_HOME: join(home, 'cache'),
			NO_AT_BRIDGE: '1',
			...env
		}
	});
	groups.add(driver.pid);
	const base = `http://127.0.0.1:${port}`;

	async function call(method, path, body) {
		const response = await fetch(base + path, {
			method,
			headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
			body: body === undefined ? undefined : JSON.stringify(body)
		});
		const reply = await response.json();
		if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${JSON.stringify(reply.value)}`);
		return reply.value;
	}

	let session;
	let closed = false;
	try {
		await waitFor(() => call('GET', '/status').then((s) => s.ready), 'WebKitWebDriver');
		const startedAt = Date.now();
		({ sessionId: session } = await call('POST', '/session', {
			capabilities: {
				alwaysMatch: { 'webkitgtk:browserOptions': { binary: program, args: ['--automation'] } }
			}
		}));
		await call('POST', `/session/${session}/timeouts`, { script: 30_000 });
		return { home, dataDir, startedAt, ...driven(call, `/session/${session}`), close, restart };
	} catch (error) {
		await close();
		throw error;
	}

	/**
	 * Ends the program and starts it again on this home; the new run owns the
	 * home from then on. WebKit writes the page's local storage to disk a
	 * moment after the page sets it, and an ended program loses what was not
	 * written: a last item seen on disk shows every earlier one is there too.
	 */
	async function restart() {
		const mark = `written-${randomUUID()}`;
		await driven(call, `/session/${session}`).run(`localStorage.setItem('solvaro-test-written', ${JSON.stringify(mark)}); return true;`);
		const folder = join(dataDir, 'webview', 'localstorage');
		const encodings = [Buffer.from(mark, 'utf16le'), Buffer.from(mark)];
		await waitFor(async () => {
			for (const name of await readdir(folder)) {
				const bytes = await readFile(join(folder, name));
				if (encodings.some((encoded) => bytes.includes(encoded))) return true;
			}
			return false;
		}, "the page's local storage on disk");
		await close({ keepHome: true });
		return startProgram(program, { env, home });
	}

	async function close({ keepHome = false } = {}) {
		if (closed) return;
		closed = true;
		if (session) await call('DELETE', `/session/${session}`).catch(() => {});
		// A program the driver leaves behind (a loaded machine lets the driver
		// end first) would keep the test's output open after the last case.
		const ended = driver.exitCode === null && driver.signalCode === null ? once(driver, 'exit') : undefined;
		killGroup(driver.pid);
		await ended;
		await waitFor(async () => (await liveMembers(driver.pid)).length === 0, "the program's processes to end");
		groups.delete(driver.pid);
		if (!keepHome) await rm(home, { recursive: true, force: true });
	}
}

/** The calls the tests make on one session. */
function driven(call, at) {
	return {
		/** Runs `body` as an async function in the page; its arguments are `a`. */
		async run(body, ...args) {
			const script =
				'const done = arguments[arguments.length - 1];' +
				`(async (...a) => { ${body} })(...Array.from(arguments).slice(0, -1))` +
				'.then((v) => done({ value: v === undefined ? null : v }), (e) => done({ thrown: String(e) }));';
			const outcome = await call('POST', `${at}/execute/async`, { script, args });
			if ('thrown' in outcome) throw new Error(`page script failed: ${outcome.thrown}`);
			return outcome.value;
		},
		/** Waits until `body` (run in the page) returns something truthy, and returns it. */
		async until(body, what, limitMs) {
			return waitFor(() => this.run(body), what, limitMs);
		},
		/** W3C input actions: WebKitWebDriver delivers pointer sources as mouse input to the page. */
		async actions(sources) {
			await call('POST', `${at}/actions`, { actions: sources });
			await call('DELETE', `${at}/actions`);
		},
		/**
		 * Hands `path` to the file input at `selector`, as its chooser would. A
		 * window driven over WebDriver answers the page's file choosers itself
		 * (WebKit shows no chooser), with the files sent as the input's keys.
		 */
		async chooseFile(selector, path) {
			const found = await call('POST', `${at}/element`, { using: 'css selector', value: selector });
			await call('POST', `${at}/element/${Object.values(found)[0]}/value`, { text: path });
		},
		navigate: (url) => call('POST', `${at}/url`, { url }),
		/** Sets the window's size, as a user dragging its corner would. */
		rect: (size) => call('POST', `${at}/window/rect`, size),
		url: () => call('GET', `${at}/url`),
		/** The visible window as PNG bytes. */
		screenshot: async () => Buffer.from(await call('GET', `${at}/screenshot`), 'base64'),
		/** Saves the visible window as `name` in SOLVARO_SCREENSHOTS. */
		async saveScreenshot(name) {
			await mkdir(process.env.SOLVARO_SCREENSHOTS, { recursive: true });
			await writeFile(join(process.env.SOLVARO_SCREENSHOTS, name), await this.screenshot());
		}
	};
}
