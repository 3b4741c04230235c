// How fast the plan editor redraws the benchmarks' generated 20-room house.
// The survey is made natively at bench time (generated-house's journal, three
// runs of ten units in its first room, then a rename to undo), and its views
// come from solvaro-invoke. In Chromium, with the scripted bridge answering
// those views, undo and redo alternate two views of the whole plan and of
// the room with every dimension on, and a dragged window's ghost follows the
// pointer; then the real window repeats the undo and redo through the real
// bridge. Run under a display:
//   xvfb-run -a dbus-run-session -- node tests/ui/bench/survey-canvas.mjs BUILD_DIR
// Each measured run of clicks follows WARMUP clicks that are timed and
// reported apart: the first clicks run the page's code before the script
// engine has compiled it, so they show the cold start, not the redraw.
// Goals: whole-plan redraw median ≤ 4 ms, p95 ≤ 16.7 ms; room canvas p95 ≤
// 16.7 ms; pointer move to ghost p95 ≤ 8 ms; ≤ 2,000 DOM nodes; the real
// window's edit through the bridge median ≤ 50 ms, laid out and on screen (its
// second frame), and the page's own work in it (the wait for the native answer
// taken out) ≤ 3 × Chromium's redraw.

import { execFileSync, spawnSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { declareGoals, goal } from '../../../interface/bench/goals.mjs';

declareGoals([
	{ figure: 'whole plan, undo/redo click to laid out, median', limit: 4, unit: ' ms', digits: 2 },
	{ figure: 'whole plan, undo/redo click to laid out, p95', limit: 16.7, unit: ' ms', digits: 2 },
	{ figure: 'room canvas, 30 units, all dimensions, undo/redo click to laid out, p95', limit: 16.7, unit: ' ms', digits: 2 },
	{ figure: 'plan editor DOM nodes, the larger view', limit: 2000, digits: 0 },
	{ figure: 'pointer move to ghost, p95', limit: 8, unit: ' ms', digits: 2 },
	{ figure: 'real window (WebKitGTK), whole plan, undo/redo through the bridge to laid out, median', limit: 50, unit: ' ms', digits: 2 },
	{ figure: 'real window (WebKitGTK), whole plan, undo/redo through the bridge to the second frame, median', limit: 50, unit: ' ms', digits: 2 },
	{ figure: "plan editor, the real window's page work vs Chromium's", limit: 3, unit: 'x' }
]);

const build = resolve(process.argv[2] ?? 'build/bench');
const ROUNDS = Number(process.env.SOLVARO_BENCH_ROUNDS ?? 60);
const WARMUP = Number(process.env.SOLVARO_BENCH_WARMUP ?? 20);
process.env.SOLVARO_INVOKE = join(build, 'tools/solvaro-invoke/solvaro-invoke');
process.env.SOLVARO_UI_SERVE = join(build, 'tools/ui-serve/ui-serve');
const here = (path) => fileURLToPath(new URL(path, import.meta.url));
const { InvokeProcess } = await import(here('../../../interface/src/lib/survey/testing/invoke-process.js'));
const { startHarness } = await import(here('../../../interface/e2e/harness.mjs'));
const { APP_ORIGIN, startProgram } = await import(here('../program.mjs'));

const IDENTITY = {
	tenant_id: 'acme',
	user_id: 'u1',
	user_email: 'ann@acme.test',
	user_role: 'engineer',
	signed_in_at: new Date(Date.now() - 60_000).toISOString().replace(/\.\d+Z$/, '+00:00')
};
const FIRST_ROOM = 'room-0-0';

/** Puts the generated house into a new survey of the data folder `dataDir`; its id. */
function houseSurvey(invoke, dataDir) {
	const id = invoke('create_survey', { name: 'Bench house' }).id;
	const journal = execFileSync(join(build, 'src/survey/bench/generated-house'), ['journal'], {
		encoding: 'utf8',
		maxBuffer: 1 << 26
	});
	const entries = JSON.parse(journal).entries.length;
	const sql = `UPDATE surveys SET journal = CAST(readfile('${join(dataDir, 'house.json')}') AS TEXT), op_count = ${entries} WHERE id = '${id}';`;
	writeFileSync(join(dataDir, 'house.json'), journal);
	const ran = spawnSync('sqlite3', [join(dataDir, 'solvaro.db'), sql], { encoding: 'utf8' });
	if (ran.status !== 0) throw new Error(`sqlite3: ${ran.stderr}`);
	// Ten units along three walls of the first room, then one step to undo and redo.
	for (const [wall_idx, length_mm, unit_width_mm] of [
		[0, 4000, 400],
		[1, 3500, 350],
		[2, 4000, 400]
	]) {
		const run = { wall_idx, length_mm, unit_width_mm, kind: 'baseunit', from_end: false, id_prefix: `run-${wall_idx}` };
		invoke('survey_add_fixture_run', { surveyId: id, roomId: FIRST_ROOM, run });
	}
	invoke('append_survey_op', { surveyId: id, op: { op: 'set_name', room_id: FIRST_ROOM, name: 'Kitchen' } });
	return id;
}

const stats = (samples) => {
	const sorted = [...samples].sort((a, b) => a - b);
	const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
	return { median: at(0.5), p95: at(0.95), max: sorted.at(-1), n: sorted.length };
};
const ms = (v) => `${v.toFixed(2)} ms`;
// Each goal, declared as "<what>, <statistic>", is [statistic] or, where the
// engine's own cost for the same work was measured beside it, [statistic, floor].
const report = (what, samples, goals) => {
	const s = stats(samples);
	const marks = goals.length
		? goals.map(([key, floor]) => `${key} ${ms(s[key])} ${goal(`${what}, ${key}`, s[key], { floor })}`)
		: [`median ${ms(s.median)}`, `p95 ${ms(s.p95)}`];
	console.log(`${what}: ${marks.join(', ')}, max ${ms(s.max)} over ${s.n}`);
	return s;
};

// The warm-up clicks, reported on their own, then the measured ones.
async function warmThenTime(what, timeClicks) {
	if (WARMUP > 0) report(`${what}, the first ${WARMUP} clicks (cold, not measured against the goals)`, await timeClicks(WARMUP), []);
	return timeClicks(ROUNDS);
}

// In-page timing: a click, then the page's redraw until its layout is done.
// Undo and redo rename the first room, so a redraw is over once "Kitchen"
// has come or gone and the document is laid out again.
// In the real window: how long each click waited for the native answer, from
// the bridge writing the command's arguments to it starting to parse the
// answer's text. The rest of the click's time is the page's own work in
// WebKitGTK, the same work Chromium does with the scripted bridge.
const WAIT_TIMING = `
	const stringify = JSON.stringify;
	const parse = JSON.parse;
	let posted;
	JSON.stringify = function (value, ...rest) {
		if (window.__armed && value && typeof value === 'object' && 'surveyId' in value) {
			window.__armed = false;
			posted = performance.now();
		}
		return stringify.call(this, value, ...rest);
	};
	JSON.parse = function (text, ...rest) {
		if (posted !== undefined && typeof text === 'string' && text.length > 10000) {
			window.__wait = performance.now() - posted;
			posted = undefined;
		}
		return parse.call(this, text, ...rest);
	};
`;

const TIMING = `
	const named = (name) => [...document.querySelectorAll('button')].find((b) => (b.getAttribute('aria-label') || b.innerText).trim() === name);
	const kitchen = () => document.querySelector('.editor').textContent.includes('Kitchen');
	const frame = () => new Promise((r) => requestAnimationFrame(r));
	window.__timeClicks = async (rounds) => {
		const samples = [];
		window.__painted = [];
		window.__waits = [];
		for (let i = 0; i < rounds; i++) {
			const had = kitchen();
			const changed = new Promise((resolve) => {
				const watch = new MutationObserver(() => kitchen() !== had && (watch.disconnect(), resolve()));
				watch.observe(document.body, { subtree: true, childList: true, characterData: true });
			});
			window.__wait = undefined;
			window.__armed = true;
			const t0 = performance.now();
			named(had ? 'Undo' : 'Redo').click();
			await changed;
			document.body.getBoundingClientRect();
			samples.push(performance.now() - t0);
			window.__waits.push(window.__wait);
			// The second frame after the change has it on screen.
			await frame();
			await frame();
			window.__painted.push(performance.now() - t0);
			// The edit has finished and a frame has gone by before the next click.
			while (named('Undo')?.disabled !== false) await frame();
			await frame();
		}
		return samples;
	};
	window.__nodes = () => document.getElementsByTagName('*').length;
	// Two frames of the page doing nothing, from a moment at random in a frame
	// as an answer's is: what "on screen" adds to any edit.
	window.__twoFrames = async (rounds) => {
		const samples = [];
		for (let i = 0; i < rounds; i++) {
			await new Promise((resolve) => setTimeout(resolve, Math.random() * 17));
			const t0 = performance.now();
			await frame();
			await frame();
			samples.push(performance.now() - t0);
		}
		return samples;
	};
	// What the engine itself costs for an undo or redo with none of the
	// page's work: the answer's text parsed, as the bridge does, and the
	// editor laid out afresh.
	window.__floor = (texts, rounds) => {
		const editor = document.querySelector('.editor');
		const samples = [];
		for (let i = 0; i < rounds; i++) {
			const t0 = performance.now();
			JSON.parse(texts[i % 2]);
			editor.style.width = i % 2 ? '' : 'calc(100% - 1px)';
			document.body.getBoundingClientRect();
			samples.push(performance.now() - t0);
		}
		editor.style.width = '';
		return samples;
	};
`;

async function chromium() {
	const native = new InvokeProcess('survey-bench-');
	const invoke = (command, args) => {
		const answer = native.reply(command, args);
		if ('err' in answer) throw new Error(`${command}: ${answer.err}`);
		return answer.ok;
	};
	const id = houseSurvey(invoke, native.dataDir);
	const after = invoke('get_survey_display', { surveyId: id });
	const undone = invoke('undo_survey_op', { surveyId: id });
	const room = after.display.rooms.find((r) => r.room_id === FIRST_ROOM);
	const window = room.opening_ticks.find((t) => t.kind === 'window');
	const along = (t) => window.from.map((v, k) => v + (window.to[k] - v) * t);
	const hits = [0.2, 0.8].map((t) => {
		const [x, y] = along(t);
		return invoke('survey_hit_test', { surveyId: id, roomId: FIRST_ROOM, x, y, withinM: 0.5, widthMm: 1200 });
	});
	const answers = {
		get_offline_identity: IDENTITY,
		list_surveys: invoke('list_surveys'),
		get_survey_display: after,
		survey_archetypes: invoke('survey_archetypes'),
		survey_fixture_kinds: invoke('survey_fixture_kinds'),
		survey_wall_templates: invoke('survey_wall_templates'),
		survey_roof_templates: invoke('survey_roof_templates'),
		survey_heat_library: invoke('survey_heat_library')
	};
	native.close();

	const harness = await startHarness();
	try {
		const { context, page } = await harness.newPage({
			bridge: { commands: Object.fromEntries(Object.entries(answers).map(([c, ok]) => [c, { ok }])) },
			// Undo and redo alternate the two views, each answer parsed afresh from its text as the
			// shell's bridge does, so the page never gets back an object it already holds; hit
			// tests alternate two places on the window's wall.
			native: (control, { views, hits }) => {
				control.answer('undo_survey_op', () => JSON.parse(views.undone));
				control.answer('redo_survey_ops', () => JSON.parse(views.after));
				let next = 0;
				control.answer('survey_hit_test', () => hits[next++ % hits.length]);
			},
			nativeArg: { views: { undone: JSON.stringify(undone), after: JSON.stringify(after) }, hits },
			storage: { termsAccepted: JSON.stringify({ version: '1', acceptedAt: new Date().toISOString() }) }
		});
		await context.addInitScript(() => Object.defineProperty(navigator, 'onLine', { configurable: true, get: () => false }));
		await page.setViewportSize({ width: 1280, height: 900 });
		await page.goto(harness.origin + '/');
		await page.getByRole('button', { name: 'Open saved plans' }).click();
		await page.getByRole('link', { name: /^Bench house/ }).click();
		await page.getByRole('heading', { name: 'Whole plan' }).waitFor();
		await page.evaluate(TIMING);

		const timeClicks = (n) => page.evaluate((rounds) => window.__timeClicks(rounds), n);
		const wholeSamples = await warmThenTime('whole plan', timeClicks);
		const floorSamples = await page.evaluate(([texts, rounds]) => window.__floor(texts, rounds), [[JSON.stringify(undone), JSON.stringify(after)], ROUNDS]);
		const floor = report("whole plan, the engine's own share: the answer parsed and the editor laid out afresh", floorSamples, []);
		const whole = report('whole plan, undo/redo click to laid out', wholeSamples, [
			['median', { value: floor.median, what: 'the answer parsed and the editor laid out afresh' }],
			['p95']
		]);
		const wholeNodes = await page.evaluate(() => window.__nodes());

		await page.getByRole('button', { name: /^Kitchen/ }).first().click();
		await page.getByRole('button', { name: 'Dims' }).click();
		report('room canvas, 30 units, all dimensions, undo/redo click to laid out', await warmThenTime('room canvas', timeClicks), [['p95']]);
		const roomNodes = await page.evaluate(() => window.__nodes());
		console.log(`DOM nodes: whole plan ${wholeNodes}, room canvas ${roomNodes} ${goal('plan editor DOM nodes, the larger view', Math.max(wholeNodes, roomNodes))}`);

		// A window dragged along its wall: each pointer move until the ghost has moved and is laid out.
		const grip = await page.evaluate(() => {
			const target = document.querySelector('svg.canvas [data-grab="opening"][aria-label^="Window"]');
			const box = target.getBoundingClientRect();
			window.__ghostTimes = [];
			window.__ghostSeen = 0;
			const svg = document.querySelector('svg.canvas');
			let t0 = 0;
			svg.addEventListener('pointermove', () => (t0 = performance.now()), true);
			new MutationObserver(() => {
				const ghost = svg.querySelector('.drag-ghost');
				if (!ghost || ghost.dataset.seen === ghost.getAttribute('x1') + ghost.getAttribute('y1')) return;
				ghost.dataset.seen = ghost.getAttribute('x1') + ghost.getAttribute('y1');
				document.body.getBoundingClientRect();
				window.__ghostTimes.push(performance.now() - t0);
			}).observe(svg, { subtree: true, childList: true, attributes: true, attributeFilter: ['x1', 'y1', 'x2', 'y2'] });
			return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
		});
		await page.mouse.move(grip.x, grip.y);
		await page.mouse.down();
		for (let i = 1; i <= ROUNDS; i++) {
			await page.mouse.move(grip.x + 10 + (i % 2), grip.y + 10);
			await page.waitForFunction((n) => window.__ghostTimes.length >= n, i);
		}
		report('pointer move to ghost', await page.evaluate(() => window.__ghostTimes), [['p95']]);
		await context.close();
		return whole;
	} finally {
		await harness.close();
	}
}

async function realWindow(chromiumWhole) {
	const program = join(build, 'solvaro');
	const window = await startProgram(program, {
		seed: (dataDir) => {
			writeFileSync(join(dataDir, 'offline_identity.json'), JSON.stringify(IDENTITY), { mode: 0o600 });
			// The program's own command runner makes the survey in the folder the program then opens.
			const invoke = (command, args) =>
				JSON.parse(execFileSync(process.env.SOLVARO_INVOKE, ['--data-dir', dataDir, command, JSON.stringify(args ?? {})], { encoding: 'utf8' }));
			houseSurvey(invoke, dataDir);
		}
	});
	try {
		await window.navigate(`${APP_ORIGIN}/`);
		await window.until(
			`localStorage.setItem('termsAccepted', JSON.stringify({ version: '1', acceptedAt: new Date().toISOString() })); return true;`,
			'the start page'
		);
		await window.navigate(`${APP_ORIGIN}/`);
		const click = (name, what) =>
			window.until(
				`const el = [...document.querySelectorAll('button, a')].find((b) => b.innerText.trim().startsWith(${JSON.stringify(name)}));
				 if (!el) return false; el.click(); return true;`,
				what
			);
		await window.until(
			`if (!document.querySelector('form')) return false;
			 Object.defineProperty(navigator, 'onLine', { configurable: true, get: () => false });
			 window.dispatchEvent(new Event('offline')); return true;`,
			'the sign-in card'
		);
		await click('Open saved plans', 'the saved plans');
		await click('Bench house', 'the survey');
		await window.until(`return document.body.innerText.includes('Whole plan');`, 'the whole plan');
		await window.run(TIMING + WAIT_TIMING);
		const samples = await warmThenTime('real window, whole plan', (n) => window.run(`return window.__timeClicks(a[0]);`, n));
		const painted = await window.run('return window.__painted;');
		const waits = await window.run('return window.__waits;');
		if (waits.some((w) => typeof w !== 'number')) throw new Error('a click went without a timed native answer');
		const wait = report('real window, the wait for the native answer (command and bridge)', waits, []);
		const frames = report('real window, two frames of the page doing nothing', await window.run('return window.__twoFrames(a[0]);', ROUNDS), []);
		const webkit = report('real window (WebKitGTK), whole plan, undo/redo through the bridge to laid out', samples, [['median']]);
		// Two idle frames are all the engine adds; the wait for the native
		// answer is our own command and bridge, so it is shown, never a floor.
		report('real window (WebKitGTK), whole plan, undo/redo through the bridge to the second frame', painted, [
			['median', { value: frames.median, what: 'two idle frames' }]
		]);
		const page = report(
			"real window (WebKitGTK), whole plan, the page's own share: click to laid out less that wait",
			samples.map((t, i) => t - waits[i]),
			[]
		);
		const ratio = page.median / chromiumWhole.median;
		console.log(`WebKitGTK / Chromium, the page's work on the same edit, median: ${ratio.toFixed(1)}× ${goal("plan editor, the real window's page work vs Chromium's", ratio)}`);
		console.log(`WebKitGTK with the real bridge / Chromium with the scripted one, median: ${(webkit.median / chromiumWhole.median).toFixed(1)}×`);
	} finally {
		await window.close();
	}
}

const whole = await chromium();
await realWindow(whole);
