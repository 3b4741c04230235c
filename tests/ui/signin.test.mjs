// Signing in in the real program's window against the loopback cloud
// services, from a fresh data folder: the terms, the sign-in card, the
// company found from the e-mail address, a refused and an accepted password,
// and the signed-in layout of each role. The page's own cloud session cannot
// reach its service offline, which the layout must say. Needs
// SOLVARO_PROGRAM, SOLVARO_FAKES and SOLVARO_SCREENSHOTS.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startFakes } from './fakes.mjs';
import { startProgram } from './program.mjs';
import { fakesScenario, road } from './signed-in.mjs';

const PASSWORD = 'correct horse';
// A company whose name is markup: it must show as the text it is. Its id is
// one the interface knows a web service for, so the website screens show.
const ACME = '<b>Acme</b>';
const ROLES = [
	{ role: 'sales', dock: ['Activity', 'People', 'Roof Designer', 'Quotes'], title: 'Activity · Solvaro' },
	{ role: 'engineer', dock: ['Home', 'Jobs', 'Camera', '2D Plan Editor', 'Gallery'], title: 'Dashboard · Solvaro' }
];
const emailOf = (role) => `${role}@acme.test`;

const SCENARIO = fakesScenario({
	project: 'acme-cloud',
	apiKey: 'AIzaSyFakeAcme0Web0Api0Key000000000000',
	company: { id: 'solvaro', name: ACME },
	users: ROLES.map(({ role }) => ({ uid: `u-${role}`, email: emailOf(role), password: PASSWORD, role }))
});

describe('signing in in the real window', () => {
	let fakes;
	before(async () => (fakes = await startFakes(process.env.SOLVARO_FAKES, SCENARIO)));
	after(() => fakes?.close());

	const start = () => startProgram(process.env.SOLVARO_PROGRAM, { env: { SOLVARO_TEST_TRANSPORT: fakes.transport } });

	it('opens a fresh data folder on the terms, then the sign-in card, never on the error page', async () => {
		const window = await start();
		try {
			const page = road(window);
			// Rendered is not yet painted: the screenshot waits for the first contentful paint.
			const terms = await page.until(
				"return text().includes('Terms of Use') && performance.getEntriesByName('first-contentful-paint').length && " +
					'{ path: location.pathname, text: text() };',
				'the terms'
			);
			assert.equal(terms.path, '/');
			assert.doesNotMatch(terms.text, /Page Not Found/);
			await window.saveScreenshot('signin-terms.png');

			await page.press('Continue');
			const card = await page.until("return field('Email') && field('Password') && { path: location.pathname, text: text() };", 'the sign-in card');
			assert.equal(card.path, '/');
			assert.doesNotMatch(card.text, /Page Not Found/);
			await window.saveScreenshot('signin-card.png');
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
			await page.shows(`✓ ${ACME}`);
			const company = await window.run(
				"return { header: document.querySelector('.card header').innerText, bold: document.querySelectorAll('.card b').length };"
			);
			assert.match(company.header, /<b>Acme<\/b>/);
			assert.equal(company.bold, 0);
			await window.saveScreenshot('signin-company.png');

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
			// The cause is plain text inside the one alert: no markup from the library's words.
			assert.deepEqual(alert.elements, ['STRONG']);
			assert.match(
				alert.text.replace(/\s+/g, ' '),
				/^Signed in, but your data can't be loaded\. The app's Firebase session failed \(email\/password: .+\), so jobs, documents and subcontractors are refused\./
			);
			await window.saveScreenshot('signin-dashboard.png');
		} finally {
			await window.close();
		}
	});

	for (const { role, dock, title } of ROLES) {
		it(`gives ${role} its own bottom bar and home title`, async () => {
			const window = await start();
			try {
				const page = road(window);
				await page.signIn({ email: emailOf(role), password: PASSWORD }, ACME);
				const shown = await page.layout((seen) => seen.title === title && JSON.stringify(seen.dock) === JSON.stringify(dock));
				assert.deepEqual({ title: shown.title, dock: shown.dock }, { title, dock });
				await window.saveScreenshot(`signin-${role}.png`);
			} finally {
				await window.close();
			}
		});
	}
});
