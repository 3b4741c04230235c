import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { PlanEditor } from '../editor.svelte';
import { forward, gate } from '../testing/bridge';
import { InvokeSession } from '../testing/solvaro-invoke';

let session: InvokeSession;
beforeAll(() => {
	session = new InvokeSession();
});
afterAll(() => session.close());

/** A placed hall with a door in wall 1 and a window in wall 2, and a lounge with a door in wall 3 not yet placed. */
async function twoRooms(held?: Promise<void>) {
	const surveyId = session.create();
	const op = (o: Record<string, unknown>) => session.ok('append_survey_op', { surveyId, op: o });
	const opening = (room_id: string, wall_idx: number, kind: string, opening_id: string) =>
		op({ op: 'add_opening', room_id, wall_idx, kind, offset_mm: null, width_mm: 838, sill_mm: 0, head_mm: 1980, opening_id });
	session.ok('survey_stamp_room', { surveyId, roomId: 'hall', name: 'Hall', widthMm: 4000, depthMm: 3000 });
	op({ op: 'place_room', room_id: 'hall', rotation_deg: 0, tx_mm: 0, ty_mm: 0 });
	opening('hall', 0, 'door', 'hall-door');
	opening('hall', 1, 'window', 'hall-window');
	session.ok('survey_stamp_room', { surveyId, roomId: 'lounge', name: 'Lounge', widthMm: 4000, depthMm: 3000 });
	opening('lounge', 2, 'door', 'lounge-door');
	const control = forward(session, ['get_survey_display', 'append_survey_op', 'append_survey_ops', 'survey_anchor_placement']);
	forward(session, ['survey_door_join'], held);
	const editor = new PlanEditor(surveyId, () => {});
	await editor.load();
	editor.selectRoom('lounge');
	editor.setTool('room');
	return { editor, control };
}

// Every edit runs the real program: allow for a busy machine.
describe('putting a room on the plan', { timeout: 60_000 }, () => {
	it('starts through the two doors, seats the room and places it where the native side says', async () => {
		const { editor } = await twoRooms();
		const seated = editor.placing.start();
		expect(editor.sheetMode).toBe('place');
		expect(editor.mode).toMatchObject({ join: { kind: 'door', openingId: 'lounge-door', hostRoomId: 'hall', hostOpeningId: 'hall-door' } });
		await seated;
		const answer = editor.mode.kind === 'placingRoom' ? editor.mode.answer : null;
		expect(answer?.kind).toBe('seated');
		await editor.placing.place();
		expect(editor.mode.kind).toBe('idle');
		const placed = editor.room?.placement as { rotation_deg: number; tx_mm: number; ty_mm: number } | null;
		expect(placed).toMatchObject(answer?.kind === 'seated' ? { rotation_deg: answer.suggestion.rotation_deg } : {});
		expect(editor.displayRoom?.placed).toBe(true);
	});

	it('keeps the mode and shows the reason of a refused join; an answer for a join since changed is dropped', async () => {
		const held = gate();
		const { editor } = await twoRooms(held.opened);
		const byDoor = editor.placing.start();
		await editor.placing.setJoin({ kind: 'wall', wallIdx: 0, hostRoomId: 'hall', hostWallIdx: 0 });
		const seatedByWall = editor.mode.kind === 'placingRoom' ? editor.mode.answer : null;
		expect(seatedByWall?.kind).toBe('seated');
		held.open();
		await byDoor;
		expect(editor.mode).toMatchObject({ join: { kind: 'wall' }, answer: seatedByWall! });

		await editor.placing.setJoin({ kind: 'door', openingId: 'lounge-door', hostRoomId: 'hall', hostOpeningId: 'hall-window' });
		expect(editor.mode).toMatchObject({
			kind: 'placingRoom',
			answer: { kind: 'refused', reason: 'Rooms join through a door or an opening, not a window' }
		});
		expect(editor.sheetMode).toBe('place');
	});
});

describe('a house from a template', { timeout: 60_000 }, () => {
	it('lands every room of the house type, makes the first current on the whole plan, and says its figures are editable', async () => {
		const surveyId = session.create();
		forward(session, ['get_survey_display', 'survey_stamp_house']);
		const notes: string[] = [];
		const editor = new PlanEditor(surveyId, (message) => notes.push(message));
		await editor.load();
		const [detached] = session.ok<{ id: string; label: string }[]>('survey_archetypes').filter((a) => a.label === 'Detached');
		await editor.stampHouse(detached.id, 'left');
		const rooms = editor.view?.model.rooms ?? [];
		expect(rooms.length).toBeGreaterThan(1);
		expect([editor.currentRoomId, editor.wholePlan]).toEqual([rooms[0].id, true]);
		expect(notes).toEqual(['Correct the figures — every wall is editable']);
	});
});
