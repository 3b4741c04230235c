// One open test-results request: its values as edited, the local check, and
// the save state. Every edit is written to the device first and sent 1200 ms
// after the last one; the outbox runs once at a time per request.
//
// Save states: idle → queued (edited, kept) → saving → saved | offline |
// stale | error; any edit returns to queued. Submitted is final here until
// the office reopens the request.

import { untrack } from 'svelte';
import { singleFlight } from '$lib/offline/single-flight';
import type { OnlineSignal } from '$lib/offline/online';
import { checkTestResults, type CheckResult } from './check';
import type { TestResultsClient } from './client';
import type { DeviceDrafts } from './drafts';
import { runOutbox } from './outbox';
import type { PhotoStore } from './photo-store';
import type { TestResultsRecord } from './records';
import { idMaker, newBoard, newCircuit, type Board, type TestValues } from './values';
import { reasonText } from '$lib/native';

export type SaveState = 'idle' | 'queued' | 'saving' | 'saved' | 'offline' | 'stale' | 'error';

export const EDITOR_TEXT = {
	keptUntilSignal: 'Kept on this device; it sends when there is signal.',
	kept: 'Kept on this device.',
	offline: 'No signal: everything is kept on this device and sends when there is.',
	saved: 'Saved.',
	stale: 'A newer copy was saved on another device.',
	submitted: 'Submitted. The office has it.',
	readingsMissing: 'Some readings are still missing (shown in red).',
	faultNoteNeeded: 'A reading is outside its limit: say what you found before submitting.',
	submitsLater: 'No signal: it submits as soon as there is.',
	reopenFailed: 'Could not reopen it.'
};

/** Errors that mean a reading is missing rather than outside its limit. */
const MISSING_CODES = new Set(['required', 'unreadable', 'board']);
export const SAVE_DELAY_MS = 1200;

export interface EditorParts {
	client: TestResultsClient;
	drafts: DeviceDrafts;
	photos: PhotoStore;
	online: OnlineSignal;
	now: () => number;
	/** Opens the request again and rebuilds the editor: after a reopen or a conflict choice. */
	reload: () => void;
}

// One runner for the page's life, so two editors of one request can never overlap.
const syncRunners = new Map<string, () => Promise<void>>();
const runner = singleFlight((id) => syncRunners.get(id)?.() ?? Promise.resolve());

export class TestResultsEditor {
	values = $state<TestValues>() as TestValues;
	state = $state<SaveState>('idle');
	saveText = $state('');
	message = $state('');
	faultNote = $state('');
	sending = $state(false);
	submitted = $state(false);
	waiting = $state<Record<string, number>>({});
	/** Counts changes to `values`, each made through `edit` or a photo sent. */
	private changes = $state(0);

	readonly check: CheckResult;
	readonly editable: boolean;
	readonly limitErrors: boolean;

	private serverRevision: number;
	private baseRevision: number;
	private timer: ReturnType<typeof setTimeout> | null = null;
	private readonly newId: (prefix: 'b' | 'c' | 'p') => string;
	private stopOnline: () => void = () => {};

	constructor(
		readonly record: TestResultsRecord,
		private readonly parts: EditorParts
	) {
		const draft = parts.drafts.draft(record.id);
		// The values as opened stay plain; the editor works on a reactive copy.
		const opened = draft ? draft.values : record.values;
		// Checked on a plain copy: the values as opened until the first change, then a copy taken after
		// each one. Read through the reactive values, a long record's check tracked thousands of
		// readings and stalled its opening.
		this.check = $derived.by(() => {
			const values = this.changes === 0 ? opened : (untrack(() => $state.snapshot(this.values)) as TestValues);
			return checkTestResults(record.kind, values, (b: Board) => b.photoIds.length + (this.waiting[b.id] ?? 0));
		});
		this.editable = $derived(record.canEdit && !this.submitted);
		this.limitErrors = $derived(this.check.issues.some((i) => i.severity === 'error' && !MISSING_CODES.has(i.code)));
		this.newId = idMaker(parts.now);
		this.serverRevision = record.revision;
		this.baseRevision = record.revision;
		this.submitted = record.status === 'submitted';
		this.faultNote = record.faultNote;
		this.values = structuredClone(opened);
		if (draft) {
			if (draft.rebase) parts.drafts.writeDraft(record.id, { values: draft.values, baseRevision: record.revision, savedAt: draft.savedAt });
			else this.baseRevision = draft.baseRevision;
			this.state = 'queued';
			this.saveText = EDITOR_TEXT.keptUntilSignal;
		}
		syncRunners.set(record.id, this.runSync);
	}

	private readonly runSync = () => this.syncOnce();

	/** Counts what waits on the device, sends it when there is any, and again whenever signal returns. */
	async start() {
		const id = this.record.id;
		const stored = await this.parts.photos.list(id);
		const waiting: Record<string, number> = {};
		for (const p of stored) waiting[p.boardId] = (waiting[p.boardId] ?? 0) + 1;
		this.waiting = waiting;
		this.stopOnline = this.parts.online.onOnline(() => void this.sync());
		if (stored.length > 0 || this.parts.drafts.draft(id) || this.parts.drafts.waitingSubmission(id)) await this.sync();
	}

	stop() {
		this.stopOnline();
		if (this.timer) clearTimeout(this.timer);
		if (syncRunners.get(this.record.id) === this.runSync) syncRunners.delete(this.record.id);
	}

	sync(): Promise<void> {
		return runner(this.record.id);
	}

	/** Applies a change, keeps it on the device, and sends it once the typing stops. */
	edit(change: (values: TestValues) => void = () => {}) {
		if (!this.editable) return;
		change(this.values);
		this.changes++;
		this.keepDraft();
		this.state = 'queued';
		this.saveText = EDITOR_TEXT.kept;
		if (this.timer) clearTimeout(this.timer);
		this.timer = setTimeout(() => {
			this.timer = null;
			void this.sync();
		}, SAVE_DELAY_MS);
	}

	addBoard(role: Board['role']) {
		this.edit((v) => v.boards.push(newBoard(this.newId('b'), role)));
	}

	addCircuit(boardId: string) {
		this.edit((v) => v.circuits.push(newCircuit(this.newId('c'), boardId)));
	}

	removeCircuit(circuitId: string) {
		this.edit((v) => (v.circuits = v.circuits.filter((c) => c.id !== circuitId)));
	}

	/** Stores each picture on the device, one by one, then saves like an edit. */
	async addPhotos(boardId: string, pictures: Blob[]) {
		for (const picture of pictures) {
			await this.parts.photos.add(this.record.id, boardId, this.newId('p'), picture);
			this.waiting = { ...this.waiting, [boardId]: (this.waiting[boardId] ?? 0) + 1 };
		}
		this.edit();
	}

	async submit() {
		this.message = '';
		const errors = this.check.issues.filter((i) => i.severity === 'error');
		if (errors.some((i) => MISSING_CODES.has(i.code))) {
			this.message = EDITOR_TEXT.readingsMissing;
			return;
		}
		if (this.limitErrors && this.faultNote.trim() === '') {
			this.message = EDITOR_TEXT.faultNoteNeeded;
			return;
		}
		this.sending = true;
		this.keepDraft();
		this.parts.drafts.writeWaitingSubmission(this.record.id, { faultNote: this.faultNote.trim() });
		await this.sync();
		this.sending = false;
		if (!this.submitted && this.state === 'offline') this.message = EDITOR_TEXT.submitsLater;
	}

	keepMine() {
		this.parts.drafts.writeDraft(this.record.id, { ...this.draftNow(), rebase: true });
		this.parts.reload();
	}

	useNewer() {
		this.parts.drafts.deleteDraft(this.record.id);
		this.parts.reload();
	}

	async reopen(reason: string): Promise<string | null> {
		try {
			await this.parts.client.reopen(this.record.id, reason.trim());
			this.parts.reload();
			return null;
		} catch (error) {
			return reasonText(error, EDITOR_TEXT.reopenFailed);
		}
	}

	private draftNow() {
		return { values: $state.snapshot(this.values) as TestValues, baseRevision: this.baseRevision, savedAt: new Date(this.parts.now()).toISOString() };
	}

	private keepDraft() {
		this.parts.drafts.writeDraft(this.record.id, this.draftNow());
	}

	private async syncOnce() {
		if (!this.parts.online.isOnline()) {
			this.state = 'offline';
			this.saveText = EDITOR_TEXT.offline;
			return;
		}
		this.state = 'saving';
		const report = await runOutbox(this.parts, this.record.id, this.serverRevision);
		this.serverRevision = report.revision;
		this.baseRevision = report.revision;
		for (const { boardId, photoId } of report.uploaded) {
			const board = this.values.boards.find((b) => b.id === boardId);
			if (board && !board.photoIds.includes(photoId)) {
				board.photoIds.push(photoId);
				this.changes++;
			}
			this.waiting = { ...this.waiting, [boardId]: Math.max(0, (this.waiting[boardId] ?? 0) - 1) };
		}
		if (report.submitted) {
			this.submitted = true;
			this.message = EDITOR_TEXT.submitted;
		}
		const error = report.error;
		if (!error) {
			const editedMeanwhile = this.timer !== null || this.parts.drafts.draft(this.record.id) !== null;
			this.state = editedMeanwhile ? 'queued' : 'saved';
			this.saveText = editedMeanwhile ? EDITOR_TEXT.kept : EDITOR_TEXT.saved;
		} else if (error.kind === 'offline') {
			this.state = 'offline';
			this.saveText = EDITOR_TEXT.offline;
		} else if (error.kind === 'stale') {
			this.state = 'stale';
			this.saveText = EDITOR_TEXT.stale;
		} else if (error.kind === 'incomplete') {
			this.state = 'error';
			this.message = error.message;
		} else {
			this.state = 'error';
			this.saveText = error.message;
		}
	}
}
