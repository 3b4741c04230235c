// The real program's window under a virtual display, driven through
// WebKitWebDriver: the packed interface opens on the sign-in page, a page call reaches a native
// command and comes back, and a native event reaches the page's listener.
// Needs SOLVARO_PROGRAM, SOLVARO_FAKE_NOTIFICATIONS (run on a private session
// bus), SOLVARO_FAKES (the loopback cloud services) and SOLVARO_SCREENSHOTS
// (the folder screenshots are saved to).

import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { startFakes } from './fakes.mjs';
import { readPng } from './png.mjs';
import { startActivatableNotifications, startNotifications } from './notifications.mjs';
import { APP_ORIGIN, startProgram } from './program.mjs';
import { until } from './until.mjs';

const LIGHT = '#f2efe8';
// The desktop never answers a notice with this title, as a hung desktop would not.
const HUNG = 'Hung notice';
// The desktop refuses a notice with this title.
const REFUSED = 'Refused notice';
// A notice body as written, and as written for a desktop that reads markup.
const BODY = 'Smith & Sons <sales@smith.example>';
const ESCAPED = 'Smith &amp; Sons &lt;sales@smith.example&gt;';

describe('the real window', () => {
	let notifications;
	let window;
	before(async () => {
		// A desktop that reads notice bodies as markup, as most do.
		notifications = await startNotifications({ neverAnswer: HUNG, refuse: REFUSED, capabilities: ['actions', 'body', 'body-markup'] });
		window = await startProgram(process.env.SOLVARO_PROGRAM);
	});
	after(async () => {
		await window?.close();
		await notifications?.close();
	});

	it('opens on the sign-in page, a first start on the terms, painted in the theme colour', async () => {
		// Rendered is not yet painted: the screenshot waits for the first contentful paint.
		const start = await window.until(
			"return document.body.innerText.includes('Terms of Use') && performance.getEntriesByName('first-contentful-paint').length && " +
				'{ path: location.pathname, theme: document.documentElement.dataset.theme, text: document.body.innerText, title: document.title };',
			'the sign-in page to paint'
		);
		assert.equal(start.path, '/');
		assert.equal(start.theme, 'light');
		assert.equal(start.title, 'Sign In · Solvaro');
		assert.match(start.text, /Welcome/);
		assert.doesNotMatch(start.text, /Page Not Found/);

		const png = await window.screenshot();
		await mkdir(process.env.SOLVARO_SCREENSHOTS, { recursive: true });
		await writeFile(join(process.env.SOLVARO_SCREENSHOTS, 'window.png'), png);
		const shot = readPng(png);
		assert.equal(shot.colour(0, 0), LIGHT);
		const colours = new Set();
		for (let y = 0; y < shot.height; y += 4) for (let x = 0; x < shot.width; x += 4) colours.add(shot.colour(x, y));
		assert.ok(colours.size > 2, `the window shows more than its background: ${[...colours]}`);
	});

	it('answers page calls from the native command table, failures as plain text', async () => {
		const outcomes = await window.run(`
			const settle = (p) => p.then((ok) => ({ ok }), (err) => ({ err, type: typeof err }));
			const b = window.__SOLVARO__;
			return [
				await settle(b.invoke('tray_show_new_leads', { count: 2 })),
				await settle(b.invoke('test_full_login', { email: 'a@b.c', password: 'p', company_id: 'acme' })),
				await settle(b.invoke('no_such_command', {}))
			];`);
		assert.deepEqual(outcomes, [
			{ ok: null },
			{
				err: 'invalid args `companyId` for command `test_full_login`: command test_full_login missing required key companyId',
				type: 'string'
			},
			{ err: 'Command no_such_command not found', type: 'string' }
		]);
	});

	it('hears the event of a notification it showed once the desktop reports its click, its body read as text', async () => {
		const heard = await window.run(`
			const b = window.__SOLVARO__;
			const event = new Promise((resolve) => b.listen('notification://action', resolve));
			await b.invoke('plugin:notification|notify', { options: { title: 'Smoke test', body: '<b>Ann</b> & Co <a href="x">' } });
			return await Promise.race([event, new Promise((resolve) => setTimeout(() => resolve('no event'), 10000))]);`);
		assert.equal(heard.event, 'notification://action');
		assert.equal(heard.payload.actionId, 'tap');
		assert.equal(heard.payload.notification.title, 'Smoke test');
		assert.deepEqual(notifications.shown, ['Smoke test']);
		assert.deepEqual(notifications.bodies, ['&lt;b&gt;Ann&lt;/b&gt; &amp; Co &lt;a href="x"&gt;']);
	});

	it('keeps answering the page while the desktop never answers a notice, and a later notice still reaches its click', async () => {
		// A page call made right behind the notice: a main loop waiting on the
		// desktop would answer it only when D-Bus gives up, 25 s on.
		await window.run(`
			const b = window.__SOLVARO__;
			b.invoke('plugin:notification|notify', { options: { title: '${HUNG}' } }).catch(() => {});
			const start = performance.now();
			window.__answered = b.invoke('plugin:os|platform').then(() => performance.now() - start);
			return true;`);
		const deadline = Date.now() + 20_000;
		while (!notifications.pending.includes(HUNG) && Date.now() < deadline) await new Promise((r) => setTimeout(r, 50));
		assert.deepEqual(notifications.pending, [HUNG]);
		const after = await window.run(`
			const b = window.__SOLVARO__;
			const answeredMs = await window.__answered;
			const event = new Promise((resolve) => b.listen('notification://action', (e) => e.payload.notification.title === 'Still heard' && resolve(e)));
			await b.invoke('plugin:notification|notify', { options: { title: 'Still heard' } });
			const clicked = await Promise.race([event, new Promise((resolve) => setTimeout(() => resolve('no event'), 10000))]);
			return { answeredMs, actionId: clicked.payload?.actionId };`);
		assert.ok(after.answeredMs < 5000, `the page call waited ${after.answeredMs} ms behind the hung notice`);
		assert.equal(after.actionId, 'tap');
		assert.ok(notifications.shown.includes('Still heard'));
		assert.equal(notifications.capabilityAsks, 1, 'what the desktop reads is asked once');
	});

	it('tells the page of a notice the desktop refused, through the plugin and through the page’s own notifications', async () => {
		const told = await window.run(`
			const plugin = await window.__SOLVARO__.invoke('plugin:notification|notify', { options: { title: '${REFUSED}' } }).then(() => 'shown', (e) => e);
			const page = await new Promise((resolve) => {
				const notice = new Notification('${REFUSED}', { body: 'from the page' });
				notice.onclose = () => resolve('closed');
				setTimeout(() => resolve('still open'), 10000);
			});
			return { plugin, page };`);
		assert.deepEqual(told, { plugin: 'too many notifications', page: 'closed' });
		assert.deepEqual(notifications.refused, [REFUSED, REFUSED]);
	});

	it('routes inside the window: an unknown path shows the error page; signed out, a redirect keeps its query and ends on the sign-in page', async () => {
		await window.navigate(`${APP_ORIGIN}/no/such/place`);
		const shown = await window.until(
			"const h = document.querySelector('h1'); return location.pathname === '/no/such/place' && h && document.body.innerText.includes('/no/such/place') && { title: h.textContent, text: document.body.innerText };",
			'the error page'
		);
		assert.equal(shown.title, 'Page Not Found');

		// Every address the router moves through, then a click on a link to a redirect route.
		await window.run(`
			window.__addresses = [];
			for (const name of ['pushState', 'replaceState']) {
				const original = history[name].bind(history);
				history[name] = (state, unused, url) => {
					if (url != null) window.__addresses.push(new URL(String(url), location.href).pathname + new URL(String(url), location.href).search);
					return original(state, unused, url);
				};
			}
			const link = document.createElement('a');
			link.href = '/calls?x=1';
			document.body.append(link);
			link.click();
			return true;`);
		const addresses = await window.until(
			"return location.pathname === '/' && document.body.innerText.includes('Terms of Use') && window.__addresses;",
			'the sign-in page'
		);
		assert.ok(addresses.includes('/activity?x=1&tab=calls'), JSON.stringify(addresses));
	});
});

describe('a desktop whose notification service is replaced', () => {
	let notifications;
	let window;
	before(async () => {
		notifications = await startNotifications();
		window = await startProgram(process.env.SOLVARO_PROGRAM);
		await window.until('return !!window.__SOLVARO__;', 'the bridge');
	});
	after(async () => {
		await window?.close();
		await notifications?.close();
	});

	const notify = (title) =>
		window.run(`await window.__SOLVARO__.invoke('plugin:notification|notify', { options: { title: ${JSON.stringify(title)}, body: ${JSON.stringify(BODY)} } }); return true;`);
	/** Another service on the name, as after a restart; resolves once the program has asked what it reads. */
	async function replaceService(options) {
		await notifications.close();
		notifications = await startNotifications(options);
		const deadline = Date.now() + 20_000;
		while (notifications.capabilityAsks === 0 && Date.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 50));
		assert.equal(notifications.capabilityAsks, 1, 'what the new service reads is asked');
	}

	it('gets the body as it was written from a service that reads plain text', async () => {
		await notify('New lead');
		assert.deepEqual(notifications.bodies, [BODY]);
		assert.equal(notifications.capabilityAsks, 1);
	});

	// Wherever a service lists "body-markup", the body goes to it escaped.
	for (const [capabilities, body] of [
		[['body-markup', 'actions', 'body'], ESCAPED],
		[['actions', 'body'], BODY],
		[['actions', 'body-markup', 'body'], ESCAPED],
		[['actions', 'body', 'body-markup'], ESCAPED]
	]) {
		it(`asks again when replaced by a service that lists ${capabilities.join(', ')}`, async () => {
			await replaceService({ capabilities });
			await notify('New lead');
			assert.deepEqual(notifications.bodies, [body]);
			assert.equal(notifications.capabilityAsks, 1);
		});
	}

	it('never shows a page notice closed while the new service had not yet said what it reads', async () => {
		await replaceService({ capabilities: ['actions', 'body', 'body-markup'], holdCapabilities: true });
		const closed = await window.run(`
			const notice = new Notification('Closed early', { body: 'gone' });
			// Shown is when the program has it, waiting for the service's answer; closed from there.
			const shown = await new Promise((resolve) => {
				notice.onshow = () => resolve('shown');
				setTimeout(() => resolve('never shown'), 10000);
			});
			notice.close();
			// The page's words reach the program in order: this answer comes after the closing.
			await window.__SOLVARO__.invoke('plugin:os|platform');
			return shown;`);
		assert.equal(closed, 'shown');
		const later = notify('Later');
		await notifications.answerCapabilities();
		await later;
		assert.deepEqual(notifications.shown, ['Later']);
		assert.deepEqual(notifications.bodies, [ESCAPED]);
	});

	it('writes every notice for the service that gets it while services take the name from each other in one step', async () => {
		const PLAIN = ['actions', 'body'];
		const MARKUP = ['actions', 'body', 'body-markup'];
		await replaceService({ capabilities: PLAIN });
		const services = [{ service: notifications, capabilities: PLAIN }];
		// Five notices every 2 ms from the page all through eight takeovers, each service reading bodies the other way from
		// the one before: at a takeover only some of the notices on their way are at risk, so one alone may pass by luck.
		// No more than 50 unanswered, so the driver's own calls are not held up behind a growing queue.
		await window.run(`
			const stream = (window.__stream = { results: [], unanswered: 0, stop: false });
			(async () => {
				for (let n = 0; !stream.stop; await new Promise((resolve) => setTimeout(resolve, 2)))
					for (let i = 0; i < 5 && stream.unanswered < 50; i++, n++) {
						stream.unanswered++;
						const notice = window.__SOLVARO__.invoke('plugin:notification|notify', { options: { title: 'Stream ' + n, body: ${JSON.stringify(BODY)} } });
						stream.results.push(notice.then(() => 'shown', (e) => String(e)).finally(() => stream.unanswered--));
					}
			})();
			return true;`);
		await until(() => notifications.shown.length >= 20, 'the first service shows the stream', 20_000);
		for (let round = 0; round < 8; round++) {
			const capabilities = round % 2 === 0 ? MARKUP : PLAIN;
			const taking = await startNotifications({ capabilities, replace: true });
			notifications = taking;
			services.push({ service: taking, capabilities });
			await until(() => taking.shown.length >= 10, 'the service that took the name shows the stream', 20_000);
		}
		const results = await window.run('window.__stream.stop = true; return await Promise.all(window.__stream.results);');

		// Each service's bodies, counted by whether they are written for it.
		const arrived = services.map(({ service, capabilities }) => {
			const right = capabilities.includes('body-markup') ? ESCAPED : BODY;
			return { right: service.bodies.filter((body) => body === right).length, wrong: service.bodies.filter((body) => body !== right).length };
		});
		assert.deepEqual(
			arrived.map(({ wrong }) => wrong),
			services.map(() => 0),
			`bodies written for another service: ${JSON.stringify(arrived)}`
		);
		// None lost: each was shown, by the service it went to or, that one gone, by the next.
		assert.deepEqual(
			results.filter((result) => result !== 'shown'),
			[]
		);
		const titles = results.map((_, n) => `Stream ${n}`);
		await until(() => titles.every((title) => services.some(({ service }) => service.shown.includes(title))), 'every notice reaches a service', 20_000);
		await Promise.all(services.slice(0, -1).map(({ service }) => service.close()));
	});

	it('tells the page of a notice while no service has the name and none can be started', async () => {
		await notifications.close();
		const told = await window.run(`
			const notice = window.__SOLVARO__.invoke('plugin:notification|notify', { options: { title: 'Nobody', body: 'there' } });
			return await Promise.race([notice.then(() => 'shown', (e) => String(e)), new Promise((resolve) => setTimeout(() => resolve('no answer'), 10000))]);`);
		assert.notEqual(told, 'no answer', 'the page is told, never left waiting');
		assert.notEqual(told, 'shown');
	});
});

describe('a desktop whose notification service starts at the first call to its name', () => {
	let bus;
	let window;
	before(async () => {
		// It reads bodies as plain text: a body written before it said so would go escaped.
		bus = await startActivatableNotifications({ capabilities: ['actions', 'body'] });
		window = await startProgram(process.env.SOLVARO_PROGRAM, { env: { DBUS_SESSION_BUS_ADDRESS: bus.address } });
		await window.until('return !!window.__SOLVARO__;', 'the bridge');
	});
	after(async () => {
		await window?.close();
		await bus?.close();
	});

	it('starts it with the first notice, which reaches it written for what it reads', async () => {
		const shown = await window.run(`
			const notice = window.__SOLVARO__.invoke('plugin:notification|notify', { options: { title: 'First', body: ${JSON.stringify(BODY)} } });
			return await Promise.race([notice.then(() => 'shown', (e) => String(e)), new Promise((resolve) => setTimeout(() => resolve('no answer'), 10000))]);`);
		assert.equal(shown, 'shown');
		assert.deepEqual(bus.shown, ['First']);
		assert.deepEqual(bus.bodies, [BODY]);
	});
});

describe("the page's own requests through the shell's HTTP plugin", () => {
	const ACCESS = { host: 'access.halvern.co.uk', path: '/v1/access-request' };
	let fakes;
	let window;
	before(async () => {
		// The first request is turned away as too many, every later one accepted.
		fakes = await startFakes(process.env.SOLVARO_FAKES, {
			faults: [{ kind: 'reply', ...ACCESS, status: 429, body: '{"error":"slow down"}' }],
			routes: [{ ...ACCESS, method: 'POST', status: 201, body: '{"ok":true}' }]
		});
		window = await startProgram(process.env.SOLVARO_PROGRAM, { env: { SOLVARO_TEST_TRANSPORT: fakes.transport } });
	});
	after(async () => {
		await window?.close();
		await fakes?.close();
	});

	const HELPERS = `
		const button = (name) => [...document.querySelectorAll('button')].find((b) => b.innerText.replace(/\\s+/g, ' ').trim() === name && !b.disabled);
		const fill = (label, value) => {
			const input = [...document.querySelectorAll('label')].find((l) => l.innerText.trim().startsWith(label)).querySelector('input, textarea');
			input.value = value;
			input.dispatchEvent(new Event('input', { bubbles: true }));
		};`;
	const until = (body, what) => window.until(HELPERS + body, what);

	it('sends the access request form with its headers and body, and shows what the status means', async () => {
		await until(
			`const next = button('Continue') ?? button('Company not on here yet? Talk to us about an account');
			 next?.click();
			 return document.querySelector('.card h1')?.innerText === 'Interested in an account?';`,
			'the access request form'
		);
		const send = () =>
			window.run(`${HELPERS}
				fill('Your name', ' Sam Taylor ');
				fill('Company', 'Taylor Renewables Ltd');
				fill('Work email', 'Sam@Taylor.example');
				fill('Phone', '07700 900123');
				fill('Anything else', 'Three installers, caf\u00e9 \u{1f331}');
				await new Promise((resolve) => requestAnimationFrame(resolve));
				button('Send enquiry').click();
				return true;`);

		await send();
		const refused = await until(
			`return document.querySelector('[role=alert]')?.innerText;`,
			'the refusal to show'
		);
		assert.equal(refused, 'Too many requests just now. Please try again shortly.');

		await send();
		await until(`return document.body.innerText.includes("Thanks, that's with us");`, 'the thanks');

		const sent = (await fakes.requests()).filter((request) => request.host === ACCESS.host);
		assert.equal(sent.length, 2, JSON.stringify(sent));
		for (const request of sent) {
			assert.equal(request.host, ACCESS.host);
			assert.equal(request.method, 'POST');
			assert.equal(request.path, ACCESS.path);
			const header = (name) => request.headers.find(([key]) => key.toLowerCase() === name)?.[1];
			assert.equal(header('content-type'), 'application/json');
			assert.equal(header('x-app-key'), 'PLACEHOLDER-14');
			assert.deepEqual(JSON.parse(Buffer.from(request.body_base64, 'base64').toString('utf8')), {
				name: 'Sam Taylor',
				company: 'Taylor Renewables Ltd',
				email: 'sam@taylor.example',
				phone: '07700 900123',
				message: 'Three installers, caf\u00e9 \u{1f331}'
			});
		}
	});
});
