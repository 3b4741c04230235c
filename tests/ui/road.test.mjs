// The real window against every fake at once, through the signed-in helper:
// the page's cloud session signs in to the cloud fake the test page script
// installs, the company's web services answer over TLS at their real host
// names only to the world's users' tokens, the older ones too, as the real
// service takes every unexpired one; the access request reaches its own
// service signed out, and addresses handed to the desktop's opener are
// recorded. Needs SOLVARO_PROGRAM, SOLVARO_FAKES and SOLVARO_SCREENSHOTS.

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { startDemo } from './demo.mjs';
import { DEMO_WORLD, OFFICE } from './demo-world.mjs';
import { APP_ORIGIN, startProgram } from './program.mjs';
import { ACCESS_KEY, cloudScript, DATA_ALERT, pageScript, road as stepsOn, startSignedIn, startSignedOut } from './signed-in.mjs';

const programs = { program: process.env.SOLVARO_PROGRAM, fakes: process.env.SOLVARO_FAKES };
const SALES = { uid: 'u-sales', email: 'sales@acme.test', password: 'correct horse', role: 'sales' };
const WORLD = {
	project: 'acme-cloud',
	apiKey: 'AIzaSyFakeAcme0Web0Api0Key000000000000',
	// Its service row's website is solvaro-app.web.app; the other website host is left out of the map.
	company: { id: 'solvaro', name: 'Acme' },
	users: [SALES, { uid: 'u-field', email: 'field@acme.test', password: 'other horse', role: 'engineer' }],
	websiteHosts: ['solvaro-app.web.app']
};
const CHECK_PATH = '/api/solvaro/road-check';

// In the page: a request through the shell's HTTP plugin, as the website client makes it.
const SHELL_FETCH = `
	const shellFetch = async (url, headers) => {
		const b = window.__SOLVARO__;
		try {
			const rid = await b.invoke('plugin:http|fetch', { clientConfig: { method: 'GET', url, headers } });
			const sent = await b.invoke('plugin:http|fetch_send', { rid });
			const pieces = [];
			for (;;) {
				const piece = await b.invokeBytes('plugin:http|fetch_read_body', { rid: sent.rid });
				if (piece.length === 0) break;
				pieces.push(piece);
			}
			return { status: sent.status, body: await new Blob(pieces).text() };
		} catch (error) {
			return { failed: String(error) };
		}
	};
	const cloud = window.__SOLVARO_CLOUD_MOCK__;
`;
const noDataAlert = (window) =>
	window.run(
		`return [...document.querySelectorAll('[role=alert]')].every((el) => !el.innerText.startsWith(${JSON.stringify(DATA_ALERT)}));`
	);

describe('the window road to the fakes', () => {
	it('signs the page in to the cloud fake, reaches the website over TLS with the current token only, and survives a reload', async () => {
		const road = await startSignedIn(programs, WORLD, { user: SALES });
		try {
			const { window } = road;
			assert.equal(await noDataAlert(window), true);
			const who = await window.run(
				`const native = await window.__SOLVARO__.invoke('get_current_tenant', {});
				 const cloud = window.__SOLVARO_CLOUD_MOCK__;
				 return { native: native.user_id, cloud: cloud.app.auth.user.uid, calls: cloud.calls.map(([name]) => name) };`
			);
			assert.ok(who.calls.includes('signInWithEmailAndPassword'), who.calls.join(', '));
			assert.deepEqual({ native: who.native, cloud: who.cloud }, { native: SALES.uid, cloud: SALES.uid });

			road.website.answer(CHECK_PATH, { status: 200, body: { scripted: 1 } }, { status: 200, body: { scripted: 2 } });
			const calls = await window.run(
				`${SHELL_FETCH}
				 const url = 'https://solvaro-app.web.app${CHECK_PATH}';
				 const headers = (token) => [['X-Morvel-App', 'road'], ['Authorization', 'Bearer ' + token]];
				 const first = cloud.currentIdToken();
				 const current = await shellFetch(url, headers(first));
				 const renewed = await cloud.app.auth.user.getIdToken(true);
				 const afterRefresh = await shellFetch(url, headers(renewed));
				 const older = await shellFetch(url, headers(first));
				 const foreign = await shellFetch(url, headers(renewed.replace('${SALES.uid}', 'u-stranger')));
				 const unmapped = await shellFetch('https://morvelenergy.co.uk${CHECK_PATH}', headers(renewed));
				 return { first, current, afterRefresh, older, foreign, unmapped };`
			);
			assert.deepEqual(calls.current, { status: 200, body: '{"scripted":1}' });
			assert.deepEqual(calls.afterRefresh, { status: 200, body: '{"scripted":2}' });
			assert.deepEqual(calls.older, { status: 200, body: '{"ok":true}' });
			assert.equal(calls.foreign.status, 401);
			assert.match(calls.unmapped.failed, /^error sending request for url \(https:\/\/morvelenergy\.co\.uk\/api\/solvaro\/road-check\): .*connect/i);
			const logged = road.website.requests.filter((r) => r.path === CHECK_PATH);
			assert.equal(logged.length, 4);
			assert.equal(logged[0].headers.host, 'solvaro-app.web.app');
			assert.equal(logged[0].headers['x-morvel-app'], 'road');
			assert.equal(logged[0].headers.authorization, `Bearer ${calls.first}`);

			// A reload restores the session: the seam installs a fresh cloud fake, which restores the user.
			await window.navigate(`${APP_ORIGIN}/`);
			await road.page.cloudSignedIn();
			const restored = await window.run(`return window.__SOLVARO_CLOUD_MOCK__.calls.map(([name]) => name);`);
			assert.ok(!restored.includes('signInWithEmailAndPassword'), restored.join(', '));
			assert.equal(await noDataAlert(window), true);
			await window.saveScreenshot('road-signed-in.png');

			await window.run(`await window.__SOLVARO__.invoke('plugin:opener|open_url', { url: 'https://solvaro-app.web.app/x' }); return true;`);
			const opened = await waitFor(() => road.opened().then((list) => list.length > 0 && list));
			assert.deepEqual(opened, ['https://solvaro-app.web.app/x']);
		} finally {
			await road.close();
		}
	});

	it('sends the access request, signed out, to its own service with its key and JSON body', async () => {
		const road = await startSignedOut(programs, WORLD);
		try {
			road.access.answer('/v1/access-request', { status: 201 });
			const { page } = road;
			await page.press('Continue');
			await page.press('Company not on here yet? Talk to us about an account');
			await page.type('Your name', ' Sam ');
			await page.type('Company', 'Taylor Ltd');
			await page.type('Work email', 'Sam@Taylor.co.uk');
			await page.press('Send enquiry');
			await page.shows("Thanks, that's with us");
			const sent = road.access.requests.at(-1);
			assert.equal(sent.path, '/v1/access-request');
			assert.equal(sent.headers.host, 'access.halvern.co.uk');
			assert.equal(sent.headers['x-app-key'], ACCESS_KEY);
			assert.deepEqual(JSON.parse(sent.body), { name: 'Sam', company: 'Taylor Ltd', email: 'sam@taylor.co.uk', phone: null, message: null });
		} finally {
			await road.close();
		}
	});

	it('leaves the page offline and says why when the page script throws', async () => {
		const dir = await mkdtemp(join(tmpdir(), 'solvaro-road-'));
		try {
			// The cloud fake cannot be installed: the page then has none, as offline.
			const broken = join(dir, 'page-script.js');
			await writeFile(
				broken,
				`Object.defineProperty(window, '__SOLVARO_CLOUD__', { set() { throw new Error('no cloud here'); } });\n` +
					pageScript(cloudScript(WORLD, SALES))
			);
			const road = await startSignedOut(programs, WORLD, { env: { SOLVARO_TEST_PAGE_SCRIPT: broken } });
			try {
				await assert.rejects(road.signIn(), (error) => {
					assert.match(error.message, /^Signed in, but your data can't be loaded\..*The page script failed: Error: no cloud here/s);
					return true;
				});
			} finally {
				await road.close();
			}
		} finally {
			await rm(dir, { recursive: true, force: true });
		}
	});

	it('opens the demo signed out, and its office user signs in to the layout with no data alert', async () => {
		const { world, launched: window } = await startDemo({
			fakes: programs.fakes,
			launch: (env) => startProgram(programs.program, { env })
		});
		try {
			const page = stepsOn(window);
			await page.signIn(OFFICE, DEMO_WORLD.company.name);
			await page.cloudSignedIn();
			const shown = await page.layout((seen) => seen.path !== '/' && seen.dock !== null);
			assert.notEqual(shown.path, '/');
			assert.ok(shown.dock?.length > 0, JSON.stringify(shown));
			assert.equal(await noDataAlert(window), true);
			await window.saveScreenshot('demo-office.png');
		} finally {
			await window.close();
			await world.close();
		}
	});

	it('stops at start when the page script cannot be read', async () => {
		const home = await mkdtemp(join(tmpdir(), 'solvaro-road-'));
		try {
			const missing = join(home, 'no-such-script.js');
			const program = spawn(programs.program, [], {
				stdio: ['ignore', 'ignore', 'pipe'],
				env: { ...process.env, HOME: home, XDG_DATA_HOME: join(home, 'data'), XDG_CONFIG_HOME: join(home, 'config'), XDG_CACHE_HOME: join(home, 'cache'), SOLVARO_TEST_PAGE_SCRIPT: missing }
			});
			let stderr = '';
			program.stderr.on('data', (chunk) => (stderr += chunk));
			const timer = setTimeout(() => program.kill('SIGKILL'), 60_000);
			const [code] = await once(program, 'exit');
			clearTimeout(timer);
			assert.notEqual(code, 0);
			assert.match(stderr, new RegExp(`test page script: cannot read ${missing.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}`));
		} finally {
			await rm(home, { recursive: true, force: true });
		}
	});
});

async function waitFor(check, limitMs = 10_000) {
	const end = Date.now() + limitMs;
	for (;;) {
		const value = await check();
		if (value) return value;
		if (Date.now() > end) throw new Error('timed out');
		await new Promise((resolve) => setTimeout(resolve, 100));
	}
}
