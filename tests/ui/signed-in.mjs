// A whole test world for the real window, from one user table: the loopback
// cloud services (solvaro-fakes) know the users, their role documents and the
// company directory; the page's cloud fake, installed in every load by the
// program's test page script, knows the same accounts and takes in what the
// company's web services write to the cloud; those (the fake web service over
// TLS) answer at their real host names; one transport file sends the program
// to all of them; and a recording `xdg-open` stands in for the desktop's
// opener. Then the program starts and signs in as a user does: pointer and
// keys.
//
// Shared by the window suites and `make demo`.

import { chmod, mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { CLOUD_WRITES, startFakeWebsite } from '../../interface/e2e/fake-website.mjs';
import { installMockCloud } from '../../interface/src/lib/cloud/mock-cloud.js';
import { startFakes } from './fakes.mjs';
import { startProgram } from './program.mjs';

const deployment = JSON.parse(await readFile(fileURLToPath(new URL('../../interface/deployment.json', import.meta.url)), 'utf8'));

/** The hosts of the company web services the page reaches (website base and service rows). */
export const WEBSITE_HOSTS = [
	...new Set([deployment.websiteBase, ...Object.values(deployment.serviceRows).map((row) => row.websiteUrl)].filter(Boolean).map((url) => new URL(url).host))
];
/** The access-request service's host and the key it requires. */
export const ACCESS_HOST = new URL(deployment.accessRequest.origin).host;
export const ACCESS_KEY = deployment.accessRequest.appKey;

/** Where the page script leaves an error it threw, for the helper to report. */
const SCRIPT_ERROR = '__SOLVARO_TEST_PAGE_SCRIPT_ERROR__';

/**
 * @typedef {{ uid: string, email: string, password: string, role: string }} WorldUser
 * @typedef {{
 *   project: string, apiKey: string,
 *   company: { id: string, name: string },
 *   users: WorldUser[],
 *   documents?: Record<string, Record<string, unknown>>,
 *   fakesDocuments?: Record<string, Record<string, unknown>>,
 *   scenario?: Record<string, unknown>,
 *   websiteHosts?: string[]
 * }} World
 */

/**
 * Refuses a table the two fakes would read apart: the page would then sign
 * its cloud user out as "another account", or never find him.
 * @param {World} world
 */
export function checkWorld(world) {
	const seen = { uid: new Set(), email: new Set() };
	for (const user of world.users) {
		for (const key of /** @type {const} */ (['uid', 'email', 'password', 'role'])) {
			if (typeof user[key] !== 'string' || !user[key]) throw new Error(`the user table: ${key} missing in ${JSON.stringify(user)}`);
		}
		// The native side and the cloud fake compare addresses as written: only a lower-case, trimmed one matches in both.
		if (user.email !== user.email.trim().toLowerCase()) throw new Error(`the user table: ${user.email} is not a lower-case address`);
		for (const key of /** @type {const} */ (['uid', 'email'])) {
			if (seen[key].has(user[key])) throw new Error(`the user table: ${key} ${user[key]} twice`);
			seen[key].add(user[key]);
		}
		const cloudRole = world.documents?.[`users/${user.uid}`]?.role;
		if (cloudRole !== undefined && cloudRole !== user.role) {
			throw new Error(`the user table: ${user.uid} is ${user.role}, but the cloud fake's document says ${cloudRole}`);
		}
		const fakesRole = /** @type {any} */ (world.fakesDocuments?.[`users/${user.uid}`])?.role;
		if (fakesRole !== undefined && fakesRole.stringValue !== user.role) {
			throw new Error(`the user table: ${user.uid} is ${user.role}, but the cloud services' document says ${JSON.stringify(fakesRole)}`);
		}
	}
	for (const key of ['projects', 'directory']) {
		if (world.scenario && key in world.scenario) throw new Error(`the user table makes the scenario's ${key}; it cannot be given too`);
	}
}

/** The company as the directory lists it. @param {World} world */
const directoryEntry = (world) => ({
	id: world.company.id,
	name: world.company.name,
	backend_type: 'firebase',
	backend_config: { api_key: world.apiKey, project_id: world.project }
});

/** solvaro-fakes' scenario of `world`. @param {World} world */
export function fakesScenario(world) {
	return {
		...world.scenario,
		projects: [
			{
				id: world.project,
				api_key: world.apiKey,
				users: world.users.map(({ uid, email, password }) => ({ uid, email, password })),
				documents: {
					...world.fakesDocuments,
					...Object.fromEntries(world.users.map(({ uid, role }) => [`users/${uid}`, { role: { stringValue: role } }]))
				}
			}
		],
		directory: Object.fromEntries(world.users.map(({ email }) => [email, [directoryEntry(world)]]))
	};
}

/** The cloud fake's script of `world`, `user` restored by a reload. @param {World} world @param {WorldUser} user */
export function cloudScript(world, user) {
	return {
		projects: {
			[world.project]: {
				accounts: world.users.map(({ uid, email, password }) => ({ uid, email, password })),
				documents: {
					...world.documents,
					...Object.fromEntries(world.users.map(({ uid, role }) => [`users/${uid}`, { ...world.documents?.[`users/${uid}`], role }]))
				},
				restoredUser: { uid: user.uid, email: user.email }
			}
		}
	};
}

/**
 * The page script: the cloud fake, its token generations counting on from
 * the last load's, a restart's too (the count is kept in the page's storage).
 * Like the cloud SDK it keeps its signed-in user with the page's storage, so
 * the script's `restoredUser` is restored only where he signed in before (a
 * fresh data folder starts signed out). Given `websiteWrites` (the fake web
 * service's feed of its own cloud writes, and the project they are in), it
 * pulls them into that cloud every second through the shell's HTTP plugin
 * (the page cannot reach the fake itself), as the company's website writes
 * to the cloud the page reads; each load pulls them from the first, so they
 * outlive a reload as the cloud's documents do. An error it throws is kept
 * for the helper to report.
 * @param {object} script
 * @param {{ url: string, project: string }} [websiteWrites]
 */
export function pageScript(script, websiteWrites) {
	return `(() => {
	try {
		const loads = Number(localStorage.getItem('solvaro-test-page-loads') ?? 0) + 1;
		localStorage.setItem('solvaro-test-page-loads', String(loads));
		const KEPT = 'solvaro-test-cloud-user';
		const script = { ...${JSON.stringify(script)}, generation: loads * 1000000 };
		for (const project of Object.values(script.projects ?? {})) {
			if (project.restoredUser && project.restoredUser.uid !== localStorage.getItem(KEPT)) delete project.restoredUser;
		}
		(${installMockCloud})(window, script);
		const port = window.__SOLVARO_CLOUD__;
		for (const name of Object.keys(port).filter((key) => key.startsWith('signIn'))) {
			const signIn = port[name];
			port[name] = async (...args) => {
				const signed = await signIn(...args);
				localStorage.setItem(KEPT, signed.user.uid);
				return signed;
			};
		}
		const signOut = port.signOut;
		port.signOut = async (auth) => {
			await signOut(auth);
			localStorage.removeItem(KEPT);
		};
		const feed = ${JSON.stringify(websiteWrites ?? null)};
		let pulled = 0;
		let pulling = false;
		const pull = async () => {
			const shell = window.__SOLVARO__;
			if (pulling || !shell) return;
			pulling = true;
			try {
				const rid = await shell.invoke('plugin:http|fetch', { clientConfig: { method: 'GET', url: feed.url + '?after=' + pulled, headers: [] } });
				const sent = await shell.invoke('plugin:http|fetch_send', { rid });
				// Read to the closing empty piece: a body left unread is held for minutes.
				const pieces = [];
				for (;;) {
					const piece = await shell.invokeBytes('plugin:http|fetch_read_body', { rid: sent.rid });
					if (piece.length === 0) break;
					pieces.push(piece);
				}
				if (sent.status !== 200) return;
				for (const { path, fields } of JSON.parse(await new Blob(pieces).text()).writes) {
					window.__SOLVARO_CLOUD_MOCK__.updateDocument(path, fields, feed.project);
					pulled++;
				}
			} catch {
				// The website out of reach: the next pull tries again.
			} finally {
				pulling = false;
			}
		};
		if (feed) setInterval(pull, 1000);
	} catch (error) {
		window.${SCRIPT_ERROR} = String(error);
	}
})();
`;
}

/**
 * Starts every fake of `world` and writes what the program needs to reach
 * them; `env` starts the program into it. `user` (the first by default) is
 * the one the cloud fake restores; the web service accepts every user's
 * tokens and answers each with his own, as the company's service does for
 * each of its staff.
 * @param {string} fakesProgram solvaro-fakes
 * @param {World} world
 * @param {{ user?: WorldUser }} [options]
 */
export async function startWorld(fakesProgram, world, { user = world.users[0] } = {}) {
	checkWorld(world);
	const dir = await mkdtemp(join(tmpdir(), 'solvaro-world-'));
	/** @type {(() => Promise<unknown>)[]} */
	const closers = [() => rm(dir, { recursive: true, force: true })];
	const close = async () => {
		for (const closer of closers.splice(0).reverse()) await closer();
	};
	try {
		const fakes = await startFakes(fakesProgram, fakesScenario(world));
		closers.push(() => fakes.close());
		const hosts = world.websiteHosts ?? WEBSITE_HOSTS;
		const website = await startFakeWebsite({
			tls: { hosts },
			cloudUser: { project: world.project, uids: world.users.map(({ uid }) => uid), roles: Object.fromEntries(world.users.map(({ uid, role }) => [uid, role])) }
		});
		closers.push(() => website.close());
		const access = await startFakeWebsite({ tls: { hosts: [ACCESS_HOST] }, requiredHeader: 'x-app-key' });
		closers.push(() => access.close());

		// One transport: the cloud services' hosts, then each web service's, every CA in one file.
		const cloud = JSON.parse(await readFile(fakes.transport, 'utf8'));
		const bundle = join(dir, 'ca-bundle.pem');
		const cas = await Promise.all([cloud.ca_file, website.caFile, access.caFile].map((file) => readFile(file, 'utf8')));
		await writeFile(bundle, cas.map((pem) => pem.trimEnd() + '\n').join(''));
		const mapped = { ...cloud.hosts };
		for (const host of hosts) mapped[`${host}:443`] = website.port;
		mapped[`${ACCESS_HOST}:443`] = access.port;
		const transport = join(dir, 'transport.json');
		await writeFile(transport, JSON.stringify({ ca_file: bundle, hosts: mapped }, null, 2));

		const script = join(dir, 'page-script.js');
		await writeFile(script, pageScript(cloudScript(world, user), { url: `https://${hosts[0]}${CLOUD_WRITES}`, project: world.project }));

		// The desktop's opener: each address it is handed, kept as it came, NUL-ended.
		const bin = join(dir, 'bin');
		const opened = join(dir, 'opened');
		await mkdir(bin);
		await writeFile(join(bin, 'xdg-open'), `#!/bin/sh\nprintf '%s\\0' "$1" >> '${opened}'\n`);
		await chmod(join(bin, 'xdg-open'), 0o755);

		return {
			world,
			user,
			fakes,
			website,
			access,
			env: {
				SOLVARO_TEST_TRANSPORT: transport,
				SOLVARO_TEST_PAGE_SCRIPT: script,
				PATH: `${bin}:${process.env.PATH}`
			},
			/** The addresses handed to the opener, in order. */
			async opened() {
				const text = await readFile(opened, 'utf8').catch(() => '');
				return text.split('\0').slice(0, -1);
			},
			close
		};
	} catch (error) {
		await close();
		throw error;
	}
}

// In-page helpers: what the page shows, and where a control sits for the pointer.
const HELPERS = `
	const text = () => document.body.innerText;
	const field = (label) => {
		const l = [...document.querySelectorAll('label')].find((l) => l.innerText.trim().startsWith(label));
		return l && (l.querySelector('input') ?? (l.htmlFor ? document.getElementById(l.htmlFor) : null));
	};
	const button = (name) => [...document.querySelectorAll('button')].find((b) => b.innerText.replace(/\\s+/g, ' ').trim() === name && !b.disabled);
	// As a user would, a control below the fold is scrolled to first.
	const centre = (el) => { if (!el) return null; el.scrollIntoView({ block: 'nearest', inline: 'nearest' }); const r = el.getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; };
	// Its middle once it has stopped moving (a transition, a row measured above it).
	const steadyCentre = async (el) => {
		const first = centre(el);
		if (!first) return null;
		await new Promise((resolve) => setTimeout(resolve, 50));
		const again = centre(el);
		return again && again.x === first.x && again.y === first.y ? again : null;
	};
`;

/** The layout's alert that the page's own cloud session failed. */
export const DATA_ALERT = "Signed in, but your data can't be loaded.";

/** The steps a user takes in one window: pointer and keys. */
export function road(window) {
	const until = (body, what, limitMs) => window.until(HELPERS + body, what, limitMs);
	// A text that never shows fails with what the page showed instead.
	const shows = (wanted) =>
		until(`return text().includes(${JSON.stringify(wanted)});`, `"${wanted}" to show`).catch(async (error) => {
			throw new Error(`${error.message}; the page showed: ${await window.run('return document.body.innerText;').catch(() => '?')}`);
		});
	async function click(at) {
		const steps = [
			{ type: 'pointerMove', duration: 0, origin: 'viewport', x: Math.round(at.x), y: Math.round(at.y) },
			{ type: 'pointerDown', button: 0 },
			{ type: 'pointerUp', button: 0 }
		];
		await window.actions([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: steps }]);
	}
	// A loaded machine can move the page between the look and the press, and
	// the press then lands on something else: one its element never received
	// is made again, at where the element now is.
	async function pressOn(find, what) {
		for (let attempt = 0; attempt < 3; attempt++) {
			const at = await until(
				`const el = ${find}; const at = await steadyCentre(el); if (!at) return null;
				 window.__pressReached = false;
				 el.addEventListener('click', () => (window.__pressReached = true), { once: true, capture: true });
				 return at;`,
				what
			);
			await click(at);
			// A press that opened another document took its mark with it.
			const reached = await window.until('return window.__pressReached !== false;', `the press on ${what}`, 5_000).catch(() => false);
			if (reached) return;
		}
		throw new Error(`three presses on ${what} never reached it`);
	}
	const keys = (text) =>
		window.actions([{ type: 'key', id: 'keyboard', actions: [...text].flatMap((value) => [{ type: 'keyDown', value }, { type: 'keyUp', value }]) }]);
	const TAB = '\uE004';
	return {
		until,
		shows,
		/** Presses the element the script expression `find` finds, as a pointer does. */
		pressOn,
		press: (name) => pressOn(`button(${JSON.stringify(name)})`, `"${name}"`),
		/** Clicks into the field, selects what it holds and types `value` over it, then leaves it with Tab. */
		async type(label, value) {
			await pressOn(`field(${JSON.stringify(label)})`, `the "${label}" field`);
			await window.run(`${HELPERS} field(${JSON.stringify(label)}).select(); return true;`);
			await keys(value + TAB);
		},
		/** Past the terms (shown until they are accepted once) to the card, then signed in with `email` and `password` at the company `company` names. */
		async signIn({ email, password }, company) {
			const terms = await until(`return button('Continue') ? 'terms' : field('Email') ? 'card' : null;`, 'the sign-in page');
			if (terms === 'terms') await this.press('Continue');
			await this.type('Email', email);
			await this.shows(`✓ ${company}`);
			await this.type('Password', password);
			await this.press('Sign In');
		},
		/** The bottom bar's labels and the title once they stop changing: the last of them after `settled` holds or time runs out. */
		async layout(settled, limitMs = 30_000) {
			const end = Date.now() + limitMs;
			for (;;) {
				const seen = await window.run(
					`const dock = document.querySelector('nav[aria-label="Bottom bar"]');
					 return { path: location.pathname, title: document.title, dock: dock ? [...dock.querySelectorAll('a')].map((a) => a.innerText.trim()) : null };`
				);
				if (settled(seen) || Date.now() > end) return seen;
				await new Promise((resolve) => setTimeout(resolve, 100));
			}
		},
		/** Tells this load of the page it has no signal, or has it again, as the system would. */
		signal: (on) =>
			window.run(
				`Object.defineProperty(navigator, 'onLine', { configurable: true, get: () => a[0] });
				 window.dispatchEvent(new Event(a[0] ? 'online' : 'offline'));
				 return true;`,
				on
			),
		/** The error the page script threw in this load, or null. */
		pageScriptError: () => window.run(`return window.${SCRIPT_ERROR} ?? null;`),
		/**
		 * Waits until the page's cloud session is up: its user holds a token.
		 * Should the layout say the data cannot load instead, fails with that
		 * text and the page script's error.
		 */
		async cloudSignedIn() {
			const outcome = await until(
				`const alert = [...document.querySelectorAll('[role=alert]')].find((el) => el.innerText.startsWith(${JSON.stringify(DATA_ALERT)}));
				 if (alert) return { alert: alert.innerText };
				 const token = window.__SOLVARO_CLOUD_MOCK__?.currentIdToken();
				 return token && document.querySelector('nav[aria-label="Bottom bar"]') && { token };`,
				"the page's cloud session"
			);
			if (outcome.alert) {
				const thrown = await this.pageScriptError();
				throw new Error(`${outcome.alert}${thrown ? ` The page script failed: ${thrown}` : ''}`);
			}
			return outcome.token;
		}
	};
}

/**
 * The world started, the program started into it signed out; `signIn` then
 * signs `user` in as a user does and waits for the page's cloud session.
 * @param {{ program: string, fakes: string }} programs
 * @param {World} world
 * @param {{ user?: WorldUser, env?: Record<string, string> }} [options]
 */
export async function startSignedOut({ program, fakes }, world, { user = world.users[0], env = {} } = {}) {
	const started = await startWorld(fakes, world, { user });
	let window;
	try {
		window = await startProgram(program, { env: { ...started.env, ...env } });
	} catch (error) {
		await started.close();
		throw error;
	}
	return {
		...started,
		window,
		page: road(window),
		async signIn() {
			await this.page.signIn(user, world.company.name);
			return this.page.cloudSignedIn();
		},
		/** Quits the program and opens it again on the same data home, in the same world; `window` and `page` are the new run's. */
		async restart() {
			this.window = await this.window.restart();
			this.page = road(this.window);
		},
		async close() {
			await this.window.close();
			await started.close();
		}
	};
}

/** As `startSignedOut`, then signed in. */
export async function startSignedIn(programs, world, options = {}) {
	const road = await startSignedOut(programs, world, options);
	try {
		await road.signIn();
		return road;
	} catch (error) {
		await road.close();
		throw error;
	}
}
