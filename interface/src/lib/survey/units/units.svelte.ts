// Furniture and kitchen units in the plan editor: placing one with a tap,
// its figures typed, nudged or shot, and runs of units laid along a wall from
// the native preview.

import { reasonText } from '$lib/native';
import * as api from '../api';
import { formatLength, parseLength } from '../lengths';
import { RequestSequence } from '$lib/async/request-sequence';
import type { PlanEditor } from '../editor.svelte';
import type { RunSetup, Selection } from '../sheet-rules';
import type { DisplayFixture, FixtureRun, PlanPoint, SurveyOp } from '../types';
import { FIXTURE_FIGURES, fixtureFigureAccepts, type FixtureFigure } from '../vocabulary';

type UnitSelection = Extract<Selection, { kind: 'fixture' }>;
type WallSelection = Extract<Selection, { kind: 'wall' }>;

export const RUN_KINDS = ['baseunit', 'wallunit', 'tallunit', 'worktop', 'storage', 'wardrobe'];

export class Units {
	/** The units the run being set up would lay, or why the preview failed. */
	runPreview = $state<{ units: DisplayFixture[] } | { error: string } | null>(null);
	private readonly previews = new RequestSequence();

	constructor(private readonly editor: PlanEditor) {}

	private unit(): UnitSelection | null {
		const selection = this.editor.selection;
		return selection.kind === 'fixture' ? selection : null;
	}

	/** The selected unit as drawn. */
	shown = $derived.by(() => {
		const selection = this.unit();
		return this.editor.displayRoom?.fixtures.find((f) => f.fixture_id === selection?.fixtureId) ?? null;
	});

	// Placing.

	/** Arms a kind for the next tap; the same kind again disarms it. */
	arm(kind: string): void {
		const editor = this.editor;
		const mode = editor.mode;
		const roomId = editor.currentRoomId;
		if (mode.kind === 'placing' && mode.item.kind === 'fixture' && mode.item.fixtureKind === kind) editor.setMode({ kind: 'idle' });
		else if (roomId) editor.setMode({ kind: 'placing', roomId, item: { kind: 'fixture', fixtureKind: kind }, streak: 0 });
	}

	armedKind = $derived.by(() => {
		const mode = this.editor.mode;
		return mode.kind === 'placing' && mode.item.kind === 'fixture' ? mode.item.fixtureKind : null;
	});

	async placeAt([x, y]: PlanPoint): Promise<void> {
		const editor = this.editor;
		const kind = this.armedKind;
		const roomId = editor.currentRoomId;
		if (!kind || !roomId) return;
		const fixtureId = crypto.randomUUID();
		if (!(await editor.queue.submitEdit(api.addFixtureEdit(editor.surveyId, roomId, fixtureId, kind, x, y)))) return;
		editor.setMode({ kind: 'idle' });
		editor.selectFixture(fixtureId);
	}

	// The unit's figures.

	/** A figure of the selected unit in mm, as drawn. */
	figure(figure: FixtureFigure): number | null {
		const shown = this.shown;
		if (!shown) return null;
		return { width: shown.width_mm, depth: shown.depth_mm, height: shown.height_mm, elevation: shown.elevation_mm }[figure];
	}

	/** Makes `figure` the one the laser fills next and opens its entry with its present value. */
	openEntry(figure: FixtureFigure): void {
		const mm = this.figure(figure);
		this.editor.patchSelection((s) =>
			s.kind === 'fixture' ? { ...s, nextFigure: figure, entry: { field: figure, text: mm === null ? '' : formatLength(mm, this.editor.unit) } } : s
		);
	}

	/** Sets a figure of the selected unit; true when it was taken. */
	async setFigure(figure: FixtureFigure, mm: number | null): Promise<boolean> {
		const editor = this.editor;
		const selection = this.unit();
		if (!selection) return false;
		const { roomId, fixtureId } = selection;
		if (figure === 'width' || figure === 'depth') {
			if (mm === null) return false;
			return !!(await editor.queue.submitEdit(api.setFixtureSizeEdit(editor.surveyId, roomId, fixtureId, figure, mm)));
		}
		const op: SurveyOp =
			figure === 'height'
				? { op: 'set_fixture_height', room_id: roomId, fixture_id: fixtureId, height_mm: mm }
				: { op: 'set_fixture_elevation', room_id: roomId, fixture_id: fixtureId, elevation_mm: mm };
		return editor.queue.submitOp(op);
	}

	/** Width or depth by ±10 mm, only when the result is a figure a unit can have. */
	async nudge(figure: 'width' | 'depth', by: -10 | 10): Promise<void> {
		const mm = this.figure(figure);
		if (mm === null || !fixtureFigureAccepts(figure, mm + by)) return;
		await this.setFigure(figure, mm + by);
	}

	/** The main action: the open entry's figure, read in the unit, checked against its range. */
	async applyEntry(): Promise<void> {
		const editor = this.editor;
		const entry = this.unit()?.entry;
		if (!entry) return;
		const zero = entry.field === 'elevation' && /^0*\.?0*$/.test(entry.text.trim()) && entry.text.trim() !== '' && entry.text.trim() !== '.';
		const mm = zero ? 0 : parseLength(entry.text, editor.unit);
		if (mm === null || !fixtureFigureAccepts(entry.field, mm)) {
			const label = FIXTURE_FIGURES[entry.field].label.toLowerCase();
			editor.queue.notice({ kind: 'refusal', message: `That is not a ${label} a unit can have` });
			return;
		}
		if (await this.setFigure(entry.field, mm)) editor.patchSelection((s) => (s.kind === 'fixture' ? { ...s, entry: null } : s));
	}

	/** A laser figure for the selected unit; the next figure moves on as the native side says. */
	async shotFigure(field: FixtureFigure, mm: number, next: FixtureFigure | null): Promise<boolean> {
		if (!(await this.setFigure(field, mm))) return false;
		const to = next ?? field;
		const entryOpen = !!this.unit()?.entry;
		this.editor.patchSelection((s) => (s.kind === 'fixture' ? { ...s, nextFigure: to } : s));
		if (entryOpen) this.openEntry(to);
		return true;
	}

	submit(op: SurveyOp): Promise<boolean> {
		const selection = this.unit();
		if (!selection) return Promise.resolve(false);
		return this.editor.queue.submitOp({ ...op, room_id: selection.roomId, fixture_id: selection.fixtureId } as SurveyOp);
	}

	async turn(across: boolean): Promise<void> {
		const selection = this.unit();
		const editor = this.editor;
		if (selection) await editor.queue.submitEdit(api.turnFixtureEdit(editor.surveyId, selection.roomId, selection.fixtureId, across));
	}

	async saveName(): Promise<void> {
		const selection = this.unit();
		if (!selection) return;
		const stored = this.editor.room?.fixtures.find((f) => f.fixture_id === selection.fixtureId)?.name ?? '';
		const name = selection.nameText.trim();
		if (name === (stored ?? '')) return;
		await this.submit({ op: 'set_fixture_name', name: name === '' ? null : name } as unknown as SurveyOp);
	}

	async remove(): Promise<void> {
		if (await this.submit({ op: 'delete_fixture' } as unknown as SurveyOp)) this.editor.select({ kind: 'none' });
	}

	// Runs along a wall.

	private wall(): WallSelection | null {
		const selection = this.editor.selection;
		return selection.kind === 'wall' && selection.run ? selection : null;
	}

	changeRun(change: Partial<RunSetup>): void {
		if (change.kind) this.editor.runKind = change.kind;
		this.editor.patchSelection((s) => (s.kind === 'wall' && s.run ? { ...s, run: { ...s.run, ...change } } : s));
	}

	/** The run as the native side takes it, or null while a figure does not read. */
	request(idPrefix?: string): FixtureRun | null {
		const selection = this.wall();
		const run = selection?.run;
		if (!selection || !run) return null;
		const length = parseLength(run.lengthText, this.editor.unit);
		const width = parseLength(run.unitWidthText, this.editor.unit);
		if (length === null || width === null) return null;
		return {
			wall_idx: selection.wallIdx,
			length_mm: length,
			unit_width_mm: width,
			kind: run.kind,
			from_end: run.fromEnd,
			id_prefix: idPrefix ?? run.id
		};
	}

	/** Asks for the run's preview; the latest answer wins. */
	async refreshPreview(): Promise<void> {
		const editor = this.editor;
		const token = this.previews.begin();
		const request = this.request('preview');
		const roomId = editor.currentRoomId;
		if (!request || !roomId) {
			this.runPreview = null;
			this.setCount(null);
			return;
		}
		try {
			const units = (await api.fixtureRunPreview(editor.surveyId, roomId, request)) as DisplayFixture[];
			if (!this.previews.isCurrent(token)) return;
			this.runPreview = { units };
			this.setCount(units.length);
		} catch (error) {
			if (!this.previews.isCurrent(token)) return;
			this.runPreview = { error: reasonText(error) };
			this.setCount(null);
		}
	}

	private setCount(count: number | null): void {
		const run = this.wall()?.run;
		if (run && run.previewCount !== count) this.changeRun({ previewCount: count });
	}

	async layRun(): Promise<void> {
		const editor = this.editor;
		const selection = this.wall();
		const request = this.request();
		const roomId = editor.currentRoomId;
		if (!selection || !request || !roomId) return;
		const count = selection.run?.previewCount ?? 0;
		if (!(await editor.queue.submitEdit(api.addFixtureRunEdit(editor.surveyId, roomId, request)))) return;
		const title = editor.fixtureKinds.find((k) => k.id === request.kind)?.title ?? request.kind;
		editor.queue.notice({ kind: 'note', message: `${count} × ${title.toLowerCase()} along wall ${request.wall_idx + 1} — undo takes the run back` });
		editor.select({ kind: 'none' });
	}
}
