// Doors, windows, passages and emitters in the plan editor: arming a
// placement and the taps that place, the wall-detail form, and the edits of
// the opening and radiator sheets. Positions come from the native hit test;
// offsets typed on the sheets are checked before they are sent.

import { reasonText } from '$lib/native';
import * as api from '../api';
import { formatLength, parseLength } from '../lengths';
import type { PlanEditor } from '../editor.svelte';
import type { PlacedItem } from '../sheet-rules';
import type { PlanPoint, SurveyOp } from '../types';
import { OPENING_KINDS, type OpeningKind } from '../vocabulary';
import { parseDistance, type Placed } from './positions';

export type OpeningField = 'offset' | 'width' | 'sill' | 'head';
export type EmitterField = 'offset' | 'width' | 'height' | 'mount';

export class Openings {
	constructor(private readonly editor: PlanEditor) {}

	/** The opening form's kind, with that kind's sill and head. */
	setOpeningKind(kind: OpeningKind): void {
		const editor = this.editor;
		const row = OPENING_KINDS.find((k) => k.kind === kind);
		editor.openingKind = kind;
		if (row) {
			editor.openingForm = {
				...editor.openingForm,
				sill: formatLength(row.sillMm, editor.unit),
				head: formatLength(row.headMm, editor.unit)
			};
		}
	}

	/** Arms a placement on the current room: each tap on a wall places one. */
	arm(item: PlacedItem): void {
		const editor = this.editor;
		const roomId = editor.currentRoomId;
		if (!roomId) return;
		if (item.kind === 'opening' && item.openingKind !== editor.openingKind) this.setOpeningKind(item.openingKind);
		editor.setMode({ kind: 'placing', roomId, item, streak: 0 });
		editor.select({ kind: 'none' });
		editor.itemDrag.cancel();
		editor.sheetCollapsed = false;
	}

	/** Changes what the armed placement lays, keeping its streak. */
	rearm(change: (item: PlacedItem) => PlacedItem): void {
		const mode = this.editor.mode;
		if (mode.kind === 'placing') this.editor.setMode({ ...mode, item: change(mode.item) });
	}

	disarm(): void {
		this.editor.setMode({ kind: 'idle' });
	}

	/** A tap while placing: the hit test's place on a wall gets the item; a first miss ends the run. */
	async placeAt([x, y]: PlanPoint, withinM: number): Promise<void> {
		const editor = this.editor;
		const mode = editor.mode;
		if (mode.kind !== 'placing' || mode.item.kind === 'fixture') return;
		const { item, roomId } = mode;
		let place;
		try {
			place = (await api.hitTest(editor.surveyId, roomId, x, y, withinM, item.widthMm)).place;
		} catch (error) {
			editor.queue.notice({ kind: 'refusal', message: reasonText(error) });
			return;
		}
		if (!place) {
			if (mode.streak === 0) this.disarm();
			return;
		}
		const number = (text: string, fallback: number) => parseDistance(text, editor.unit) ?? fallback;
		const op: SurveyOp =
			item.kind === 'radiator'
				? {
						op: 'add_emitter',
						room_id: roomId,
						wall_idx: place.wall_idx,
						offset_mm: place.offset_mm,
						kind: item.emitterKind,
						width_mm: item.widthMm,
						height_mm: number(editor.emitterForm.height, 600),
						mount_mm: number(editor.emitterForm.mount, 150),
						emitter_id: crypto.randomUUID()
					}
				: {
						op: 'add_opening',
						room_id: roomId,
						wall_idx: place.wall_idx,
						kind: item.openingKind,
						offset_mm: place.offset_mm,
						width_mm: item.widthMm,
						sill_mm: number(editor.openingForm.sill, 0),
						head_mm: number(editor.openingForm.head, 1980),
						style: item.style,
						opening_id: crypto.randomUUID()
					};
		if (!(await editor.queue.submitOp(op))) return;
		const now = editor.mode;
		if (now.kind === 'placing') editor.setMode({ ...now, streak: now.streak + 1 });
	}

	/** The wall-detail form's main action: an opening or an emitter on the selected wall. */
	async addOnWall(): Promise<void> {
		const editor = this.editor;
		const selection = editor.selection;
		if (selection.kind !== 'wall') return;
		const unit = editor.unit;
		const base = { room_id: selection.roomId, wall_idx: selection.wallIdx };
		let op: SurveyOp;
		if (editor.tool === 'fittings') {
			const form = editor.emitterForm;
			const [offset, width, height, mount] = [
				parseDistance(form.offset, unit),
				parseLength(form.width, unit),
				parseLength(form.height, unit),
				parseDistance(form.mount, unit)
			];
			if (offset === null || width === null || height === null || mount === null) {
				editor.queue.notice({ kind: 'refusal', message: 'Fill in the emitter measurements' });
				return;
			}
			op = {
				op: 'add_emitter',
				...base,
				offset_mm: offset,
				kind: editor.emitterKind,
				width_mm: width,
				height_mm: height,
				mount_mm: mount,
				emitter_id: crypto.randomUUID()
			};
		} else {
			const form = editor.openingForm;
			const width = parseLength(form.width, unit);
			if (width === null) {
				editor.queue.notice({ kind: 'refusal', message: 'Opening needs a width' });
				return;
			}
			op = {
				op: 'add_opening',
				...base,
				kind: editor.openingKind,
				offset_mm: form.offset.trim() === '' ? null : parseDistance(form.offset, unit),
				width_mm: width,
				sill_mm: parseDistance(form.sill, unit) ?? 0,
				head_mm: parseDistance(form.head, unit) ?? 0,
				opening_id: crypto.randomUUID()
			};
		}
		if (await editor.queue.submitOp(op)) editor.select({ kind: 'none' });
	}

	/** Sends one edit of the current room. */
	submit(op: SurveyOp): Promise<boolean> {
		const roomId = this.editor.currentRoomId;
		return roomId ? this.editor.queue.submitOp({ ...op, room_id: roomId }) : Promise.resolve(false);
	}

	/** A checked position: its offset is sent with `send`, its refusal raised. */
	async place(placed: Placed, send: (offsetMm: number) => SurveyOp): Promise<boolean> {
		if ('refusal' in placed) {
			this.editor.queue.notice({ kind: 'refusal', message: placed.refusal });
			return false;
		}
		return this.submit(send(placed.offsetMm));
	}

	/** Deletes the selected opening or radiator and deselects it. */
	async remove(op: SurveyOp): Promise<void> {
		if (await this.submit(op)) this.editor.select({ kind: 'none' });
	}
}
