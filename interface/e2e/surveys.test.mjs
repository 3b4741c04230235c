// The survey list and the plan editor in the built interface, their survey
// commands answered by the real program (solvaro-invoke) unless a test
// scripts one.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startHarness } from './harness.mjs';
import { SurveyNative } from './survey-native.mjs';

describe('surveys', () => {
	let harness;
	let native;
	before(async () => {
		harness = await startHarness();
		native = new SurveyNative();
	});
	after(async () => {
		await harness?.close();
		native?.close();
	});

	const IDENTITY = {
		tenant_id: 'acme',
		user_id: 'u1',
		user_email: 'ann@acme.test',
		user_role: 'engineer',
		signed_in_at: new Date().toISOString()
	};

	/**
	 * A page signed out and offline whose survey commands the program answers
	 * (`commands` scripts others; `hasTouch` gives it a touch screen), opened on the plans saved on this device and
	 * then, by tapping, on the survey named `survey`.
	 */
	async function open(survey, commands = {}, { hasTouch = false } = {}) {
		const { context, page } = await harness.newPage({
			bridge: { commands: { get_offline_identity: { ok: IDENTITY }, ...commands } },
			storage: { termsAccepted: JSON.stringify({ version: '1', acceptedAt: new Date().toISOString() }) },
			hasTouch
		});
		const errors = [];
		page.on('pageerror', (error) => errors.push(error));
		await context.addInitScript(() => Object.defineProperty(navigator, 'onLine', { configurable: true, get: () => false }));
		await native.serve(context, page);
		for (const [command, answer] of Object.entries(commands)) {
			await context.addInitScript(([c, a]) => window.__SOLVARO_MOCK__.answer(c, a), [command, answer]);
		}
		await page.goto(harness.origin + '/');
		await page.getByRole('button', { name: 'Open saved plans' }).click();
		await page.waitForURL(harness.origin + '/surveys');
		if (survey) await page.getByRole('link', { name: new RegExp(`^${survey}`) }).click();
		return { context, page, errors, calls: () => page.evaluate(() => window.__SOLVARO_MOCK__.calls) };
	}

	const survey = (name = 'Test survey') => native.ok('create_survey', { name }).id;
	const op = (surveyId, o) => native.ok('append_survey_op', { surveyId, op: o });
	const walls = (surveyId, roomId, legs) => {
		op(surveyId, { op: 'start_room', room_id: roomId, name: roomId });
		for (const [length_mm, turn_deg] of legs) {
			op(surveyId, { op: 'add_wall', room_id: roomId, length_mm, turn_deg, source: 'keypad' });
		}
	};

	it('starts no survey of a blank name', async () => {
		const { context, page } = await open();
		await page.getByRole('button', { name: 'New' }).click();
		const name = page.getByPlaceholder('12 Acacia Avenue');
		await name.fill('   ');
		assert.equal(await page.getByRole('button', { name: 'Start' }).isDisabled(), true);
		await name.press('Enter');
		assert.equal(new URL(page.url()).pathname, '/surveys');
		await name.fill(' Flat 2 ');
		assert.equal(await page.getByRole('button', { name: 'Start' }).isDisabled(), false);
		await context.close();
	});

	it('opens a survey blank after a toast when its template would not lay down', async () => {
		const { context, page, calls } = await open(undefined, { survey_stamp_house: { err: 'The template broke' } });
		await page.getByRole('button', { name: 'New' }).click();
		await page.getByPlaceholder('12 Acacia Avenue').fill('Stamp fails');
		await page
			.getByRole('button', { name: /^Semi-detached|^Detached/ })
			.first()
			.click();
		await page.getByRole('button', { name: 'Start' }).click();
		await page.getByText('Started blank — the template would not lay down: The template broke').waitFor();
		await page.waitForURL(/\/surveys\/[0-9a-f-]{36}$/);
		await page.getByRole('button', { name: 'Start first room' }).waitFor();
		const stamped = (await calls()).filter((c) => c.command === 'survey_stamp_house');
		assert.equal(stamped.length, 1);
		assert.equal(stamped[0].args.hallSide, 'right');
		await context.close();
	});

	it('asks before deleting a survey, then removes its row', async () => {
		survey('12 Acacia Avenue');
		const { context, page, calls } = await open(undefined, { 'plugin:dialog|message': { ok: true } });
		const row = page.getByRole('listitem').filter({ hasText: '12 Acacia Avenue' });
		await row.getByRole('button', { name: 'Delete survey' }).click();
		await page.getByText('Survey deleted').waitFor();
		assert.equal(await row.count(), 0);
		const asked = (await calls()).find((c) => c.command === 'plugin:dialog|message');
		assert.deepEqual(asked.args, {
			message: 'Delete "12 Acacia Avenue"? The survey and its rooms are removed from this device.',
			title: 'Delete survey',
			kind: 'warning',
			buttons: 'YesNo'
		});
		assert.equal(new URL(page.url()).pathname, '/surveys');
		await context.close();
	});

	it('carries the keypad figure into the other unit', async () => {
		const id = survey('Keypad');
		op(id, { op: 'start_room', room_id: 'r1', name: 'Room 1' });
		const { context, page, errors } = await open('Keypad');
		await page.getByRole('button', { name: 'Add first wall' }).waitFor();
		for (const key of ['2', '.', '4']) await page.getByRole('button', { name: key, exact: true }).click();
		const readout = page.getByRole('status', { name: 'Wall length' });
		assert.equal((await readout.innerText()).replace(/\s+/g, ' '), '2.4 m');
		await page.getByRole('button', { name: 'mm', exact: true }).click();
		assert.equal((await readout.innerText()).replace(/\s+/g, ' '), '2400 mm');
		assert.deepEqual(errors, []);
		await context.close();
	});

	it('types a wall thickness through the "#" key: Enter sets, a refused figure sends nothing, Escape and a tool change close it', async () => {
		const id = survey('Typed figure');
		native.ok('survey_stamp_room', { surveyId: id, roomId: 'r1', name: 'Lounge', widthMm: 4000, depthMm: 3000 });
		const { context, page, errors, calls } = await open('Typed figure');
		await page.getByRole('tab', { name: 'Room' }).click();
		const walls = page.locator('h3:text-is("Walls · drawn to scale") + div');
		const key = walls.getByRole('button', { name: 'Type a figure the presets do not offer' });
		const field = walls.getByRole('textbox', { name: 'Type a figure in mm' });
		const sent = async () => (await calls()).filter((c) => c.command === 'append_survey_op').map((c) => c.args.op);

		await key.click();
		assert.equal(await field.getAttribute('placeholder'), 'mm');
		await field.fill('24');
		await field.press('Enter');
		await page.getByText('Wall build-ups run from 25 to 1000 mm').waitFor();
		assert.deepEqual(await sent(), []);
		await field.fill('300');
		await field.press('Enter');
		await field.waitFor({ state: 'detached' });
		assert.deepEqual(await sent(), [{ op: 'set_wall_thickness', room_id: 'r1', thickness_mm: 300 }]);
		assert.ok(await walls.getByRole('button', { name: '300 mm' }).isVisible());

		await key.click();
		await field.press('Escape');
		await field.waitFor({ state: 'detached' });
		await key.click();
		await field.fill('250');
		await page.getByRole('tab', { name: 'Measure' }).click();
		await page.getByRole('tab', { name: 'Room' }).click();
		assert.equal(await field.count(), 0);
		assert.equal((await sent()).length, 1);
		assert.deepEqual(errors, []);
		await context.close();
	});

	it('snaps shut only the rings within tolerance on Complete, then marks the survey complete', async () => {
		const id = survey('Closing');
		walls(id, 'near', [
			[4000, 0],
			[3000, 90],
			[4000, 90],
			[2990, 90]
		]);
		walls(id, 'far', [
			[4000, 0],
			[3000, 90],
			[4000, 90],
			[1500, 90]
		]);
		const { context, page, calls } = await open('Closing');
		await page.getByRole('button', { name: 'Complete' }).click();
		await page.getByText('Signed off. Reopen to make changes.').waitFor();
		const made = (await calls())
			.filter((c) => c.command === 'append_survey_op' || c.command === 'set_survey_status')
			.map((c) => [c.command, c.args.op?.op ?? c.args.status, c.args.op?.room_id]);
		assert.deepEqual(made, [
			['append_survey_op', 'close_ring', 'near'],
			['set_survey_status', 'complete', undefined]
		]);
		assert.ok(await page.getByRole('button', { name: 'Reopen' }).isVisible());
		await context.close();
	});

	/** A plan point's place on the screen. */
	const onScreen = (page, [x, y]) =>
		page.evaluate(
			([px, py]) => {
				const point = new DOMPoint(px, -py).matrixTransform(document.querySelector('svg.canvas').getScreenCTM());
				return { x: point.x, y: point.y };
			},
			[x, y]
		);
	const middle = ([ax, ay], [bx, by]) => [(ax + bx) / 2, (ay + by) / 2];
	const named = (calls, command) => calls.filter((c) => c.command === command);

	/** Holds the page's slide previews until `release` is called; counts them as they are asked. */
	const holdPreviews = (page) =>
		page.evaluate(() => {
			window.__previewGate = new Promise((open) => (window.__releasePreviews = open));
			window.__SOLVARO_MOCK__.answer('survey_slide_wall_preview', async (args) => {
				await window.__previewGate;
				const answer = await window.__surveyNative('survey_slide_wall_preview', args);
				if ('err' in answer) throw answer.err;
				return answer.ok;
			});
		});

	it('slides a wall of a closed room by a touch drag, one preview in flight', async () => {
		const id = survey('Touch slide');
		const view = native.ok('survey_stamp_room', { surveyId: id, roomId: 'r1', name: 'Lounge', widthMm: 4000, depthMm: 3000 });
		const [, b, c] = view.display.rooms[0].outline;
		const { context, page, errors, calls } = await open('Touch slide', {}, { hasTouch: true });
		await page.getByText('12.00 m²', { exact: true }).waitFor();
		await holdPreviews(page);
		const at = await onScreen(page, middle(b, c));
		await page.touchscreen.tap(at.x, at.y);
		await page.locator('.sheet-head h2').filter({ hasText: 'Wall 2' }).waitFor();

		// The wall's sheet opened below: find the wall again where the plan now sits.
		const grip = await onScreen(page, middle(b, c));
		const cdp = await context.newCDPSession(page);
		const touch = (type, x) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y: grip.y }] });
		await touch('touchStart', grip.x);
		for (let step = 1; step <= 8; step++) await touch('touchMove', grip.x + 10 * step);
		await page.waitForFunction(() => window.__SOLVARO_MOCK__.calls.some((c) => c.command === 'survey_slide_wall_preview'));
		await touch('touchEnd', grip.x + 80);
		// Every move after the first waited behind the one preview in flight.
		assert.equal(named(await calls(), 'survey_slide_wall_preview').length, 1);
		assert.equal(named(await calls(), 'survey_slide_wall').length, 0);
		await page.evaluate(() => window.__releasePreviews());
		await page.getByText(/^1[3-9]\.\d\d m²$/).waitFor();
		const slid = named(await calls(), 'survey_slide_wall');
		assert.equal(slid.length, 1);
		assert.equal(slid[0].args.wallIdx, 1);
		assert.ok(slid[0].args.drag.to_x > slid[0].args.drag.from_x);
		assert.deepEqual(errors, []);
		await context.close();
	});

	it('offers no slide of a wall on an open ring', async () => {
		const id = survey('Open slide');
		walls(id, 'r1', [
			[4000, 0],
			[3000, 90],
			[4000, 90]
		]);
		const view = native.ok('get_survey_display', { surveyId: id });
		const [, b, c] = view.display.rooms[0].outline;
		const { context, page, calls } = await open('Open slide');
		await page.getByRole('button', { name: 'Add wall 4' }).waitFor();
		const at = await onScreen(page, middle(b, c));
		await page.mouse.click(at.x, at.y);
		await page.locator('.sheet-head h2').filter({ hasText: 'Wall 2' }).waitFor();
		assert.equal(await page.locator('svg.canvas [data-grab="wall"]').count(), 0);
		const grip = await onScreen(page, middle(b, c));
		await page.mouse.move(grip.x, grip.y);
		await page.mouse.down();
		for (let step = 1; step <= 8; step++) await page.mouse.move(grip.x + 10 * step, grip.y);
		await page.mouse.up();
		const made = await calls();
		assert.deepEqual([named(made, 'survey_slide_wall_preview').length, named(made, 'survey_slide_wall').length], [0, 0]);
		const lengths = native.ok('get_survey_display', { surveyId: id }).model.rooms[0].walls.map((w) => w.length_mm);
		assert.deepEqual(lengths, [4000, 3000, 4000]);
		await context.close();
	});

	it("keeps a closed room's wall when its reading is deleted, sending nothing", async () => {
		const id = survey('Closed reading');
		op(id, { op: 'start_room', room_id: 'r1', name: 'Hall' });
		const { context, page, calls } = await open('Closed reading');
		const deliver = (distanceM) => page.evaluate((d) => window.__SOLVARO_MOCK__.emit('disto://shot', { distanceM: d }), distanceM);
		await page.getByRole('button', { name: 'Add first wall' }).waitFor();
		await deliver(4);
		await page.getByRole('button', { name: 'Add wall 2' }).waitFor();
		await deliver(3);
		await page.getByRole('button', { name: 'Add wall 3' }).waitFor();
		await page.getByRole('button', { name: '4', exact: true }).click();
		await page.getByRole('button', { name: 'Add wall 3' }).click();
		await page.getByRole('button', { name: 'Join to start · 3 m' }).click();
		await page.getByText('12.00 m²', { exact: true }).waitFor();
		await page.getByRole('button', { name: 'Readings 2' }).click();
		const before = (await calls()).length;
		// Newest first: the 3 m reading made wall 2.
		await page.getByRole('button', { name: 'Delete the reading and the wall it made' }).first().click();
		await page.getByText('Wall 2 is in a closed room, which keeps its walls. Correct its length instead.').waitFor();
		const since = (await calls()).slice(before).map((c) => c.command);
		assert.deepEqual(
			since.filter((c) => c.startsWith('append_survey') || c.startsWith('survey_set')),
			[]
		);
		assert.ok(await page.getByRole('button', { name: 'Readings 2' }).isVisible());
		assert.equal(native.ok('get_survey_display', { surveyId: id }).model.rooms[0].walls[1].length_mm, 3000);
		await context.close();
	});

	it('keeps a shot that lands after a room switch as not used', async () => {
		const id = survey('Switching');
		op(id, { op: 'start_room', room_id: 'r1', name: 'Hall' });
		op(id, { op: 'start_room', room_id: 'r2', name: 'Lounge' });
		const { context, page, calls } = await open('Switching');
		await page.getByRole('button', { name: 'Add first wall' }).waitFor();
		const from = (await page.locator('.title').innerText()).trim();
		const to = from === 'Hall' ? 'Lounge' : 'Hall';
		await page.evaluate(() => {
			window.__shotGate = new Promise((open) => (window.__releaseShot = open));
			window.__SOLVARO_MOCK__.answer('survey_laser_shot', async (args) => {
				await window.__shotGate;
				const answer = await window.__surveyNative('survey_laser_shot', args);
				if ('err' in answer) throw answer.err;
				return answer.ok;
			});
		});
		await page.evaluate(() => window.__SOLVARO_MOCK__.emit('disto://shot', { distanceM: 3.2 }));
		await page.waitForFunction(() => window.__SOLVARO_MOCK__.calls.some((c) => c.command === 'survey_laser_shot'));
		await page.locator('.title').click();
		await page.getByRole('menuitem', { name: to }).click();
		await page.locator('.title').filter({ hasText: to }).waitFor();
		await page.evaluate(() => window.__releaseShot());
		await page.getByRole('button', { name: 'Readings 1' }).click();
		await page.getByText('Not used: the room changed before it landed').waitFor();
		assert.equal((await calls()).filter((c) => c.args?.op?.op === 'add_wall').length, 0);
		assert.ok(native.ok('get_survey_display', { surveyId: id }).model.rooms.every((room) => room.walls.length === 0));
		await context.close();
	});

	it('ends a door placement whose first tap misses, keeps one going after a door went in, and shows why a run does not fit', async () => {
		const id = survey('Placing');
		const view = native.ok('survey_stamp_room', { surveyId: id, roomId: 'r1', name: 'Lounge', widthMm: 4000, depthMm: 3000 });
		const [a, b, c] = view.display.rooms[0].outline;
		const { context, page, errors } = await open('Placing');
		const sheetTitle = page.locator('.sheet-head h2');
		await page.getByRole('tab', { name: 'Openings' }).first().click();
		await page.getByText('0 openings · 0 emitters').waitFor();
		const tapPlan = async (point) => {
			const at = await onScreen(page, point);
			await page.mouse.click(at.x, at.y);
		};
		const corner = [a[0] - 0.6, a[1] - 0.6];
		await page.getByRole('button', { name: 'Single', exact: true }).click();
		await page.getByText('Tap the wall where the single door goes.').waitFor();
		await tapPlan(corner);
		await sheetTitle.filter({ hasText: 'Add an opening' }).waitFor();
		await page.getByRole('button', { name: 'Single', exact: true }).click();
		await tapPlan(middle(a, b));
		await page.getByText('Tap where the next one goes — 1 placed.').waitFor();
		await tapPlan(corner);
		await page.getByText('Tap where the next one goes — 1 placed.').waitFor();
		await page.getByRole('button', { name: 'Done' }).click();
		await page.getByText('1 opening · 0 emitters').waitFor();

		await page.getByRole('tab', { name: 'Furniture' }).click();
		await tapPlan(middle(b, c));
		await sheetTitle.filter({ hasText: 'Units · wall 2' }).waitFor();
		await page.getByRole('button', { name: /^Length of run/ }).click();
		// The run starts the wall's 3 m long: 5 m does not fit.
		for (const key of ['Delete last digit', '5']) await page.getByRole('button', { name: key, exact: true }).click();
		await page.getByText('The run is longer than the wall').waitFor();
		assert.ok(await page.getByRole('button', { name: 'Lay units' }).isDisabled());
		assert.deepEqual(errors, []);
		await context.close();
	});

	it('shows a refused join and stays on the plan sheet, seats the room along a wall instead, and places it', async () => {
		const id = survey('Joining');
		const door = (room_id, wall_idx, opening_id) =>
			op(id, { op: 'add_opening', room_id, wall_idx, kind: 'door', offset_mm: null, width_mm: 838, sill_mm: 0, head_mm: 1980, opening_id });
		native.ok('survey_stamp_room', { surveyId: id, roomId: 'hall', name: 'Hall', widthMm: 4000, depthMm: 3000 });
		op(id, { op: 'place_room', room_id: 'hall', rotation_deg: 0, tx_mm: 0, ty_mm: 0 });
		door('hall', 1, 'hd');
		native.ok('survey_stamp_room', { surveyId: id, roomId: 'lounge', name: 'Lounge', widthMm: 4000, depthMm: 3000 });
		door('lounge', 3, 'ld');
		const refusal = 'Rooms join through a door or an opening, not a window';
		const { context, page, errors } = await open('Joining', { survey_door_join: { err: refusal } });
		await page.locator('.title').click();
		await page.getByRole('menuitem', { name: 'Lounge' }).click();
		await page.getByRole('tab', { name: 'Room' }).click();
		await page.getByRole('button', { name: 'Put this room on the plan' }).click();
		await page.getByText(refusal).waitFor();
		const sheetTitle = page.locator('.sheet-head h2');
		assert.equal((await sheetTitle.innerText()).trim(), 'On the plan');
		assert.ok(await page.getByRole('button', { name: 'Place on the plan' }).isDisabled());
		await page.getByRole('tab', { name: 'Along a wall' }).click();
		await page.getByText(/^Seated -?\d+ mm off — Hall's wall build-up\.$/).waitFor();
		await page.getByRole('button', { name: 'Place on the plan' }).click();
		await sheetTitle.filter({ hasText: 'Room' }).waitFor();
		assert.ok(native.ok('get_survey_display', { surveyId: id }).display.rooms.every((room) => room.placed));
		assert.deepEqual(errors, []);
		await context.close();
	});

	it('fits each room name and area inside its outline on the whole plan, cutting a name too long for a cupboard', async () => {
		const id = survey('Narrow rooms');
		const room = (roomId, name, widthMm, depthMm, tx_mm) => {
			native.ok('survey_stamp_room', { surveyId: id, roomId, name, widthMm, depthMm });
			op(id, { op: 'place_room', room_id: roomId, rotation_deg: 0, tx_mm, ty_mm: 0 });
		};
		// A 10 m plan draws names at their largest; the hall is 1 m wide.
		room('lounge', 'Lounge', 8000, 5000, 0);
		room('hall', 'Hall', 1000, 5000, 8000);
		room('cupboard', 'Understairs cupboard', 1000, 1000, 9000);
		// A survey with several placed rooms opens on the whole plan.
		const { context, page, errors } = await open('Narrow rooms');
		const whole = page.locator('svg.whole');
		await whole.waitFor();
		const drawn = await whole.evaluate((svg) =>
			[...svg.querySelectorAll('g.room')].map((g) => {
				const box = (element) => {
					const { x, y, width, height } = element.getBBox();
					return { x, y, width, height };
				};
				const outline = box(g.querySelector('polygon'));
				const texts = [...g.querySelectorAll('text')].map((t) => ({ text: t.textContent, box: box(t) }));
				return { room: g.getAttribute('aria-label'), outline, texts };
			})
		);
		assert.deepEqual(
			drawn.map(({ room, texts }) => [room, texts[0].text]),
			[
				['Open Lounge', 'Lounge'],
				['Open Hall', 'Hall'],
				['Open Understairs cupboard', drawn[2].texts[0].text]
			]
		);
		assert.match(drawn[2].texts[0].text, /^Under.*…$/);
		for (const { room, outline, texts } of drawn) {
			for (const { text, box } of texts) {
				const inside =
					box.x >= outline.x && box.x + box.width <= outline.x + outline.width && box.y >= outline.y && box.y + box.height <= outline.y + outline.height;
				assert.ok(inside, `${room}: "${text}" ${JSON.stringify(box)} outside ${JSON.stringify(outline)}`);
			}
		}
		assert.deepEqual(errors, []);
		await context.close();
	});

	it('lands a house type from the empty editor with its note, on the whole plan', async () => {
		survey('Templated');
		const { context, page } = await open('Templated');
		await page.getByText('Or start from a house type').waitFor();
		await page.getByRole('button', { name: /^Detached/ }).click();
		await page.getByText('Correct the figures — every wall is editable').waitFor();
		await page.getByRole('heading', { name: 'Whole plan' }).waitFor();
		await context.close();
	});

	it('selects an opening by a tap on the plan, and an undo that removes it deselects it', async () => {
		const id = survey('Undo opening');
		native.ok('survey_stamp_room', { surveyId: id, roomId: 'r1', name: 'Lounge', widthMm: 4000, depthMm: 3000 });
		const view = op(id, {
			op: 'add_opening',
			room_id: 'r1',
			wall_idx: 0,
			kind: 'door',
			offset_mm: 1000,
			width_mm: 838,
			sill_mm: 0,
			head_mm: 1980,
			style: 'single',
			opening_id: 'door-1'
		});
		const tick = view.display.rooms[0].opening_ticks[0];
		const { context, page } = await open('Undo opening');
		const sheetTitle = page.locator('.sheet-head h2');
		await sheetTitle.filter({ hasText: 'New wall' }).waitFor();
		const at = await page.evaluate(
			([from, to]) => {
				const svg = document.querySelector('svg.canvas');
				const point = new DOMPoint((from[0] + to[0]) / 2, -(from[1] + to[1]) / 2).matrixTransform(svg.getScreenCTM());
				return { x: point.x, y: point.y };
			},
			[tick.from, tick.to]
		);
		await page.mouse.click(at.x, at.y);
		await sheetTitle.filter({ hasText: 'Opening' }).waitFor();
		await page.keyboard.press('Control+z');
		await sheetTitle.filter({ hasText: 'New wall' }).waitFor();
		assert.equal(await page.locator('svg.canvas line[stroke="#2563eb"]').count(), 0);
		await context.close();
	});

	it('draws a room wall by wall, joins it to its start, and lands laser shots', async () => {
		const id = survey('Walking');
		op(id, { op: 'start_room', room_id: 'r1', name: 'Hall' });
		const { context, page, errors, calls } = await open('Walking');
		const type = async (figure) => {
			for (const key of figure) await page.getByRole('button', { name: key, exact: true }).click();
		};
		await type('4');
		await page.getByRole('button', { name: 'Add first wall' }).click();
		await type('3');
		await page.getByRole('button', { name: 'Add wall 2' }).click();
		await type('4');
		await page.getByRole('button', { name: 'Add wall 3' }).click();
		await page.getByRole('button', { name: 'Join to start · 3 m' }).click();
		await page.getByText('12.00 m²', { exact: true }).waitFor();
		const turns = (await calls()).filter((c) => c.args?.op?.op === 'add_wall').map((c) => c.args.op.turn_deg);
		assert.equal(turns[0], 0);

		await page.getByRole('button', { name: /^Hall/ }).click();
		await page.getByRole('menuitem', { name: 'Add room' }).click();
		await page.getByRole('button', { name: 'Add first wall' }).waitFor();
		const deliver = (distanceM) => page.evaluate((d) => window.__SOLVARO_MOCK__.emit('disto://shot', { distanceM: d }), distanceM);
		await deliver(3.2);
		await page.getByText('3.2 m', { exact: true }).first().waitFor();
		await deliver(0.03);
		await page.getByText('Laser 0.03 m is too short for a wall').first().waitFor();
		await page.getByRole('button', { name: 'Readings 2' }).click();
		await page.getByText('Not used: Laser 0.03 m is too short for a wall').waitFor();
		await page.getByText('Wall 1', { exact: true }).waitFor();
		assert.deepEqual(errors, []);
		await context.close();
	});
});
