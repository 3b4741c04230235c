// The survey screens in the real program's window, signed in only by the
// remembered identity: the list, a new survey, the plan editor's rooms,
// ceiling, undo and redo, renaming, completing and reopening, and a survey
// holding a step this build does not know. Needs SOLVARO_PROGRAM and
// SOLVARO_SCREENSHOTS.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, it } from 'node:test';
import { APP_ORIGIN, startProgram } from './program.mjs';
import { planExportBundle, runPlanExport } from '../../interface/src/lib/survey/export/testing/bundle.js';
import { pdfPeers, pngSize, svgPeers } from '../../interface/src/lib/survey/export/testing/peers.js';
import { editorFitProblems } from '../../interface/src/lib/survey/testing/fit-check.js';

// In-page helpers: a control is found by its accessible name, as a user reads it.
const HELPERS = `
	const named = (el) => (el.getAttribute('aria-label') || el.innerText || el.value || '').trim().replace(/\\s+/g, ' ');
	const controls = () => [...document.querySelectorAll('button, a, [role=menuitem], [role=tab], [role=button]')];
	const find = (name) => controls().find((el) => named(el) === name && !el.disabled);
	const click = (name) => { const el = find(name); if (!el) return false; el.click(); return true; };
	const clickStarting = (start) => { const el = controls().find((c) => named(c).startsWith(start) && !c.disabled); if (!el) return false; el.click(); return true; };
	const text = () => document.body.innerText;
`;

describe('survey screens in the real window', () => {
	let window;
	const db = () => join(window.dataDir, 'solvaro.db');
	const sql = (query) => execFileSync('sqlite3', ['-json', db(), query], { encoding: 'utf8' });

	// Each case has a program of its own, with fresh data and storage.
	beforeEach(async () => {
		window = await startProgram(process.env.SOLVARO_PROGRAM, {
			seed: (dataDir) =>
				writeFile(
					join(dataDir, 'offline_identity.json'),
					JSON.stringify({
						tenant_id: 'acme',
						user_id: 'u1',
						user_email: 'ann@acme.test',
						user_role: 'engineer',
						signed_in_at: new Date(Date.now() - 60_000).toISOString().replace(/\.\d+Z$/, '+00:00')
					}),
					{ mode: 0o600 }
				)
		});
	});
	afterEach(() => window?.close());

	/** Runs `body` with the helpers; waits until it returns something truthy. */
	const until = (body, what) => window.until(HELPERS + body, what);
	const tap = (name) => until(`return click(${JSON.stringify(name)});`, `"${name}" to be tapped`);
	const shows = (wanted) => until(`return text().includes(${JSON.stringify(wanted)});`, `"${wanted}" to show`);
	const hides = (gone) => until(`return !text().includes(${JSON.stringify(gone)});`, `"${gone}" to go`);

	/**
	 * The mouse pressed at the first viewport point, moved through the rest and
	 * let go: a tap with one point, a drag with more.
	 */
	async function pointer(points) {
		const move = ({ x, y }) => ({ type: 'pointerMove', duration: 0, origin: 'viewport', x: Math.round(x), y: Math.round(y) });
		const steps = [move(points[0]), { type: 'pointerDown', button: 0 }, ...points.slice(1).map(move), { type: 'pointerUp', button: 0 }];
		await window.actions([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: steps }]);
	}

	/** Where the middle of wall `index` of the drawn room sits in the viewport, and which way is out of the room. */
	const wallOnScreen = (index, along = 0.5) =>
		window.run(
			`const [index, along] = a;
			 const surveyId = location.pathname.split('/').pop();
			 const view = await window.__SOLVARO__.invoke('get_survey_display', { surveyId });
			 const title = document.querySelector('.title').innerText.trim();
			 const outline = view.display.rooms.find((r) => r.name === title).outline;
			 const svg = document.querySelector('svg.canvas');
			 const screen = ([x, y]) => new DOMPoint(x, -y).matrixTransform(svg.getScreenCTM());
			 const [from, to] = [outline[index], outline[(index + 1) % outline.length]].map(screen);
			 const centre = screen([0, 1].map((k) => outline.reduce((sum, p) => sum + p[k], 0) / outline.length));
			 const mid = { x: from.x + (to.x - from.x) * along, y: from.y + (to.y - from.y) * along };
			 const length = Math.hypot(mid.x - centre.x, mid.y - centre.y);
			 return { x: mid.x, y: mid.y, out: { x: (mid.x - centre.x) / length, y: (mid.y - centre.y) / length } };`,
			index,
			along
		);

	/** The middle of the current room's first opening of `kind`, in the viewport. */
	const openingOnScreen = (kind) =>
		until(
			`const target = document.querySelector('svg.canvas [data-grab="opening"][aria-label^=${JSON.stringify(kind)}]');
			 if (!target) return false;
			 const box = target.getBoundingClientRect();
			 return { x: box.x + box.width / 2, y: box.y + box.height / 2 };`,
			`the ${kind} on the plan`
		);

	/** Taps the control `name` in the row under the heading `heading`. */
	const tapUnder = (heading, name) =>
		until(
			`const h = [...document.querySelectorAll('h3')].find((el) => el.innerText.trim() === ${JSON.stringify(heading)});
			 const el = h && [...h.nextElementSibling.querySelectorAll('button')].find((b) => named(b) === ${JSON.stringify(name)} && !b.disabled);
			 if (!el) return false; el.click(); return true;`,
			`"${name}" under "${heading}"`
		);
	const sheetIs = (title) =>
		until(`return document.querySelector('.sheet-head h2')?.innerText.trim() === ${JSON.stringify(title)};`, `the sheet "${title}"`);
	const typeInto = (label, text) =>
		until(
			`const input = document.querySelector('input[aria-label=${JSON.stringify(label)}]'); if (!input) return false;
			 input.value = ${JSON.stringify(text)}; input.dispatchEvent(new Event('input', { bubbles: true })); input.form.requestSubmit(); return true;`,
			`the field "${label}"`
		);

	/** Signed out and offline, the sign-in page offers the plans saved on this device. */
	async function openSavedPlans() {
		await window.navigate(`${APP_ORIGIN}/`);
		await until(
			`localStorage.setItem('termsAccepted', JSON.stringify({ version: '1', acceptedAt: new Date().toISOString() }));
			 return document.readyState === 'complete';`,
			'the start page'
		);
		await window.navigate(`${APP_ORIGIN}/`);
		// Under Xvfb the web view believes it is online: tell the page otherwise.
		await until(
			`if (!document.querySelector('form')) return false;
			 Object.defineProperty(navigator, 'onLine', { configurable: true, get: () => false });
			 window.dispatchEvent(new Event('offline'));
			 return true;`,
			'the sign-in card'
		);
		await tap('Open saved plans');
		await until(`return location.pathname === '/surveys';`, 'the survey list');
	}

	/** From the list, a new survey named `name`: its first room started, then a square room stamped as Room 2. */
	async function startTwoRooms(name) {
		await tap('New');
		await until(
			`const input = document.querySelector('input#survey-name'); if (!input) return false;
			 input.value = ${JSON.stringify(name)}; input.dispatchEvent(new Event('input', { bubbles: true })); return true;`,
			'the name field'
		);
		await tap('Start');
		await until(`return location.pathname.startsWith('/surveys/');`, 'the editor');
		await shows('0 rooms');
		await tap('Start first room');
		await shows('1 room');
		await tap('Room 1');
		await tap('Square room');
		await shows('2 rooms');
	}

	/** From the list, a new survey of the Detached house type, opened on its hall. */
	async function openHouseTypeHall(name) {
		await tap('New');
		await until(
			`const input = document.querySelector('input#survey-name'); if (!input) return false;
			 input.value = ${JSON.stringify(name)}; input.dispatchEvent(new Event('input', { bubbles: true })); return true;`,
			'the name field'
		);
		await until(`return clickStarting('Detached');`, 'the Detached house type');
		await tap('Start');
		await shows('Whole plan');
		const hall = await until(
			`const room = find('Open Hall'); if (!room) return false;
			 const box = room.getBoundingClientRect(); return { x: box.x + box.width / 2, y: box.y + box.height / 2 };`,
			'the hall on the whole plan'
		);
		await pointer([hall]);
		await until(`return document.querySelector('.title')?.innerText.trim() === 'Hall' && !!document.querySelector('svg.canvas');`, 'the hall');
	}

	it('starts a survey, draws two rooms, sets, undoes and redoes a ceiling, renames, completes and reopens', async () => {
		await openSavedPlans();
		await shows('No surveys yet');
		await startTwoRooms('  12 Acacia Avenue ');
		await shows('12.00 m²');
		const title = await until(`return document.querySelector('.title')?.innerText.trim();`, 'the room title');
		assert.equal(title, 'Room 2');

		await tap('Room');
		for (const key of ['2', '.', '4']) await tap(key);
		await tap('Set ceiling height');
		await shows('Ceiling 2.4 m');
		await tap('mm');
		await shows('Ceiling 2400 mm');
		await tap('Undo');
		await hides('Ceiling 2400 mm');
		await tap('Redo');
		await shows('Ceiling 2400 mm');

		await tap('Room 2');
		await tap('Rename room');
		await until(
			`const input = document.querySelector('input.rename'); if (!input) return false;
			 input.value = 'Lounge'; input.dispatchEvent(new Event('input', { bubbles: true }));
			 input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true })); return true;`,
			'the rename field'
		);
		await until(`return document.querySelector('.title')?.innerText.trim() === 'Lounge';`, 'the new name');

		await tap('Complete');
		await shows('Signed off. Reopen to make changes.');
		await shows('Survey marked complete');
		await mkdir(process.env.SOLVARO_SCREENSHOTS, { recursive: true });
		await writeFile(join(process.env.SOLVARO_SCREENSHOTS, 'surveys-editor.png'), await window.screenshot());
		await tap('Reopen');
		await shows('Survey reopened');
		await tap('Back to surveys');
		await shows('2 rooms · updated ');
		await shows('Draft');

		const [row] = JSON.parse(sql("SELECT name, status, journal FROM surveys"));
		assert.equal(row.name, '12 Acacia Avenue');
		assert.equal(row.status, 'draft');
		const ops = JSON.parse(row.journal).entries.map((entry) => entry.op);
		assert.deepEqual(ops.slice(0, 1), ['start_room']);
		assert.ok(ops.includes('set_ceiling_height'), ops.join());
		assert.equal(ops[ops.length - 1], 'set_name');
		assert.ok(ops.indexOf('set_ceiling_height') < ops.indexOf('set_name'));
	});

	it('opens a survey holding a step this build does not know for viewing only', async () => {
		await openSavedPlans();
		await startTwoRooms('12 Acacia Avenue');
		await tap('Back to surveys');
		await shows('2 rooms · updated ');
		const [{ id }] = JSON.parse(sql('SELECT id FROM surveys'));
		sql(
			`UPDATE surveys SET journal = json_insert(journal, '$.entries[#]', json('{"at_ms":1,"op":"paint_the_walls"}')) WHERE id = '${id}'`
		);
		await until(
			`const row = [...document.querySelectorAll('a')].find((a) => a.innerText.startsWith('12 Acacia Avenue'));
			 if (!row) return false; row.click(); return true;`,
			'the survey row'
		);
		await shows('1 step need a newer app — viewing only');
		await shows('This survey is read-only.');
		const complete = await until(`return { complete: !!find('Complete'), undo: !!find('Undo') };`, 'the header');
		assert.deepEqual(complete, { complete: false, undo: false });
	});

	it('shows the heat loss of a room as its far side, U-value and region change, lists its checks and exports its plan', async () => {
		await openSavedPlans();
		await startTwoRooms('Heat house');
		await tap('Room');
		await tap('m');
		for (const key of ['2', '.', '4']) await tap(key);
		await tap('Set ceiling height');
		await shows('Ceiling 2.4 m');

		await tap('Heat');
		await shows('Outside -3.0 °C · UK default, set the region');
		await shows('Age band not set');
		await until(`return clickStarting('Wall 1 ');`, 'the row of wall 1');
		await tap('Outside');
		await tap('Solid brick, uninsulated pre-1919 2.10');
		await shows('423 W');
		await shows('523 W');
		await shows('44 W/m² · fabric 423 W · air 100 W');
		await shows('Leaves out 5 items');
		await shows('Whole house 523 W so far · 2 rooms');
		await until(`return clickStarting('Outside -3.0 °C');`, 'the house line');
		await tap('South East England -2.4');
		await shows('Outside -2.4 °C · South East England (indicative regional figure)');
		await shows('508 W');
		await tap('Undo');
		await hides('508 W');
		await shows('523 W');
		await tap('1 to check');
		await shows('Main house — 2 rooms look up at this roof and nothing is recorded for it.');
		const shots = process.env.SOLVARO_SCREENSHOTS;
		await mkdir(shots, { recursive: true });
		await writeFile(join(shots, 'surveys-heat.png'), await window.screenshot());

		// The export's entry, bundled, runs in this window on the program's own view of the survey.
		const exported = await window.run(
			// A statement first: the bundle's "use strict" may not open this function's body.
			`const surveyId = location.pathname.split('/').pop();
			 ${await planExportBundle()}
			 window.PlanExport = PlanExport;
			 const view = await window.__SOLVARO__.invoke('get_survey_display', { surveyId });
			 return (${runPlanExport})({ view, unit: 'm', now: Date.now(), firm: 'Morvel Direct' });`
		);
		assert.equal(exported.error, undefined);
		const names = exported.files.map((file) => file.fileName);
		assert.deepEqual(names, ['Heat house plan.pdf', 'Heat house plan.png', 'Heat house plan.svg']);
		for (const file of exported.files) await writeFile(join(shots, file.fileName), Buffer.from(file.base64, 'base64'));
		const pdf = pdfPeers(join(shots, names[0]));
		assert.equal(pdf.qpdf.status, 0, pdf.qpdf.out);
		assert.deepEqual([pdf.pageSize, pdf.title, pdf.version], ['841.89 x 595.28 pts (A4)', 'Heat house plan', '1.4']);
		assert.deepEqual(pdf.images.map((image) => [image.enc, image.width]), [['jpeg', 2400]]);
		assert.equal(pngSize(join(shots, names[1])).width, 2400);
		const svg = svgPeers(join(shots, names[2]), join(shots, 'Heat house plan, drawn by rsvg.png'));
		assert.equal(svg.xmllint.status, 0, svg.xmllint.out);
		assert.equal(svg.drawn?.width, 1600);
	});
	it('draws a room on the keypad, corrects and slides a wall with the pointer, lands laser shots and opens a house type on its whole plan', async () => {
		await openSavedPlans();
		await tap('New');
		await until(
			`const input = document.querySelector('input#survey-name'); if (!input) return false;
			 input.value = 'Canvas house'; input.dispatchEvent(new Event('input', { bubbles: true })); return true;`,
			'the name field'
		);
		await tap('Start');
		await shows('0 rooms');
		await tap('Start first room');
		await shows('1 room');
		await tap('m');
		const canvasShows = (wanted) =>
			until(`return document.querySelector('svg.canvas')?.textContent.includes(${JSON.stringify(wanted)});`, `"${wanted}" on the plan`);
		const sheetTitle = (wanted) =>
			until(`return document.querySelector('.sheet-head h2')?.innerText.trim() === ${JSON.stringify(wanted)};`, `the sheet "${wanted}"`);

		// Each wall lands before the next is typed: the keypad empties when it does.
		await tap('4');
		await tap('Add first wall');
		await shows('Add wall 2');
		await tap('3');
		await tap('Add wall 2');
		await shows('Add wall 3');
		await tap('4');
		await until(`return !!document.querySelector('svg.canvas [aria-label="Flip the next corner"]');`, 'the next-wall arrow');
		await tap('Add wall 3');
		await tap('Join to start · 3 m');
		await shows('12.00 m²');

		await pointer([await wallOnScreen(2)]);
		await sheetTitle('Wall 3');
		await tap('Delete last digit');
		for (const key of ['4', '.', '2']) await tap(key);
		await tap('Save length');
		await canvasShows('4.2 m');
		await shows('12.60 m²');
		await tap('Undo');
		await shows('12.00 m²');

		await pointer([await wallOnScreen(2)]);
		await sheetTitle('Wall 3');
		const grip = await wallOnScreen(2);
		await pointer([0, 2, 4, 6, 8, 10].map((k) => ({ x: grip.x + grip.out.x * 8 * k, y: grip.y + grip.out.y * 8 * k })));
		await hides('12.00 m²');
		const slid = JSON.parse(sql(`SELECT journal FROM surveys WHERE name = 'Canvas house'`))[0];
		assert.ok(JSON.parse(slid.journal).entries.some((entry) => entry.op === 'slide_wall' || entry.op === 'set_wall_length'), slid.journal);

		await tap('Room 1');
		await tap('Add room');
		await shows('Add first wall');
		// As the shell delivers an event: its payload as JSON text.
		const deliver = (distanceM) =>
			window.run(`window.__SOLVARO__.__deliver('disto://shot', JSON.stringify({ distanceM: a[0] }));`, distanceM);
		await deliver(3.2);
		await shows('Add wall 2');
		await canvasShows('3.2 m');
		await deliver(0.03);
		await shows('Laser 0.03 m is too short for a wall');
		await tap('Readings 2');
		await shows('Not used: Laser 0.03 m is too short for a wall');
		await tap('Close');

		await until(`return find('Laser: The Bluetooth laser works on iPhone, iPad and Mac for now.')?.innerText.trim() === 'No laser';`, 'the laser chip');
		await tap('Laser: The Bluetooth laser works on iPhone, iPad and Mac for now.');
		await shows('The Bluetooth laser works on iPhone, iPad and Mac for now.');

		await tap('Back to surveys');
		await openHouseTypeHall('Detached house');
		await mkdir(process.env.SOLVARO_SCREENSHOTS, { recursive: true });
		await writeFile(join(process.env.SOLVARO_SCREENSHOTS, 'surveys-canvas.png'), await window.screenshot());
	});
	it('furnishes the hall of a house type: a window, a radiator, a unit, its roof, and a square room put on the plan through a door', async () => {
		await openSavedPlans();
		await openHouseTypeHall('Furnished house');
		await tap('Openings');
		await shows('1 opening · 0 emitters');
		await tap('Casement');
		await shows('Tap the wall where the casement window goes.');
		await pointer([await wallOnScreen(1)]);
		await shows('Tap where the next one goes — 1 placed.');
		await tap('Done');

		await pointer([await openingOnScreen('Window')]);
		await shows('Wall 2 · 1.2 m wide');
		await shows('1.44 m² of hole, 1.2 m tall.');
		await tapUnder('Sill at', '0.6');
		await shows('1.80 m² of hole, 1.5 m tall.');
		await until(
			`const row = [...document.querySelectorAll('.os-row')].find((r) => r.querySelector('strong')?.innerText === 'A');
			 const key = row && [...row.querySelectorAll('button')].find((b) => named(b) === 'Type a figure the presets do not offer');
			 if (!key) return false; key.click(); return true;`,
			'the "#" key of corner A'
		);
		await typeInto('Type a figure in m', '0.5');
		await until(
			`const rows = [...document.querySelectorAll('.os-row')].map((row) => row.innerText.replace(/\\s+/g, ' ').trim());
			 return rows.some((row) => row.startsWith('A 0.5 '));`,
			'A to read 0.5'
		);

		await tap('Deselect wall');
		await tap('Fittings');
		await sheetIs('Add an emitter');
		await until(`return clickStarting('K2 · double + 2 fins');`, 'the K2 card');
		await pointer([await wallOnScreen(1, 0.85)]);
		await shows('Tap where the next one goes — 1 placed.');
		await tap('Done');
		await pointer([await wallOnScreen(1, 0.85)]);
		await shows('K2 · double + 2 fins · wall 2 · 0.15 m off the floor');

		await tap('Deselect radiator');
		await tap('Furniture');
		await until(`return clickStarting('Base unit');`, 'the base unit card');
		const middle = await wallOnScreen(0);
		const across = await wallOnScreen(2);
		await pointer([{ x: (middle.x + across.x) / 2, y: (middle.y + across.y) / 2 }]);
		await sheetIs('Base unit');

		await tap('Deselect unit');
		await tap('Room');
		await tap('Build types');
		await until(`return clickStarting('Trussed rafter');`, 'a trussed rafter build type');
		await tapUnder('Depth', '100 mm');
		await shows('100 mm of insulation against a 270 mm top-up target.');

		await tap('Hall');
		await tap('Square room');
		await until(`return document.querySelector('.title')?.innerText.trim() === 'Room 4';`, 'Room 4');
		await tap('Openings');
		// The form still holds the window placed earlier.
		await tap('Door');
		await tap('Add door');
		await until(`return document.querySelector('svg.canvas [aria-label^="Door on wall 1"]') !== null;`, 'the door on wall 1');
		await tap('Room');
		await tap('Put this room on the plan');
		await shows("Seated 180 mm off — Hall's wall build-up.");
		await tap('Place on the plan');
		await sheetIs('Room');
		await tap('Show the whole plan');
		await until(
			`const rows = [...document.querySelectorAll('.sheet .row')].map((row) => row.innerText.replace(/\\s+/g, ' '));
			 return rows.length === 4 && rows.some((row) => row.startsWith('Room 4') && row.includes('12.0 m²') && !row.includes('not on the drawing'));`,
			'four rooms on the whole plan'
		);
		await mkdir(process.env.SOLVARO_SCREENSHOTS, { recursive: true });
		await writeFile(join(process.env.SOLVARO_SCREENSHOTS, 'surveys-rooms.png'), await window.screenshot());
	});

	it('walks a 4.2 × 3.6 m room by keypad at 1366×900 to a closed ring and a heat loss, every sheet fitting the window', async () => {
		await window.rect({ width: 1366, height: 900 });
		await openSavedPlans();
		await tap('New');
		await until(
			`const input = document.querySelector('input#survey-name'); if (!input) return false;
			 input.value = 'Rectangle'; input.dispatchEvent(new Event('input', { bubbles: true })); return true;`,
			'the name field'
		);
		await tap('Start');
		await shows('0 rooms');
		const screenshot = async (name) => {
			await mkdir(process.env.SOLVARO_SCREENSHOTS, { recursive: true });
			await writeFile(join(process.env.SOLVARO_SCREENSHOTS, name), await window.screenshot());
		};
		const fits = async (state) => assert.deepEqual(await window.run(`return (${editorFitProblems})();`), [], state);
		await fits('an empty survey');
		await tap('Start first room');
		await tap('m');
		for (const [n, length] of ['4.2', '3.6', '4.2', '3.6'].entries()) {
			for (const key of length) await tap(key);
			await tap(n === 0 ? 'Add first wall' : `Add wall ${n + 1}`);
			if (n < 3) await shows(`Add wall ${n + 2}`);
			if (n === 2) {
				// Three walls of four: the open side is the room still to draw, not a wrong turn.
				assert.ok(!(await window.run(`return document.body.innerText;`)).includes('Check your turns'));
				await fits('three walls drawn');
			}
		}
		await shows('15.12 m²');
		await shows('This ring is closed, so it takes no more walls.');
		const page = await window.run(`return document.body.innerText;`);
		assert.ok(!page.includes('as drawn') && !page.includes('Join to start') && !page.includes('Add wall 5'), page);
		await screenshot('surveys-rectangle-closed.png');

		await tap('Openings');
		await tap('Casement');
		await pointer([await wallOnScreen(0)]);
		await shows('Tap where the next one goes — 1 placed.');
		await tap('Done');
		await tap('Fittings');
		await sheetIs('Add an emitter');
		await fits('the emitter shelf');
		await until(`return clickStarting('K2 · double + 2 fins');`, 'the K2 card');
		await pointer([await wallOnScreen(1)]);
		await shows('Tap where the next one goes — 1 placed.');
		await tap('Done');
		await shows('1 opening · 1 emitter');

		await tap('Heat');
		await sheetIs('Heat loss');
		await fits('the heat panel');
		// What the figure leaves out, one tap to each place that sets it.
		await tap('Ceiling height');
		await typeInto('Ceiling height in m', '2.4');
		await shows('Ceiling 2.4 m');
		await until(`return clickStarting('What ');`, 'what the surfaces face');
		await until(
			`const editor = document.querySelector('.line-editor'); const outside = editor && [...editor.querySelectorAll('button')].find((b) => named(b) === 'Outside');
			 if (!outside || outside.disabled) return false; outside.click(); return true;`,
			'the far side of the first surface'
		);
		await until(`return clickStarting('U-value');`, 'the U-values still needed');
		await until(
			`const h = [...document.querySelectorAll('.line-editor h4')].find((el) => el.innerText.startsWith('U-value'));
			 const preset = h && h.nextElementSibling.querySelector('button');
			 if (!preset || preset.disabled) return false; preset.click(); return true;`,
			'a U-value preset'
		);
		await until(`return /fabric [1-9]/.test(document.body.innerText);`, 'a fabric heat loss above 0 W');
		await fits('the heat panel with its figures');
		await screenshot('surveys-rectangle-heat.png');
	});
});
