import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { appendOpEdit, getSurveyDisplay, stampRoomEdit } from './api';
import { EditQueue, MODEL_REFUSED, STILL_SAVING } from './edit-queue.svelte';
import type { CommandName } from '$lib/native';
import { unchecked } from '$lib/native/mock-replies.js';
import { forward, gate, mockControl } from './testing/bridge';
import { InvokeSession } from './testing/solvaro-invoke';
import type { SurveyView } from './types';

const EDITS: CommandName[] = ['append_survey_op', 'append_survey_ops', 'undo_survey_op', 'redo_survey_ops', 'survey_stamp_room'];

let session: InvokeSession;
beforeAll(() => {
	session = new InvokeSession();
});
afterAll(() => session.close());

/** A queue over a fresh survey, loaded as the editor loads it. */
async function openQueue(held?: Promise<void>) {
	const id = session.create();
	forward(session, ['get_survey_display']);
	const toasts: [string, string][] = [];
	const afterHistory = vi.fn();
	const queue = new EditQueue({ toast: (message, tone) => toasts.push([message, tone]), afterHistory });
	queue.applyView(await getSurveyDisplay(id), false);
	const control = forward(session, EDITS, held);
	return { id, queue, toasts, afterHistory, control };
}

const room = (name: string) => ({ op: 'start_room', room_id: crypto.randomUUID(), name });
const editCalls = () => mockControl().calls.filter((call) => EDITS.includes(call.command as CommandName));

// Every edit runs the real program once: allow for a busy machine.
describe('the edit queue', { timeout: 60_000 }, () => {
	it('makes one call for the same edit tapped twice in flight, and both taps see its answer', async () => {
		const held = gate();
		const { queue, id } = await openQueue(held.opened);
		const edit = stampRoomEdit(id, 'r1', 'Room 1', 4000, 3000);
		// The same edit with its members in another order is the same edit.
		const again = { ...edit, args: Object.fromEntries(Object.entries(edit.args).reverse()) } as typeof edit;
		const first = queue.submitEdit(edit);
		const second = queue.submitEdit(again);
		expect(queue.busy).toBe(true);
		expect(queue.saveState).toEqual({ kind: 'saving' });
		// The page shows it running only once it has lasted into a frame.
		expect([queue.shownBusy, queue.shownSaveState]).toEqual([false, { kind: 'idle' }]);
		await new Promise(requestAnimationFrame);
		expect([queue.shownBusy, queue.shownSaveState]).toEqual([true, { kind: 'saving' }]);
		held.open();
		const [a, b] = await Promise.all([first, second]);
		expect(a).not.toBeNull();
		expect(b).toBe(a);
		expect(editCalls()).toHaveLength(1);
		expect(queue.saveState).toEqual({ kind: 'saved' });
		expect(queue.busy).toBe(false);
		expect([queue.shownBusy, queue.shownSaveState]).toEqual([false, { kind: 'saved' }]);
		// With no room current, the answer made the last room of the display current.
		expect(queue.currentRoomId).toBe('r1');
	});

	it('does not make a different edit during a save; the strip retries it afterwards', async () => {
		const held = gate();
		const { queue, id, toasts } = await openQueue(held.opened);
		const first = queue.submitOp(room('Hall'));
		const refused = await queue.submitEdit(appendOpEdit(id, room('Lounge')));
		expect(refused).toBeNull();
		expect(queue.standing).toMatchObject({ kind: 'notSaved', reason: STILL_SAVING });
		expect(toasts).toEqual([[STILL_SAVING, 'info']]);
		held.open();
		expect(await first).toBe(true);
		// The first edit landed, but the page says the second was not saved.
		expect(queue.saveState).toEqual({ kind: 'failed', reason: STILL_SAVING });
		expect(queue.view!.display.rooms.map((r) => r.name)).toEqual(['Hall']);

		await queue.retry();
		expect(queue.view!.display.rooms.map((r) => r.name)).toEqual(['Hall', 'Lounge']);
		expect(queue.standing).toEqual({ kind: 'none' });
		expect(queue.saveState).toEqual({ kind: 'saved' });
	});

	it('fills the redo stack by undo, keeps it through redo and empties it on a new edit', async () => {
		const { queue, afterHistory } = await openQueue();
		await queue.submitOp(room('Hall'));
		await queue.submitOp(room('Lounge'));
		await queue.undo();
		expect(queue.view!.meta.room_count).toBe(1);
		expect(queue.redoStack).toHaveLength(1);
		expect(afterHistory).toHaveBeenCalledTimes(1);
		await queue.redo();
		expect(queue.view!.meta.room_count).toBe(2);
		expect(queue.redoStack).toHaveLength(0);
		await queue.undo();
		await queue.submitOp(room('Study'));
		expect(queue.redoStack).toEqual([]);

		// An undo that takes nothing back pushes nothing.
		mockControl().answer('undo_survey_op', { ok: unchecked({ view: queue.view, undone: [] }) });
		await queue.undo();
		expect(queue.redoStack).toEqual([]);
	});

	it('pushes a doubly tapped undo once', async () => {
		const held = gate();
		const { queue } = await openQueue();
		await queue.submitOp(room('Hall'));
		forward(session, ['undo_survey_op'], held.opened);
		const taps = [queue.undo(), queue.undo()];
		held.open();
		await Promise.all(taps);
		expect(queue.redoStack).toHaveLength(1);
	});

	it('empties the redo stack when the survey refuses a redo, but keeps it when only another edit was in flight', async () => {
		const held = gate();
		const { queue } = await openQueue();
		const hall = room('Hall');
		await queue.submitOp(hall);
		await queue.submitOp({ op: 'set_name', room_id: hall.room_id, name: 'Den' });
		await queue.undo();
		const renaming = queue.redoStack[0];

		forward(session, EDITS, held.opened);
		const inFlight = queue.submitOp(room('Study'));
		await queue.redo();
		expect(queue.redoStack).toEqual([renaming]);
		expect(queue.standing).toMatchObject({ kind: 'notSaved', reason: STILL_SAVING });
		held.open();
		await inFlight;
		expect(queue.redoStack).toEqual([]);

		// Undo the study and the hall: the kept renaming no longer has its room.
		await queue.undo();
		await queue.undo();
		queue.redoStack = [renaming];
		await queue.redo();
		expect(queue.redoStack).toEqual([]);
		expect(queue.standing).toMatchObject({
			kind: 'notSaved',
			reason: "That step can't be redone now — the survey has changed since"
		});
	});

	it('keeps a standing "not saved" through a refusal, a note and a confirmation, and toasts each', async () => {
		const { queue, toasts } = await openQueue();
		mockControl().answer('append_survey_op', { err: 'Operation refused by the survey model' });
		expect(await queue.submitOp(room('Hall'))).toBe(false);
		queue.notice({ kind: 'refusal', message: 'No door or opening in that wall' });
		queue.notice({ kind: 'note', message: 'Correct the figures — every wall is editable' });
		queue.notice({ kind: 'confirmation', message: 'Survey marked complete' });
		expect(queue.standing).toMatchObject({ kind: 'notSaved', reason: 'Operation refused by the survey model' });
		expect(toasts).toEqual([
			['Operation refused by the survey model', 'info'],
			['No door or opening in that wall', 'info'],
			['Correct the figures — every wall is editable', 'info'],
			['Survey marked complete', 'success']
		]);
		queue.dismissNotSaved();
		expect(queue.standing).toEqual({ kind: 'none' });
		expect(queue.saveState).toEqual({ kind: 'idle' });
		queue.notice({ kind: 'note', message: 'later' });
		expect(queue.standing).toEqual({ kind: 'note', message: 'later' });
	});

	it('reports a view whose replay refused more operations than before', async () => {
		const { queue } = await openQueue();
		await queue.submitOp(room('Hall'));
		const error = vi.spyOn(console, 'error').mockImplementation(() => {});
		// The one edited copy: the native side never answers an interactive edit with a refused step.
		const refusedView: SurveyView = { ...queue.view!, refused: 1 };
		queue.applyView(refusedView, false);
		expect(queue.standing).toEqual({ kind: 'refusal', message: MODEL_REFUSED });
		expect(error).toHaveBeenCalledWith(
			`[survey] journal replay refused 1 op(s) — UI bug: an interactive session must never append a refusable op (survey ${refusedView.meta.id})`
		);
		queue.standing = { kind: 'none' };
		queue.applyView(refusedView, false);
		expect(queue.standing).toEqual({ kind: 'none' });
	});

	it('refuses an answer lacking its meta or display whole', async () => {
		const { queue } = await openQueue();
		const before = queue.view;
		mockControl().answer('append_survey_op', { ok: unchecked({ meta: before!.meta }) });
		expect(await queue.submitOp(room('Hall'))).toBe(false);
		expect(queue.view).toBe(before);
		expect(queue.standing).toMatchObject({
			kind: 'notSaved',
			reason: 'The survey could not be shown: its answer has no meta or display.'
		});
	});

	it('answers nothing without a view', async () => {
		const queue = new EditQueue({ toast: () => {} });
		expect(await queue.submitOp(room('Hall'))).toBe(false);
		expect(mockControl().calls).toEqual([]);
	});
});
