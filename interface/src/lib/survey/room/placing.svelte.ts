// Putting a room on the plan: the first room lands where it was drawn; a
// later one is joined through a door or along a wall to a room already there,
// the native side seats it, and the surveyor places it or changes the join.

import { reasonText } from '$lib/native';
import * as api from '../api';
import { RequestSequence } from '$lib/async/request-sequence';
import type { PlanEditor } from '../editor.svelte';
import type { JoinAnswer } from '../sheet-rules';
import type { PlanPoint } from '../types';
import { doorway, startingJoin, type Join } from './room-rules';

export class RoomPlacing {
	private readonly asks = new RequestSequence();

	constructor(private readonly editor: PlanEditor) {}

	private placing() {
		const mode = this.editor.mode;
		return mode.kind === 'placingRoom' ? mode : null;
	}

	/** Enters the placing mode; resolves once the first placement answer is in. */
	start(): Promise<void> {
		const editor = this.editor;
		const room = editor.room;
		if (!room || !editor.view) return Promise.resolve();
		const join = startingJoin(room, editor.view.model.rooms);
		editor.setMode({ kind: 'placingRoom', roomId: room.id, join, answer: { kind: 'asking' } });
		editor.sheetCollapsed = false;
		if (join) editor.neighbours = true;
		return this.ask();
	}

	/** A new join; the placement is asked for again. */
	setJoin(join: Join): Promise<void> {
		const mode = this.placing();
		if (!mode) return Promise.resolve();
		this.editor.setMode({ ...mode, join, answer: { kind: 'asking' } });
		return this.ask();
	}

	/** Asks the native side where the join seats the room; an answer for a join since changed is dropped. */
	async ask(): Promise<void> {
		const editor = this.editor;
		const mode = this.placing();
		const token = this.asks.begin();
		if (!mode?.join) return;
		const { join, roomId } = mode;
		let answer: JoinAnswer;
		try {
			const suggestion =
				join.kind === 'door'
					? await api.doorJoin(editor.surveyId, roomId, join.openingId, join.hostRoomId, join.hostOpeningId)
					: await api.anchorPlacement(editor.surveyId, roomId, join.wallIdx, join.hostRoomId, join.hostWallIdx);
			answer = { kind: 'seated', suggestion };
		} catch (error) {
			answer = { kind: 'refused', reason: reasonText(error) };
		}
		const now = this.placing();
		if (!this.asks.isCurrent(token) || !now || now.join !== join) return;
		editor.setMode({ ...now, answer });
	}

	/** A tap on a wall of the plan while joining: that wall, or the doorway in it, joins. */
	async tapWall([x, y]: PlanPoint, withinM: number): Promise<void> {
		const editor = this.editor;
		const mode = this.placing();
		const room = editor.room;
		if (!mode?.join || !room) return;
		let hit;
		try {
			hit = await api.hitWall(editor.surveyId, x, y, withinM, room.storey);
		} catch (error) {
			editor.queue.notice({ kind: 'refusal', message: reasonText(error) });
			return;
		}
		const now = this.placing();
		if (!hit || !now?.join) return;
		const own = hit.room_id === room.id;
		const join = now.join;
		if (join.kind === 'wall') {
			this.setJoin(own ? { ...join, wallIdx: hit.wall_idx } : { ...join, hostRoomId: hit.room_id, hostWallIdx: hit.wall_idx });
			return;
		}
		const hitRoom = editor.view?.model.rooms.find((r) => r.id === hit.room_id);
		const opening = hitRoom?.openings.find((o) => o.wall_idx === hit.wall_idx && doorway(o));
		if (!opening) {
			editor.queue.notice({ kind: 'refusal', message: 'No door or opening in that wall' });
			return;
		}
		this.setJoin(own ? { ...join, openingId: opening.id } : { ...join, hostRoomId: hit.room_id, hostOpeningId: opening.id });
	}

	/** Sets the doorway's wall thickness on both sides, host first, and asks again. */
	async setDoorwayThickness(thicknessMm: number): Promise<boolean> {
		const editor = this.editor;
		const mode = this.placing();
		const join = mode?.join;
		if (!mode || join?.kind !== 'door') return false;
		const rooms = editor.view?.model.rooms ?? [];
		const hostWall = rooms.find((r) => r.id === join.hostRoomId)?.openings.find((o) => o.id === join.hostOpeningId)?.wall_idx;
		const ownWall = rooms.find((r) => r.id === mode.roomId)?.openings.find((o) => o.id === join.openingId)?.wall_idx;
		if (hostWall === undefined || ownWall === undefined) return false;
		const made = await editor.queue.submitOps([
			{ op: 'set_edge_thickness', room_id: join.hostRoomId, wall_idx: hostWall, thickness_mm: thicknessMm },
			{ op: 'set_edge_thickness', room_id: mode.roomId, wall_idx: ownWall, thickness_mm: thicknessMm }
		]);
		if (made) this.ask();
		return !!made;
	}

	async place(): Promise<void> {
		const editor = this.editor;
		const mode = this.placing();
		if (!mode) return;
		const at = mode.join === null ? { rotation_deg: 0, tx_mm: 0, ty_mm: 0 } : mode.answer.kind === 'seated' ? mode.answer.suggestion : null;
		if (!at) return;
		const placed = await editor.queue.submitOp({
			op: 'place_room',
			room_id: mode.roomId,
			rotation_deg: at.rotation_deg,
			tx_mm: at.tx_mm,
			ty_mm: at.ty_mm
		});
		if (!placed) return;
		editor.setMode({ kind: 'idle' });
		editor.neighbours = true;
	}

	cancel(): void {
		this.asks.begin();
		this.editor.setMode({ kind: 'idle' });
	}
}
