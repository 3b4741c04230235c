// Signing in in the real program's window against the loopback cloud
// services, from a fresh data folder: the terms, the sign-in card, the
// company found from the e-mail address, a refused and an accepted password,
// and the signed-in layout of each role. The page's own cloud session cannot
// reach its service offline, which the layout must say. Needs
// SOLVARO_PROGRAM, SOLVARO_FAKES and SOLVARO_SCREENSHOTS.

import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { startFakes } from './fakes.mjs';
import { startProgram } from './program.mjs';

const PASSWORD = 'correct horse';
const PROJECT = 'acme-cloud';
// A company whose name is markup: it must show as the text it is. Its id is
// one the interface knows a web service for, so the website screens show.
const ACME = {
	id: 'solvaro',
	name: '<b>Acme</b>',
	backend_type: 'firebase',
	backend_config: { api_key: 'AIzaSyFakeAcme0Web0Api0Key000000000000', project_id: PROJECT }
};
const ROLES = [
	{ role: 'sales', dock: ['Activity', 'People', 'Roof Designer', 'Quotes'], title: 'Activity · Solvaro' },
	{ role: 'engineer', dock: ['Home', 'Jobs', 'Camera', '2D Plan Editor', 'Gallery'], title: 'Dashboard · Solvaro' }
];
const emailOf = (role) => `${role}@acme.test`;

const SCENARIO = {
	projects: [
		{
			id: PROJECT,
			api_key: ACME.backend_config.api_key,
			users: ROLES.map(({ role }) => ({ uid: `u-${role}`, email: emailOf(role), password: PASSWORD })),
			documents: Object.fromEntries(ROLES.map(({ role }) => [`users/u-${role}`, { role: { stringValue: role } }]))
		}
	],
	directory: Object.fromEntries(ROLES.map(({ role }) => [emailOf(role), [ACME]]))
};

// In-page helpers: what the page shows, and where a control sits for the pointer.
const HELPERS = `
	const text = () => document.body.innerText;
	const field = (label) => [...document.querySelectorAll('label')].find((l) => l.innerText.trim().startsWith(label))?.querySelector('input');
	const button = (name) => [...document.querySelectorAll('button')].find((b) => b.innerText.replace(/\\s+/g, ' ').trim() === name && !b.disabled);
	const centre = (el) => { if (!el) return null; const r = el.getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; };
`;

async function screenshot(window, name) {
	await mkdir(process.env.SOLVARO_SCREENSHOTS, { recursive: true });
	await writeFile(join(process.env.SOLVARO_SCREENSHOTS, name), await window.screenshot());
}

/** The road's steps on one window, each acting as a user does: pointer and keys. */
function road(window) {
	const until = (body, what) => window.until(HELPERS + body, what);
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
	const keys = (text) =>
		window.actions([{ type: 'key', id: 'keyboard', actions: [...text].flatMap((value) => [{ type: 'keyDown', value }, { type: 'keyUp', value }]) }]);
	const TAB = '\uE004';
	return {
		until,
		shows,
		press: async (name) => click(await until(`return centre(button(${JSON.stringify(name)}));`, `"${name}" to be pressable`)),
		/** Clicks into the field, selects what it holds and types `value` over it, then leaves it with Tab. */
		async type(label, value) {
			await click(await until(`return centre(field(${JSON.stringify(label)}));`, `the "${label}" field`));
			await window.run(`${HELPERS} field(${JSON.stringify(label)}).select(); return true;`);
			await keys(value + TAB);
		},
		/** Past the terms to the card, then signed in as `role`. */
		async signIn(role) {
			await this.press('Continue');
			await this.type('Email', emailOf(role));
			await this.shows('✓ <b>Acme</b>');
			await this.type('Password', PASSWORD);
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
		}
	};
}

describe('signing in in the real window', () => {
	let fakes;
	before(async () => (fakes = await startFakes(process.env.SOLVARO_FAKES, SCENARIO)));
	after(() => fakes?.close());

	const start = () => startProgram(process.env.SOLVARO_PROGRAM, { env: { SOLVARO_TEST_TRANSPORT: fakes.transport } });

	it('opens a fresh data folder on the terms, then the sign-in card, never on the error page', async () => {
		const window = await start();
		try {
			const page = road(window);
			const terms = await page.until(
				"return text().includes('Terms of Use') && { path: location.pathname, text: text() };",
				'the terms'
			);
			assert.equal(terms.path, '/');
			assert.doesNotMatch(terms.text, /Page Not Found/);
			await screenshot(window, 'signin-terms.png');

			await page.press('Continue');
			const card = await page.until("return field('Email') && field('Password') && { path: location.pathname, text: text() };", 'the sign-in card');
			assert.equal(card.path, '/');
			assert.doesNotMatch(card.text, /Page Not Found/);
			await screenshot(window, 'signin-card.png');
		} finally {
			await window.close();
		}
	});

	it('finds the company by e-mail and shows its name as text, refuses a wrong password and lands in the layout', async () => {
		const window = await start();
		try {
			const page = road(window);
			await page.press('Continue');
			// The directory's company name is markup: it shows as text and makes no element.
			await page.type('Email', emailOf('engineer'));
			await page.shows('✓ <b>Acme</b>');
			const company = await window.run(
				"return { header: document.querySelector('.card header').innerText, bold: document.querySelectorAll('.card b').length };"
			);
			assert.match(company.header, /<b>Acme<\/b>/);
			assert.equal(company.bold, 0);
			await screenshot(window, 'signin-company.png');

			await page.type('Password', 'not the password');
			await page.press('Sign In');
			const refused = await page.until("return document.querySelector('[role=alert]')?.innerText;", 'the refusal');
			assert.equal(refused, 'Authentication failed: Incorrect email or password. Please try again.');
			const after = await window.run('return { path: location.pathname, href: location.href };');
			assert.equal(after.path, '/');
			assert.doesNotMatch(after.href, /password|correct|horse/);

			await page.type('Password', PASSWORD);
			await page.press('Sign In');
			const landed = await page.until(
				"return location.pathname === '/dashboard' && document.querySelector('nav[aria-label=\"Bottom bar\"]') && !location.href.includes('horse') && location.pathname;",
				'the dashboard in the layout'
			);
			assert.equal(landed, '/dashboard');

			// Offline, the page's own cloud session never starts: the layout says so, the cause as text.
			const alert = await page.until(
				// Not `a`: that names the page script's arguments.
				`const shown = [...document.querySelectorAll('[role=alert]')].find((el) => el.innerText.startsWith("Signed in, but your data can't be loaded."));
				 return shown && { text: shown.innerText, elements: [...shown.querySelectorAll('*')].map((el) => el.tagName) };`,
				'the data alert'
			);
			assert.deepEqual(alert.elements, ['STRONG']);
			const cause = /^Signed in, but your data can't be loaded\. The app's Firebase session failed \((.+)\), so jobs, documents and subcontractors are refused\./.exec(
				alert.text
			);
			assert.ok(cause, alert.text);
			assert.match(cause[1], /^email\/password: /);
			await screenshot(window, 'signin-dashboard.png');
		} finally {
			await window.close();
		}
	});

	for (const { role, dock, title } of ROLES) {
		it(`gives ${role} its own bottom bar and home title`, async () => {
			const window = await start();
			try {
				const page = road(window);
				await page.signIn(role);
				const shown = await page.layout((seen) => seen.title === title && JSON.stringify(seen.dock) === JSON.stringify(dock));
				assert.deepEqual({ title: shown.title, dock: shown.dock }, { title, dock });
				await screenshot(window, `signin-${role}.png`);
			} finally {
				await window.close();
			}
		});
	}
});
