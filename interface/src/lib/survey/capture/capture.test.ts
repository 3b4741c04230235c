import type { CommandName } from '$lib/native';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import { forward, mockControl } from '../testing/bridge';
import { InvokeSession } from '../testing/solvaro-invoke';
import type { Misclose, ModelRoom } from '../types';
import { gapAdvice, gapChip, walkLooksFinished } from './misclose-words';
import { outcomeText, tiltText, type ReadingLookups } from './reading-words';

const COMMANDS: CommandName[] = [
	'get_survey_display',
	'append_survey_op',
	'append_survey_ops',
	'survey_set_wall_length',
	'survey_stamp_room',
	'survey_sheet_turn',
	'survey_laser_shot',
	'survey_join_to_start',
	'survey_next_wall_preview',
	'undo_survey_op'
];

let session: InvokeSession;
beforeAll(() => {
	session = new InvokeSession();
});
afterAll(() => session.close());

/** An editor on a fresh survey, with a fresh laser store whose shots go to the editor's capture. */
async function openEditor() {
	vi.resetModules();
	const { PlanEditor } = await import('../editor.svelte');
	const store = await import('$lib/laser/store');
	const id = session.create();
	forward(session, COMMANDS);
	const toasts: string[] = [];
	const editor = new PlanEditor(id, (message) => toasts.push(message));
	await editor.load();
	const handled: Promise<void>[] = [];
	store.onShot((shot, readingId) => handled.push(editor.capture.handleShot(shot, readingId)));
	await store.listen();
	const shoot = async (payload: object) => {
		mockControl().emit('disto://shot', payload);
		await Promise.all(handled);
		return get(store.receivedShots)[0];
	};
	return { editor, store, toasts, shoot, id };
}

const legs = async (editor: Awaited<ReturnType<typeof openEditor>>['editor'], lengths: string[]) => {
	for (const length of lengths) {
		editor.keypad = length;
		await editor.addKeypadWall();
	}
};

describe('a reading in words', () => {
	it.each([
		[{ vertical: true, elevationDeg: 88 }, 'pointed up'],
		[{}, 'no tilt'],
		[{ elevationDeg: 0.4, bearingDeg: 10 }, 'level · turn read'],
		[{ elevationDeg: -2.25 }, '-2.3°'],
		[{ elevationDeg: 3 }, '+3.0°']
	])('tilt of %j reads %s', (shot, text) => {
		expect(tiltText({ distanceM: 1, receivedAt: '', ...shot })).toBe(text);
	});

	it('names the wall a reading made, and says when it is gone', () => {
		const find: ReadingLookups = {
			currentRoomId: 'a',
			roomName: (id) => (id === 'a' ? 'Lounge' : id === 'b' ? 'Hall' : null),
			wallMadeBy: (id) => (id === 'c' ? null : 2),
			wallRemeasuredBy: () => null,
			runWall: () => null
		};
		expect(outcomeText('x', { kind: 'wall', roomId: 'a', turnText: 'left (laser)' }, find)).toBe('Wall 2, left (laser)');
		expect(outcomeText('x', { kind: 'wall', roomId: 'b', turnText: null }, find)).toBe('Hall, wall 2');
		expect(outcomeText('x', { kind: 'wall', roomId: 'c', turnText: null }, find)).toBe('A room: its wall is no longer on the plan');
		expect(outcomeText('x', { kind: 'remeasured', roomId: 'a' }, find)).toBe('Lounge: the wall it re-measured is no longer on the plan');
		expect(outcomeText('x', { kind: 'runLength', roomId: 'a', runId: 'r' }, find)).toBe('Lounge, the length of a run of units, not laid');
	});
});

// Every shot runs the real program: allow for a busy machine.
describe('laser shots in the editor', { timeout: 60_000 }, () => {
	it('starts a room from a first shot, refuses a too-short one, and turns the next wall as the sheet shows', async () => {
		const { editor, toasts, shoot } = await openEditor();
		const first = await shoot({ distanceM: 3.2 });
		await editor.startRoom();
		const opening = await shoot({ distanceM: 2.5 });
		expect(opening.outcome).toMatchObject({ kind: 'wall', turnText: null });
		expect(editor.room?.walls.map((w) => [w.length_mm, w.turn_deg])).toEqual([[2500, 0]]);
		editor.selectRoom(first.outcome.kind === 'wall' ? first.outcome.roomId : '');
		expect(editor.room?.walls.map((w) => [w.length_mm, w.turn_deg])).toEqual([[3200, 0]]);
		expect(first.outcome).toEqual({ kind: 'wall', roomId: editor.currentRoomId, turnText: null });

		const short = await shoot({ distanceM: 0.03 });
		expect(toasts.at(-1)).toBe('Laser 0.03 m is too short for a wall');
		expect(short.outcome).toEqual({ kind: 'unused', reason: 'Laser 0.03 m is too short for a wall' });

		await shoot({ distanceM: 2 });
		expect(editor.room?.walls.map((w) => [w.length_mm, w.turn_deg])).toEqual([
			[3200, 0],
			[2000, 90]
		]);
		expect(editor.room?.walls[1].reading).toBe(get((await import('$lib/laser/store')).receivedShots)[0].id);
	});

	it('names the wall a reading made, and no wall measured again, while no wall was', async () => {
		const { editor, shoot } = await openEditor();
		const first = await shoot({ distanceM: 4 });
		await legs(editor, ['3']);
		const lookups = editor.capture.lookups();
		const roomId = editor.currentRoomId!;
		expect([lookups.wallMadeBy(roomId, first.id), lookups.wallRemeasuredBy(roomId, first.id)]).toEqual([1, null]);
	});

	it('drops a shot whose room changed before it landed', async () => {
		const { editor, shoot } = await openEditor();
		await editor.startRoom();
		const hall = editor.currentRoomId!;
		await editor.startRoom();
		mockControl().answer('survey_laser_shot', async (args: unknown) => {
			editor.selectRoom(hall);
			const reply = session.reply('survey_laser_shot', args as Record<string, unknown>);
			if ('err' in reply) throw reply.err;
			return reply.ok;
		});
		const reading = await shoot({ distanceM: 3 });
		expect(reading.outcome).toEqual({ kind: 'unused', reason: 'the room changed before it landed' });
		expect(editor.view?.model.rooms.every((room) => room.walls.length === 0)).toBe(true);
	});

	it("keeps a closed room's laser wall and deletes an open room's with its reading", async () => {
		const { editor, toasts, shoot, store } = await openEditor();
		await shoot({ distanceM: 4 });
		await legs(editor, ['3']);
		const stray = await shoot({ distanceM: 2 });
		await editor.capture.deleteReading(stray.id);
		expect(editor.room?.walls.map((w) => w.length_mm)).toEqual([4000, 3000]);
		expect(get(store.receivedShots).map((r) => r.id)).not.toContain(stray.id);

		await legs(editor, ['4']);
		const last = await shoot({ distanceM: 3 });
		await editor.queue.submitOp({ op: 'close_ring', room_id: editor.currentRoomId!, method: 'snap' });
		const before = mockControl().calls.length;
		await editor.capture.deleteReading(last.id);
		expect(toasts.at(-1)).toBe('Wall 4 is in a closed room, which keeps its walls. Correct its length instead.');
		expect(mockControl().calls.length).toBe(before);
		expect(get(store.receivedShots).map((r) => r.id)).toContain(last.id);
	});

	it('picks the tapped hand as the walking direction while the laser gives no bearings', async () => {
		const { editor } = await openEditor();
		await editor.startRoom();
		await legs(editor, ['4']);
		await editor.capture.pickTurn('right');
		const roomId = editor.currentRoomId!;
		expect(editor.walkOf(roomId)).toMatchObject({ chosen_hand: 'right', picked: { wall_idx: 1, hand: 'right' } });
		expect((await editor.capture.refreshDecision())?.turn_deg).toBe(-90);
		await legs(editor, ['3']);
		expect(editor.room?.walls[1].turn_deg).toBe(-90);
	});
});

describe('the sheet as the laser turns ready', { timeout: 60_000 }, () => {
	it('folds a new-wall sheet each time a laser turns ready, and leaves an edit sheet open', async () => {
		const { editor } = await openEditor();
		await editor.startRoom();
		const ready = (name: string) => ({ state: 'ready' as const, name });
		const follow = (status: Parameters<typeof editor.capture.followLaser>[0]) => {
			editor.sheetCollapsed = false;
			editor.capture.followLaser(status);
			return editor.sheetCollapsed;
		};
		expect([follow({ state: 'searching' }), follow(ready('DISTO 1')), follow(ready('DISTO 1')), follow(ready('DISTO 2'))]).toEqual([false, true, false, true]);
		await legs(editor, ['4']);
		editor.selectWall(0);
		expect([follow({ state: 'off' }), follow(ready('DISTO 2'))]).toEqual([false, false]);
	});
});

describe('closing the ring and flipping corners', { timeout: 60_000 }, () => {
	it('offers "Join to start" across the gap of 4, 3, 4 m and closes the ring with it', async () => {
		const { editor } = await openEditor();
		await editor.startRoom();
		await legs(editor, ['4']);
		expect(editor.capture.joinOffer).toBeNull();
		await legs(editor, ['3', '4']);
		expect(editor.capture.joinOffer).toBe(3000);
		await editor.capture.refreshDecision();
		await editor.capture.refreshArrow();
		expect(editor.capture.arrow).toHaveLength(2);
		await editor.capture.joinToStart();
		expect(editor.room?.closed).not.toBeNull();
		expect(editor.displayRoom?.area_m2).toBeCloseTo(12);
		await editor.capture.refreshArrow();
		expect(editor.capture.arrow).toBeNull();
	});

	it('closes the ring as the last wall of 4.2 × 3.6 m lands on the start, and undo reopens it', async () => {
		const { editor } = await openEditor();
		await editor.startRoom();
		await legs(editor, ['4.2', '3.6', '4.2', '3.6']);
		expect(editor.room?.closed?.method).toBe('snap');
		expect(editor.displayRoom?.area_m2).toBeCloseTo(15.12);
		expect(editor.capture.joinOffer).toBeNull();
		expect(editor.mainAction).toBeNull();
		await editor.queue.undo();
		expect(editor.room?.closed).toBeNull();
		expect(editor.room?.walls).toHaveLength(4);
		// A ring whose end meets the start leaves no gap to join.
		expect(editor.capture.joinOffer).toBeNull();
	});

	it('leaves a ring open whose end misses the start by more than the tolerance', async () => {
		const { editor } = await openEditor();
		await editor.startRoom();
		await legs(editor, ['4', '3', '4', '2.9']);
		expect(editor.room?.closed).toBeNull();
		expect(editor.capture.joinOffer).toBe(100);
	});

	it('turns a corner the other way, but never the first wall or a straight one', async () => {
		const { editor, toasts } = await openEditor();
		await editor.startRoom();
		await legs(editor, ['4', '3']);
		await editor.capture.flipCorner(1);
		expect(editor.room?.walls.map((w) => w.turn_deg)).toEqual([0, -90]);
		expect(toasts.at(-1)).toBe('Wall 2 now turns right off wall 1');
		const calls = mockControl().calls.length;
		await editor.capture.flipCorner(0);
		expect(mockControl().calls.length).toBe(calls);
	});
});

describe('the gap of an open ring', () => {
	const gap = (over: Partial<Misclose>): Misclose => ({
		gap_mm: 35,
		ratio_denominator: null,
		within_tolerance: false,
		can_square_up: false,
		band: 'red',
		remedy_is_turns: false,
		largest_leg_correction_mm: null,
		largest_leg_correction_wall: null,
		...over
	});
	it.each([
		[gap({ ratio_denominator: 400, band: 'amber' }), false, { text: 'Gap 35 mm · 1:400', band: 'amber' }],
		[gap({ within_tolerance: true, band: 'green' }), false, { text: 'Gap 35 mm', band: 'green' }],
		[gap({}), false, { text: 'Gap 35 mm', band: 'red' }],
		[gap({ gap_mm: 0 }), false, null],
		[gap({}), true, null]
	])('%j (closed %s) shows %j', (misclose, closed, chip) => {
		expect(gapChip(misclose, closed)).toEqual(chip);
	});
	it('blames the turns for a red gap once the walk looks finished', () => {
		expect(gapAdvice(gap({ remedy_is_turns: true, band: 'red' }), false)).toMatch(/^Check your turns/);
		expect(gapAdvice(gap({ remedy_is_turns: true, band: 'amber' }), false)).toMatch(/^Outside the 20 mm band/);
		expect(gapAdvice(gap({ band: 'red' }), false)).toBeNull();
		expect(gapAdvice(gap({ remedy_is_turns: true, band: 'red' }), false, false)).toBeNull();
		expect(gapChip(gap({ band: 'red' }), false, false)?.band).toBe('open');
	});

	const room = (lengths: number[]) => ({ walls: lengths.map((length_mm) => ({ length_mm })) }) as unknown as ModelRoom;
	it.each([
		['three walls of a rectangle, the fourth still to come', 3600, [4200, 3600, 4200], false],
		['four walls ending 100 mm short', 100, [4000, 3000, 4000, 2900], true],
		['a wrong last turn, the gap as long as a wall', 7200, [4200, 3600, 4200, 3600], false],
		['two walls', 5000, [4000, 3000], false]
	])('%s: finished %s', (_, gap_mm, lengths, finished) => {
		expect(walkLooksFinished(gap({ gap_mm }), room(lengths))).toBe(finished);
	});
});
