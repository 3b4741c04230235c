// `make demo` as a newcomer meets it, in the real window on a 1366×768
// screen: each printed user signs in (the field staff greeted by their first
// names), presses every sidebar and bottom-bar entry, and no page says "Sign
// in again" or shows an error; each sees his own team and work, never another
// user's; the office logs a call with a next step and reads both back, and
// sees the cloud photos drawn, and the Calls tab's badge counts the call its
// list shows waiting; the subcontractor finds his job's day in his calendar,
// photographs the job, answers the native question that opens over the main
// window, and sends the phase through the office's photo check; signed in
// again he finds it pending, with Mid Install locked; the office finds and
// approves it, and he then sees it approved with Mid Install open; his next
// phase, approved by the office at its own desk while his screen is open,
// raises the review poll's notice; the field engineer finds his survey in the
// plan editor. Needs
// SOLVARO_PROGRAM, SOLVARO_FAKES, SOLVARO_INVOKE, SOLVARO_SCREENSHOTS, and
// xdotool and xprop on the display.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { describe, it } from 'node:test';
import { promisify } from 'node:util';
import { startDemo } from './demo.mjs';
import { DEMO_SURVEY, DEMO_WORLD, FIELD, OFFICE, SUBCONTRACTOR, seedDemoSurvey } from './demo-world.mjs';
import { startProgram } from './program.mjs';
import { DATA_ALERT, road as stepsOn } from './signed-in.mjs';
import { until } from './until.mjs';

const programs = { program: process.env.SOLVARO_PROGRAM, fakes: process.env.SOLVARO_FAKES, invoke: process.env.SOLVARO_INVOKE };
const run = promisify(execFile);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** The demo, its program started with the stand-in camera, signed in as `user`; his first screen is kept as `demo-<who>-first.png`. */
async function signedInDemo(user, who) {
	const { world, launched: window } = await startDemo({
		fakes: programs.fakes,
		launch: (env) =>
			startProgram(programs.program, {
				env: { ...env, SOLVARO_TEST_MOCK_CAMERA: '1' },
				seed: (dataDir) => seedDemoSurvey(programs.invoke, dataDir)
			})
	});
	const page = stepsOn(window);
	try {
		await signInAs(page, user);
		await window.saveScreenshot(`demo-${who}-first.png`);
	} catch (error) {
		await window.close();
		await world.close();
		throw error;
	}
	return {
		world,
		window,
		page,
		async close() {
			await window.close();
			await world.close();
		}
	};
}

/** Signs `user` in on the sign-in page, as he would, and waits for his first screen. */
async function signInAs(page, user) {
	await page.signIn(user, DEMO_WORLD.company.name);
	await page.cloudSignedIn();
	await page.layout((seen) => seen.path !== '/' && seen.dock !== null);
}

/** The page's words once `wanted` shows, for checking what else it says. */
async function wordsOnceShown(window, page, wanted) {
	await page.shows(wanted);
	return window.run('return document.body.innerText;');
}

/** The Team page's words once both its lists are read. */
async function teamOnceRead(window, page) {
	await page.shows('Nothing is waiting for you.');
	await window.until(`return !document.body.innerText.includes('Reading the team…');`, 'the team read');
	return window.run('return document.body.innerText;');
}

/** Follows an in-app address as a link click does. */
const go = (window, path) =>
	window.run(`const link = document.createElement('a'); link.href = a[0]; document.body.append(link); link.click(); link.remove(); return true;`, [path]);

/** What the page shows that a newcomer would read as broken, or null once it has settled without any. */
const PROBLEMS = `
	const shown = document.body.innerText;
	const problems = [];
	if (shown.includes('Sign in again')) problems.push('Sign in again');
	for (const el of document.querySelectorAll('[role=alert], .ui-error')) {
		const words = el.innerText.trim();
		if (words) problems.push(words);
	}
	if (shown.includes(${JSON.stringify(DATA_ALERT)})) problems.push(${JSON.stringify(DATA_ALERT)});
	return problems;
`;

/**
 * Presses each entry of the sidebar and the bottom bar in turn, as a pointer
 * does; after each, waits for the page to settle and fails on what it shows
 * that reads as broken. Screenshots are kept for a person to look at.
 */
async function pressEveryEntry({ window, page }, who) {
	const entries = await window.run(
		`const links = [...document.querySelectorAll('nav[aria-label="Main"] a[href], nav[aria-label="Bottom bar"] a[href]')];
		 return [...new Set(links.map((a) => a.getAttribute('href')))];`
	);
	assert.ok(entries.length > 0, `${who} has entries to press`);
	const seen = {};
	for (const href of entries) {
		await page.pressOn(
			`[...document.querySelectorAll('nav[aria-label="Main"] a, nav[aria-label="Bottom bar"] a')].find((a) => a.getAttribute('href') === ${JSON.stringify(href)})`,
			`the ${href} entry`
		);
		await window.until(`return location.pathname + location.search === ${JSON.stringify(href)} || location.pathname === ${JSON.stringify(href.split('?')[0])};`, `${href} to open`);
		// A screen reads its data after it draws: give it time to answer, or to fail.
		await window.until(`return document.querySelector('main, #main') && !document.querySelector('[aria-busy=true]');`, `${href} to settle`).catch(() => {});
		await sleep(1500);
		const problems = await window.run(PROBLEMS);
		seen[href] = problems;
		await window.saveScreenshot(`demo-${who}${href.replace(/[^a-z0-9]+/gi, '-')}.png`);
	}
	const broken = Object.entries(seen).filter(([, problems]) => problems.length > 0);
	assert.deepEqual(broken, [], `${who}: pages that show a problem`);
	return entries;
}

/** Presses the input the script expression `find` finds, selects what it holds and types `text` over it. */
async function typeInto(window, page, find, text) {
	await page.pressOn(find, find);
	await window.run(`(${find}).select(); return true;`);
	await window.actions([{ type: 'key', id: 'keyboard', actions: [...text].flatMap((value) => [{ type: 'keyDown', value }, { type: 'keyUp', value }]) }]);
}

/** The visible X windows called exactly `title`. */
async function windowsTitled(title) {
	const found = await run('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`]).catch(() => ({ stdout: '' }));
	return found.stdout.trim().split('\n').filter(Boolean);
}

/** Position and size of an X window. */
async function geometry(id) {
	const { stdout } = await run('xdotool', ['getwindowgeometry', '--shell', id]);
	const value = (name) => Number(new RegExp(`^${name}=(\\d+)$`, 'm').exec(stdout)[1]);
	return { x: value('X'), y: value('Y'), width: value('WIDTH'), height: value('HEIGHT') };
}

/**
 * Takes a photo of BW-1046's `phase` on the camera screen with the stand-in
 * camera; answers the native question that opens (no compass on this desktop).
 */
async function photograph(window, page, phase) {
	await go(window, `/camera?job=BW-1046&phase=${phase}`);
	await page.press('Start Camera Preview Click to activate your webcam');
	await window.until(`const v = document.querySelector('video'); return v && v.readyState >= 2 && v.videoWidth > 0;`, 'the preview to play', 60_000);
	await page.press('Take Photo');
	const [question] = await until(async () => {
		const found = await windowsTitled('No compass reading');
		return found.length > 0 && found;
	}, 'the native question');
	await page.shows('Waiting for your answer in the question window...');
	return question;
}

/** Answers Yes in the native question window `question`, as a keyboard user does. */
async function answerYes(question) {
	await run('xdotool', ['windowfocus', '--sync', question]);
	await run('xdotool', ['key', '--window', question, 'alt+y']);
	await until(async () => (await windowsTitled('No compass reading')).length === 0, 'the question to close');
}

/**
 * Waits until the checklist's phase cards read the states `wanted` (by
 * phase label), and answers each card's words by label.
 */
const phasesRead = (window, wanted) =>
	window.until(
		`const cards = Object.fromEntries([...document.querySelectorAll('section[aria-labelledby^="phase-"]')].map((card) => [card.querySelector('h2').innerText.trim(), card]));
		 const wanted = ${JSON.stringify(wanted)};
		 if (!Object.entries(wanted).every(([label, state]) => cards[label]?.querySelector('header .pill')?.innerText.trim() === state)) return null;
		 return Object.fromEntries(Object.entries(cards).map(([label, card]) => [label, card.innerText]));`,
		`the phases to read ${JSON.stringify(wanted)}`
	);

describe('the demo in the real window', () => {
	it('lets the office into every page, opens at a size the screen holds, and reads back a logged call and its next step', async () => {
		const demo = await signedInDemo(OFFICE, 'office');
		try {
			const { window, page, world } = demo;
			const rect = await window.rect({});
			assert.ok(rect.width <= 1366 && rect.height <= 768, `the window is ${rect.width}×${rect.height} on a 1366×768 screen`);
			await pressEveryEntry(demo, 'office');

			// The hub's figures agree with its lists: the Calls tab's badge is the one call that waits to be rung back.
			await go(window, '/activity?tab=calls');
			await page.shows('Ivo Ince');
			// The badge shows once the hub's counts are read.
			const badge = await window.until(
				`const tab = [...document.querySelectorAll('[role=tab]')].find((t) => t.innerText.trim().startsWith('Calls'));
				 return tab?.innerText.replace('Calls', '').trim() || null;`,
				"the Calls tab's badge"
			);
			assert.equal(badge, '1');
			assert.doesNotMatch(await window.run('return document.body.innerText;'), /No calls yet\./);
			await window.saveScreenshot('demo-office-calls.png');

			// Demo rows show where they belong: the indexed leads among the people, BW-1042's cloud photos in the gallery.
			await go(window, '/people');
			await page.shows('Hana Hart');
			await page.shows('Ivo Ince');
			await go(window, '/photos');
			await window.until(
				`const select = [...document.querySelectorAll('select')].find((s) => [...s.options].some((o) => o.value === 'BW-1042'));
				 if (!select) return false;
				 select.value = 'BW-1042'; select.dispatchEvent(new Event('change', { bubbles: true })); return true;`,
				'the job list'
			);
			await page.press('Cloud');
			await page.shows('SOLAR_PIC_P_20261201_101500.jpg');
			await page.shows('SOLAR_PIC_M_20261202_141000.jpg');
			// Both thumbnails draw a picture.
			await window.until(
				`const drawn = [...document.querySelectorAll('img')].filter((img) => img.alt.startsWith('SOLAR_PIC_') && img.complete && img.naturalWidth > 0);
				 return drawn.length === 2;`,
				'the cloud thumbnails to draw'
			);
			await window.saveScreenshot('demo-office-cloud-photos.png');

			await go(window, '/people/m%3A07700900104');
			await page.pressOn(`[...document.querySelectorAll('button')].find((b) => b.getAttribute('aria-label') === 'Log what happened')`, 'Log what happened');
			await page.type('Note (optional)', 'Wants the battery on the same day');
			await page.pressOn(`[...document.querySelectorAll('button')].find((b) => b.innerText.trim().startsWith('Contacted'))`, 'Contacted');
			await page.shows('Ella: Contacted logged.');
			await page.pressOn(`[...document.querySelectorAll('button')].find((b) => b.innerText.trim() === '· edit')`, 'the next step');
			const stepField = (label) => `[...document.querySelectorAll('form[aria-label="Next step"] label')].find((l) => l.innerText.trim().startsWith(${JSON.stringify(label)})).querySelector('input')`;
			const inThreeDays = new Date(Date.now() + 3 * 86_400_000).toLocaleDateString('en-GB', { timeZone: 'Europe/London' });
			await typeInto(window, page, stepField('When'), `${inThreeDays} 14:30`);
			await typeInto(window, page, stepField('Note'), 'Send the revised quote');
			await page.press('Save');
			// The line read "Next: " before the save too: wait for the save itself to reach the website.
			const writes = () => world.website.sales.writes.filter((w) => w.personKey === 'm:07700900104').map((w) => w.action);
			await until(() => writes().length >= 2, 'the next step to reach the website');
			assert.deepEqual(writes(), ['report', 'next-step']);

			// Both read back from the website: after a reload the timeline holds the call and the line the step.
			await go(window, '/people');
			await go(window, '/people/m%3A07700900104');
			await page.shows('Wants the battery on the same day');
			const next = await window.until(`const line = [...document.querySelectorAll('p')].find((p) => p.innerText.startsWith('Next: ')); return line && line.innerText;`, 'the next step line');
			assert.match(next, /^Next: Call .*14:30 · Send the revised quote/);
			const words = await window.run('return document.body.innerText;');
			assert.doesNotMatch(words, /^(report|next-step)$/m);
			await window.saveScreenshot('demo-office-logged-call.png');
		} finally {
			await demo.close();
		}
	});

	it('lets the field engineer into every page, shows him his own team and his survey', async () => {
		const demo = await signedInDemo(FIELD, 'field');
		try {
			const { window, page } = demo;
			await go(window, '/dashboard');
			await page.shows('Welcome back, Finn');
			await pressEveryEntry(demo, 'field');
			// His team: the office's thread from his side, nothing of the office's own waiting, himself not among the people.
			await go(window, '/colleagues');
			const team = await teamOnceRead(window, page);
			assert.ok(team.includes(OFFICE.name) && !team.includes(`Message from ${FIELD.name}`) && !team.includes('Battery upgrade for Ella Ember'), team);
			await window.saveScreenshot('demo-field-own-team.png');
			await go(window, '/surveys');
			await page.pressOn(
				`[...document.querySelectorAll('a.survey')].find((a) => a.innerText.includes(${JSON.stringify(DEMO_SURVEY.name)}))`,
				'the demo survey'
			);
			await page.shows('1 room');
			await page.shows(DEMO_SURVEY.room);
			const room = await window.run(
				`const view = await window.__SOLVARO__.invoke('get_survey_display', { surveyId: location.pathname.split('/').pop() });
				 const [room] = view.display.rooms;
				 return { name: room.name, area: room.area_m2.toFixed(2), openings: room.opening_ticks.map((o) => o.kind), emitters: room.emitter_blocks.length };`
			);
			assert.deepEqual(room, { name: DEMO_SURVEY.room, area: '15.12', openings: ['window'], emitters: 1 });
			await window.saveScreenshot('demo-field-survey.png');
		} finally {
			await demo.close();
		}
	});

	it('lets the subcontractor into his own work only; his photo question opens over the window, the office approves his phase and he sees it approved', async () => {
		const demo = await signedInDemo(SUBCONTRACTOR, 'subcontractor');
		try {
			const { window, page, world } = demo;
			await go(window, '/dashboard');
			await page.shows('Welcome back, Dan');
			await pressEveryEntry(demo, 'subcontractor');
			// His own requests and forms, never the engineer's job BW-1042; his own team.
			await go(window, '/test-results');
			assert.doesNotMatch(await wordsOnceShown(window, page, 'BW-1046 · 9 Beech Walk'), /BW-1042|BW-1038/);
			await go(window, '/forms');
			assert.doesNotMatch(await wordsOnceShown(window, page, 'Nothing sent yet.'), /BW-1042|BW-1038/);
			await go(window, '/colleagues');
			const team = await teamOnceRead(window, page);
			assert.ok(team.includes(OFFICE.name) && team.includes(FIELD.name) && !team.includes('Battery upgrade for Ella Ember'), team);

			// His calendar is his diary: the install day of his job, in its week.
			await go(window, '/calendar');
			await page.shows('Hugo Hill');
			await page.shows('1 this week');

			const question = await photograph(window, page, 'pre_install');
			// Transient for the main window and centred on it.
			const { stdout: transient } = await run('xprop', ['-id', question, 'WM_TRANSIENT_FOR']);
			const parent = /window id # (0x[0-9a-f]+)/i.exec(transient)?.[1];
			assert.ok(parent, `the question is transient for a window: ${transient}`);
			const [over, under] = [await geometry(question), await geometry(String(Number(parent)))];
			assert.ok(
				Math.abs(over.x + over.width / 2 - (under.x + under.width / 2)) <= 2 && Math.abs(over.y + over.height / 2 - (under.y + under.height / 2)) <= 2,
				`the question ${JSON.stringify(over)} is centred on the window ${JSON.stringify(under)}`
			);
			await window.saveScreenshot('demo-subcontractor-question.png');
			await answerYes(question);
			await page.shows('Photo Saved');

			// His photo task done, Mid Install still waits for the office.
			await go(window, '/jobs/BW-1046?tab=checklist');
			await page.press('Confirm');
			await phasesRead(window, { 'Pre Install': 'In Progress', 'Mid Install': 'Locked' });
			await page.press('Submit Pre Install for Review');
			await page.press('Validate & Submit');
			await page.shows('Pre Install sent to the office for approval.');
			assert.deepEqual(
				world.website.jobs.checks.map(({ jobId, phase, photoIds }) => ({ jobId, phase, photos: photoIds.length })),
				[{ jobId: 'BW-1046', phase: 'pre_install', photos: 1 }]
			);
			await window.saveScreenshot('demo-subcontractor-submitted.png');

			// Signing in again he finds it waiting for the office, and nothing to send.
			await page.press('Sign Out');
			await signInAs(page, SUBCONTRACTOR);
			await go(window, '/jobs/BW-1046?tab=checklist');
			const pending = await phasesRead(window, { 'Pre Install': 'Pending Review', 'Mid Install': 'Locked' });
			assert.match(pending['Pre Install'], /Awaiting admin review/);
			assert.match(pending['Mid Install'], /Complete and get approval for previous phases to unlock/);
			assert.doesNotMatch(await window.run('return document.body.innerText;'), /Submit Pre Install for Review/);
			await window.saveScreenshot('demo-subcontractor-pending.png');

			// The office, signed in on the same machine, finds the phase in its Submissions and approves it.
			await page.press('Sign Out');
			await signInAs(page, OFFICE);
			await go(window, '/admin/submissions');
			const row = `[...document.querySelectorAll('[role=button], article, li, div')].find((el) => el.innerText?.startsWith('Pre Install') && el.innerText.includes('BW-1046') && el.querySelector('button'))`;
			await window.until(`return Boolean(${row});`, "the subcontractor's phase among the Submissions");
			await window.saveScreenshot('demo-office-sub-phase.png');
			await page.pressOn(`[...(${row}).querySelectorAll('button')].find((b) => b.innerText.trim() === 'Approve')`, 'Approve');
			await page.shows('Approved. A notification to the installer was triggered.');
			assert.deepEqual(
				world.website.reviews.decisions.map(({ jobId, phase, decision }) => ({ jobId, phase, decision })),
				[{ jobId: 'BW-1046', phase: 'pre_install', decision: 'approve' }]
			);
			await window.saveScreenshot('demo-office-approved.png');

			// Back in, he sees it approved and Mid Install open; no notice, as his screen never held it waiting.
			await page.press('Sign Out');
			await signInAs(page, SUBCONTRACTOR);
			await go(window, '/jobs/BW-1046?tab=checklist');
			const approved = await phasesRead(window, { 'Pre Install': 'Approved', 'Mid Install': 'In Progress', 'Post Install': 'Locked' });
			assert.match(approved['Pre Install'], /Phase approved - proceed to next phase/);
			assert.doesNotMatch(await window.run('return document.body.innerText;'), /Phase Approved!/);
			await window.saveScreenshot('demo-subcontractor-approved.png');

			// He sends Mid Install; the office approves it at its own desk, and his screen's review poll raises the notice.
			await answerYes(await photograph(window, page, 'mid_install'));
			await page.shows('Photo Saved');
			await go(window, '/jobs/BW-1046?tab=checklist');
			await page.press('Submit Mid Install for Review');
			await page.press('Validate & Submit');
			await page.shows('Mid Install sent to the office for approval.');
			await phasesRead(window, { 'Mid Install': 'Pending Review', 'Post Install': 'Locked' });
			const mid = world.website.reviews.submissions.find((s) => s.jobId === 'BW-1046' && s.phase === 'mid_install');
			const decided = await world.website.reviews.handle({
				method: 'POST',
				path: '/api/solvaro/jobs/BW-1046/phases/mid_install/review',
				body: JSON.stringify({ decision: 'approve', submissionId: mid.id }),
				caller: { uid: OFFICE.uid }
			});
			assert.equal(decided?.status, 200);
			await window.until(
				"return window.__SOLVARO_CLOUD_MOCK__.document('jobs/BW-1046')?.workflowState?.stageExecutions?.mid_install?.status === 'approved';",
				"the office's decision in the cloud"
			);
			await page.pressOn(`document.querySelector('button[aria-label="Check for a decision"]')`, 'Check for a decision');
			await page.shows('Phase Approved!');
			await page.shows('Mid Install has been approved!');
			await phasesRead(window, { 'Mid Install': 'Approved', 'Post Install': 'In Progress' });
			await window.saveScreenshot('demo-subcontractor-phase-approved.png');
		} finally {
			await demo.close();
		}
	});
});
