// Dragging an opening or emitter along its wall: grabbing selects it, each
// move asks the native hit test where it would land (one call in flight, the
// rest skipped), and the drop waits for that call, asks once more for the drop
// point and sets the offset found.

import { reasonText } from '$lib/native';
import * as api from '../api';
import { RequestSequence } from '$lib/async/request-sequence';
import type { PlanEditor } from '../editor.svelte';
import type { PlanPoint } from '../types';

export type DraggedItem = { kind: 'opening' | 'emitter'; id: string };

export class ItemDrag {
	/** The item being dragged, if any. */
	target = $state<DraggedItem | null>(null);
	/** Where it would land on its wall. */
	ghost = $state<{ from: PlanPoint; to: PlanPoint } | null>(null);
	private offsetMm: number | null = null;
	private inFlight: Promise<void> | null = null;
	private readonly hits = new RequestSequence();
	/** The drag the hit tests answer for; a cancel or a new grab ends it. */
	private token = 0;

	constructor(private readonly editor: PlanEditor) {}

	grab(item: DraggedItem): void {
		const roomId = this.editor.currentRoomId;
		if (!roomId) return;
		this.token = this.hits.begin();
		this.target = item;
		this.ghost = null;
		this.offsetMm = null;
		this.editor.select(item.kind === 'opening' ? { kind: 'opening', roomId, openingId: item.id } : { kind: 'radiator', roomId, emitterId: item.id });
	}

	/** The dragged item as the model holds it: its wall and width. */
	private item() {
		const room = this.editor.room;
		const target = this.target;
		if (!room || !target) return null;
		const found = target.kind === 'opening' ? room.openings.find((o) => o.id === target.id) : room.emitters.find((e) => e.id === target.id);
		return found ? { roomId: room.id, wallIdx: found.wall_idx, widthMm: found.width_mm } : null;
	}

	/** One hit test for `point`; an answer on the item's own wall moves the ghost and the offset. */
	private ask([x, y]: PlanPoint, withinM: number): Promise<void> {
		const item = this.item();
		if (!item) return Promise.resolve();
		const token = this.token;
		return api.hitTest(this.editor.surveyId, item.roomId, x, y, withinM, item.widthMm).then(
			(hit) => {
				const place = hit.place;
				if (!this.hits.isCurrent(token) || !place || place.wall_idx !== item.wallIdx) return;
				this.ghost = { from: place.from, to: place.to };
				this.offsetMm = place.offset_mm;
			},
			(error) => {
				if (this.hits.isCurrent(token)) this.editor.queue.notice({ kind: 'refusal', message: reasonText(error) });
			}
		);
	}

	move(point: PlanPoint, withinM: number): void {
		if (!this.target || this.inFlight) return;
		this.inFlight = this.ask(point, withinM).finally(() => (this.inFlight = null));
	}

	async drop(point: PlanPoint, withinM: number): Promise<void> {
		const target = this.target;
		if (!target) return;
		await this.inFlight;
		await this.ask(point, withinM);
		const item = this.item();
		const offset = this.offsetMm;
		this.cancel();
		if (!item || offset === null) return;
		await this.editor.queue.submitOp(
			target.kind === 'opening'
				? { op: 'set_opening_offset', room_id: item.roomId, opening_id: target.id, offset_mm: offset }
				: { op: 'set_emitter_offset', room_id: item.roomId, emitter_id: target.id, offset_mm: offset }
		);
	}

	cancel(): void {
		this.token = this.hits.begin();
		this.target = null;
		this.ghost = null;
		this.offsetMm = null;
	}
}
