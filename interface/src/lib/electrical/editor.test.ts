import 'fake-indexeddb/auto';
import { Blob as NodeBlob } from 'node:buffer';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { TestResultsError, type TestResultsClient } from './client';
import { deviceDrafts } from './drafts';
import { EDITOR_TEXT, SAVE_DELAY_MS, TestResultsEditor } from './editor.svelte';
import { photoStore } from './photo-store';
import { readRecord } from './records';

let n = 0;
function world(online = true) {
	const id = `e${++n}`;
	const calls: string[] = [];
	let revision = 3;
	let hold: Promise<void> | null = null;
	let saveFails: TestResultsError | null = null;
	let submitFails: TestResultsError | null = null;
	const client = {
		save: async (_: string, values: { notes: string }, base: number) => {
			calls.push(`PUT ${values.notes} @${base}`);
			if (hold) await hold;
			if (saveFails) throw saveFails;
			return ++revision;
		},
		addPhoto: async (_: string, boardId: string) => {
			calls.push(`POST photo ${boardId}`);
			return { photoId: `p${calls.length}`, revision: ++revision };
		},
		submit: async (_: string, at: number, note: string) => {
			calls.push(`submit @${at} ${note}`);
			if (submitFails) throw submitFails;
			return {};
		},
		reopen: async () => {}
	} as unknown as TestResultsClient;
	const signal = { up: online, listeners: [] as (() => void)[] };
	const reload = vi.fn();
	const record = readRecord({
		id,
		kind: 'napit-eic',
		status: 'draft',
		revision: 3,
		check: {},
		canEdit: true,
		values: { boards: [{ id: 'b1', role: 'new' }] }
	})!;
	const parts = {
		client,
		drafts: deviceDrafts(),
		photos: photoStore(),
		now: () => Date.parse('2025-06-10T09:00:00Z'),
		reload,
		online: { isOnline: () => signal.up, onOnline: (f: () => void) => (signal.listeners.push(f), () => {}) }
	};
	return {
		id,
		calls,
		parts,
		record,
		reload,
		editor: () => new TestResultsEditor(record, parts),
		goOnline: () => ((signal.up = true), signal.listeners.forEach((f) => f())),
		holdSaves: () => {
			let release!: () => void;
			hold = new Promise((r) => (release = r));
			return () => ((hold = null), release());
		},
		failSaves: (e: TestResultsError | null) => (saveFails = e),
		failSubmits: (e: TestResultsError | null) => (submitFails = e)
	};
}

afterEach(() => vi.useRealTimers());

describe('test-results editor', () => {
	it('keeps an edit on the device and sends one save 1200 ms after the last keystroke', async () => {
		const w = world();
		const e = w.editor();
		await e.start();
		// Only the save timer is faked: the IndexedDB fake runs on its own timers.
		vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
		for (const notes of ['a', 'ab', 'abc']) {
			e.edit((v) => (v.notes = notes));
			await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS - 1);
		}
		expect([e.state, e.saveText, w.calls]).toEqual(['queued', EDITOR_TEXT.kept, []]);
		expect(w.parts.drafts.draft(w.id)?.values.notes).toBe('abc');
		await vi.advanceTimersByTimeAsync(1);
		await vi.waitFor(() => expect(e.saveText).toBe(EDITOR_TEXT.saved));
		expect(w.calls).toEqual(['PUT abc @3']);
		expect(w.parts.drafts.draft(w.id)).toBeNull();
	});

	it('without signal keeps everything, counts waiting photos, and sends them one by one once online', async () => {
		const w = world(false);
		const e = w.editor();
		await e.start();
		await e.addPhotos('b1', [new NodeBlob(['one']) as unknown as Blob, new NodeBlob(['two']) as unknown as Blob]);
		expect(e.waiting).toEqual({ b1: 2 });
		await e.sync();
		expect([e.state, e.saveText, w.calls]).toEqual(['offline', EDITOR_TEXT.offline, []]);
		await e.submit();
		expect(e.message).toBe(EDITOR_TEXT.readingsMissing);

		const again = w.editor();
		await again.start();
		expect(again.waiting).toEqual({ b1: 2 });
		expect(again.saveText).toBe(EDITOR_TEXT.offline);
		w.goOnline();
		await vi.waitFor(() => expect(again.saveText).toBe(EDITOR_TEXT.saved));
		expect(w.calls).toEqual(['PUT  @3', 'POST photo b1', 'POST photo b1']);
		expect(again.values.boards[0].photoIds).toHaveLength(2);
		expect(again.waiting).toEqual({ b1: 0 });
	});

	it('submits by itself when signal returns', async () => {
		const w = world(false);
		const e = w.editor();
		await e.start();
		vi.spyOn(e.check, 'issues', 'get').mockReturnValue([]);
		await e.submit();
		expect(e.message).toBe(EDITOR_TEXT.submitsLater);
		w.goOnline();
		await vi.waitFor(() => expect(e.message).toBe(EDITOR_TEXT.submitted));
		expect(e.editable).toBe(false);
		expect(w.calls).toEqual(['PUT  @3', 'submit @4 ']);
	});

	it('offers the conflict choices: keep mine rebases the draft, the newer copy drops it', async () => {
		const w = world();
		const e = w.editor();
		await e.start();
		w.failSaves(new TestResultsError('stale', 'A newer copy was saved elsewhere'));
		e.edit((v) => (v.notes = 'mine'));
		await e.sync();
		expect([e.state, e.saveText]).toEqual(['stale', EDITOR_TEXT.stale]);
		e.keepMine();
		expect(w.parts.drafts.draft(w.id)).toMatchObject({ rebase: true, values: { notes: 'mine' } });
		const reopened = new TestResultsEditor({ ...w.record, revision: 7 }, w.parts);
		expect(w.parts.drafts.draft(w.id)).toMatchObject({ baseRevision: 7, values: { notes: 'mine' } });
		reopened.useNewer();
		expect(w.parts.drafts.draft(w.id)).toBeNull();
		expect(w.reload).toHaveBeenCalledTimes(2);
	});

	it('runs a sync asked for during a sync after it, and keeps an edit made during a held save', async () => {
		const w = world();
		const e = w.editor();
		await e.start();
		e.edit((v) => (v.notes = 'first'));
		const release = w.holdSaves();
		const first = e.sync();
		await vi.waitFor(() => expect(w.calls).toHaveLength(1));
		e.edit((v) => (v.notes = 'second'));
		const second = e.sync();
		release();
		await Promise.all([first, second]);
		expect(w.calls).toEqual(['PUT first @3', 'PUT second @4']);
		expect(w.parts.drafts.draft(w.id)).toBeNull();
		e.stop();
	});

	it('shows a submission refused as incomplete in the message line', async () => {
		const w = world();
		const e = w.editor();
		await e.start();
		vi.spyOn(e.check, 'issues', 'get').mockReturnValue([]);
		w.failSubmits(new TestResultsError('incomplete', 'A reading is outside its limit: say what you found before submitting', 'fault_note_required'));
		await e.submit();
		expect([e.state, e.message]).toEqual(['error', 'A reading is outside its limit: say what you found before submitting']);
		expect(w.parts.drafts.waitingSubmission(w.id)).toBeNull();
	});
});
