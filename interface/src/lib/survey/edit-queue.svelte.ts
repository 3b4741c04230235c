// The plan editor's one line of changes: at most one edit in flight, every
// answer the whole survey view, a failed edit kept for retrying as it was,
// undo and redo over the journal, and the editor's standing notice.
//
// One queue belongs to one editor page and ends with it.

import { reasonText } from '$lib/native';
import { keptView } from './kept-view';
import { appendOpEdit, appendOpsEdit, editKey, redoEdit, runEdit, undoEdit } from './api';
import type { EditCommand, EditResult } from './api';
import type { JournalEntry, SurveyOp, SurveyView } from './types';

export type SaveState = { kind: 'idle' } | { kind: 'saving' } | { kind: 'saved' } | { kind: 'failed'; reason: string };

export type EditorNotice =
	| { kind: 'none' }
	| { kind: 'refusal'; message: string }
	| { kind: 'note'; message: string }
	| { kind: 'confirmation'; message: string }
	| { kind: 'notSaved'; reason: string; retry: EditCommand };

export type ToastTone = 'info' | 'success' | 'error';

export const STILL_SAVING = 'Still saving the last change, so this one was not made.';
export const MODEL_REFUSED = "That step didn't take — the model refused it";

export interface QueueHooks {
	/** The layout's one toast line. */
	toast(message: string, tone: ToastTone): void;
	/** After undo and redo: the page clears its selection and drops its drag ghost. */
	afterHistory?(): void;
}

export class EditQueue {
	// Views and journal entries are only ever replaced whole: kept raw, never proxied.
	view = $state.raw<SurveyView | null>(null);
	busy = $state(false);
	saveState = $state<SaveState>({ kind: 'idle' });
	/** Whether the running edit has lasted into a frame. */
	private lasted = $state(false);
	private started = 0;
	private savedBefore: SaveState = { kind: 'idle' };
	/**
	 * `busy` and `saveState` as the page shows them: an edit answered before the
	 * next frame never shows as running, so it does not dim the controls and say
	 * "Saving…" only to take both back unseen.
	 */
	shownBusy = $derived(this.busy && this.lasted);
	shownSaveState = $derived(this.saveState.kind === 'saving' && !this.lasted ? this.savedBefore : this.saveState);
	standing = $state<EditorNotice>({ kind: 'none' });
	/** One list of journal entries per undo, the most recent last. */
	redoStack = $state.raw<JournalEntry[][]>([]);
	currentRoomId = $state<string | null>(null);

	private inFlight: { key: string; answer: Promise<EditResult | null> } | null = null;
	private superseded = false;

	constructor(private readonly hooks: QueueHooks) {}

	submitEdit(edit: EditCommand): Promise<EditResult | null> {
		if (!this.view) return Promise.resolve(null);
		const key = editKey(edit);
		if (this.inFlight) {
			if (this.inFlight.key === key) return this.inFlight.answer;
			this.saveState = { kind: 'failed', reason: STILL_SAVING };
			this.notice({ kind: 'notSaved', reason: STILL_SAVING, retry: edit });
			this.superseded = true;
			return Promise.resolve(null);
		}
		this.busy = true;
		this.savedBefore = this.saveState;
		this.saveState = { kind: 'saving' };
		this.lasted = false;
		const started = ++this.started;
		requestAnimationFrame(() => {
			if (this.started === started) this.lasted = true;
		});
		const answer = this.run(edit);
		this.inFlight = { key, answer };
		return answer;
	}

	private async run(edit: EditCommand): Promise<EditResult | null> {
		try {
			const result = await runEdit(edit);
			this.applyView(result.view, edit.history);
			if (!this.superseded) {
				this.saveState = { kind: 'saved' };
				if (this.standing.kind === 'notSaved') this.standing = { kind: 'none' };
			}
			return result;
		} catch (error) {
			const reason = reasonText(error);
			this.saveState = { kind: 'failed', reason };
			this.notice({ kind: 'notSaved', reason, retry: edit });
			return null;
		} finally {
			this.busy = false;
			this.inFlight = null;
			this.superseded = false;
		}
	}

	async submitOp(op: SurveyOp): Promise<boolean> {
		if (!this.view) return false;
		return (await this.submitEdit(appendOpEdit(this.view.meta.id, op))) !== null;
	}

	async submitOps(ops: SurveyOp[]): Promise<boolean> {
		if (!this.view) return false;
		return (await this.submitEdit(appendOpsEdit(this.view.meta.id, ops))) !== null;
	}

	applyView(answer: SurveyView, fromHistory: boolean): void {
		const keptRefused = this.view?.refused ?? 0;
		const view = keptView(this.view, answer);
		this.view = view;
		if (!fromHistory) this.redoStack = [];
		if (view.refused > 0) {
			console.error(
				`[survey] journal replay refused ${view.refused} op(s) — UI bug: an interactive session must never append a refusable op (survey ${view.meta.id})`
			);
			if (view.refused > keptRefused) this.notice({ kind: 'refusal', message: MODEL_REFUSED });
		}
		const rooms = view.display.rooms;
		if (!rooms.some((room) => room.room_id === this.currentRoomId)) {
			this.currentRoomId = rooms.length ? rooms[rooms.length - 1].room_id : null;
		}
	}

	async undo(): Promise<void> {
		if (!this.view) return;
		const result = await this.submitEdit(undoEdit(this.view.meta.id));
		if (!result) return;
		// A second tap on undo shares the first one's answer: its entries go on the stack once.
		if (result.undone.length && this.redoStack[this.redoStack.length - 1] !== result.undone) {
			this.redoStack = [...this.redoStack, result.undone];
		}
		this.hooks.afterHistory?.();
	}

	async redo(): Promise<void> {
		const entries = this.redoStack[this.redoStack.length - 1];
		if (!entries || !this.view) return;
		const wasBusy = this.busy;
		const result = await this.submitEdit(redoEdit(this.view.meta.id, entries));
		if (result) {
			// Taken off by identity: a second tap sharing this answer pops nothing more.
			if (this.redoStack[this.redoStack.length - 1] === entries) this.redoStack = this.redoStack.slice(0, -1);
			this.hooks.afterHistory?.();
		} else if (!wasBusy) {
			this.redoStack = [];
		}
	}

	async retry(): Promise<void> {
		if (this.standing.kind === 'notSaved') await this.submitEdit(this.standing.retry);
	}

	dismissNotSaved(): void {
		this.standing = { kind: 'none' };
		this.saveState = { kind: 'idle' };
	}

	/** Raises a notice: it stands (a standing "not saved" gives way only to another or to clearing) and shows as a toast. */
	notice(notice: EditorNotice): void {
		const keepsNotSaved = this.standing.kind === 'notSaved' && (notice.kind === 'refusal' || notice.kind === 'note' || notice.kind === 'confirmation');
		if (!keepsNotSaved) this.standing = notice;
		if (notice.kind === 'none') return;
		if (notice.kind === 'notSaved') this.hooks.toast(notice.reason, 'info');
		else this.hooks.toast(notice.message, notice.kind === 'confirmation' ? 'success' : 'info');
	}
}
