// Wall-by-wall capture in the plan editor: the sheet's turn decision, the
// turn buttons, and laser shots turned into edits one after another.

import { get } from 'svelte/store';
import { reasonText, type SheetTurnOutcome, type ShotOutcome, type ShotRequestInput } from '$lib/native';
import type { LaserShot, LaserStatus, LaserSweep } from '$lib/laser/records';
import { laserStatus, removeReading, reading as findReading, setOutcome, type ReadingOutcome } from '$lib/laser/store';
import * as api from '../api';
import { formatLength, parseLength } from '../lengths';
import { RequestSequence } from '$lib/async/request-sequence';
import type { PlanEditor, WalkState } from '../editor.svelte';
import type { ModelWall, PlanPoint } from '../types';
import { refusalText, turnWords, unusedReason } from './shot-words';
import { readingMm, type ReadingLookups } from './reading-words';
import { joinGapMm } from './misclose-words';

export type Hand = 'left' | 'right';

/** Which way the room is walked and which way the next wall turns. */
export type SheetDecision = SheetTurnOutcome;

const other = (hand: Hand): Hand => (hand === 'left' ? 'right' : 'left');

export class WallCapture {
	/** The sheet's decision, kept with the room it was asked for. */
	decision = $state<{ roomId: string; answer: SheetDecision } | null>(null);
	pickerOpen = $state(false);
	private readonly decisions = new RequestSequence();
	/** The next wall as the canvas draws it, [from, to], while one is previewed. */
	arrow = $state<[PlanPoint, PlanPoint] | null>(null);
	private readonly arrows = new RequestSequence();
	private shots: Promise<void> = Promise.resolve();
	private orientedFor = new Set<string>();

	constructor(private readonly editor: PlanEditor) {}

	/** The decision for the current room, if one is known. */
	current = $derived.by(() => (this.decision && this.decision.roomId === this.editor.currentRoomId ? this.decision.answer : null));

	/** The turn of the next wall: 0 for a room's first, else the sheet's; null while unknown. */
	nextTurn = $derived.by(() => {
		const room = this.editor.room;
		if (!room) return null;
		return room.walls.length === 0 ? 0 : (this.current?.turn_deg ?? null);
	});

	/** True while the laser reports which way it points. */
	bearings(): boolean {
		const status = get(laserStatus);
		return status.state === 'ready' && status.orientation === true;
	}

	/** Asks for the sheet's decision on the current room's walk, turns, heading and flip. */
	async refreshDecision(): Promise<SheetDecision | null> {
		const editor = this.editor;
		const room = editor.room;
		const token = this.decisions.begin();
		if (!room) return null;
		try {
			const answer = await api.sheetTurn(
				editor.walkOf(room.id),
				room.walls.map((wall) => wall.turn_deg),
				{ deg: editor.heading, flipped: editor.flipped }
			);
			if (this.decisions.isCurrent(token)) this.decision = { roomId: room.id, answer };
			return answer;
		} catch (error) {
			console.error('[survey] the sheet turn could not be worked out:', error);
			if (this.decisions.isCurrent(token)) this.decision = null;
			return null;
		}
	}

	private setWalk(roomId: string, change: Partial<WalkState>): void {
		this.editor.walks[roomId] = { ...this.editor.walkOf(roomId), ...change };
	}

	async pickTurn(hand: Hand): Promise<void> {
		const editor = this.editor;
		const room = editor.room;
		if (!room) return;
		if (this.bearings()) {
			const decision = this.current ?? (await this.refreshDecision());
			if (!decision || editor.currentRoomId !== room.id) return;
			if (hand !== decision.walking.hand) editor.flipped = true;
		} else {
			this.switchWalkingDirection(hand);
		}
		this.setWalk(room.id, { picked: { wall_idx: room.walls.length, hand } });
	}

	/** The picker's choice: that hand at that heading. */
	async pickAngle(hand: Hand, deg: number): Promise<void> {
		await this.pickTurn(hand);
		this.editor.heading = deg;
		this.pickerOpen = false;
	}

	switchWalkingDirection(hand: Hand): void {
		const roomId = this.editor.currentRoomId;
		if (!roomId) return;
		this.setWalk(roomId, { chosen_hand: hand });
		this.editor.flipped = false;
	}

	flipNextCorner(): void {
		const room = this.editor.room;
		const next = this.current?.next;
		if (!room || !next) return;
		this.editor.flipped = !this.editor.flipped;
		this.setWalk(room.id, { picked: { wall_idx: room.walls.length, hand: other(next) } });
	}

	/** Previews the next wall at the keypad's length, or a sensible one while the keypad does not read. */
	async refreshArrow(): Promise<void> {
		const editor = this.editor;
		const room = editor.room;
		const turn = this.nextTurn;
		const token = this.arrows.begin();
		if (!editor.editable || !room || room.closed != null || editor.sheetMode !== 'wall' || turn === null) {
			this.arrow = null;
			return;
		}
		const longest = Math.max(0, ...room.walls.map((wall) => wall.length_mm));
		const mm = parseLength(editor.keypad, editor.unit) ?? Math.max(1000, Math.round(longest / 3));
		try {
			const arrow = await api.nextWallPreview(editor.surveyId, room.id, turn, mm);
			if (this.arrows.isCurrent(token)) this.arrow = arrow;
		} catch {
			if (this.arrows.isCurrent(token)) this.arrow = null;
		}
	}

	/** The gap "Join to start" closes, while one is visible. */
	joinOffer = $derived.by(() => (this.editor.editable ? joinGapMm(this.editor.room, this.editor.displayRoom) : null));

	async joinToStart(): Promise<void> {
		const editor = this.editor;
		const roomId = editor.currentRoomId;
		if (!roomId) return;
		if (!(await editor.queue.submitEdit(api.joinToStartEdit(editor.surveyId, roomId)))) return;
		if (editor.selection.kind === 'wall') editor.select({ kind: 'none' });
		editor.flipped = false;
	}

	/** Turns the corner at the start of a wall the other way. */
	async flipCorner(index: number): Promise<void> {
		const editor = this.editor;
		const room = editor.room;
		const turn = room?.walls[index]?.turn_deg;
		if (!room || index === 0 || turn === undefined || turn === 0) return;
		if (!(await editor.queue.submitOp({ op: 'set_wall_turn', room_id: room.id, wall_idx: index, turn_deg: -turn }))) return;
		editor.queue.notice({ kind: 'note', message: `Wall ${index + 1} now turns ${-turn > 0 ? 'left' : 'right'} off wall ${index}` });
	}

	// Laser shots.

	/** Queues a shot: each is handled once the one before has finished. */
	handleShot(shot: LaserShot, readingId: string): Promise<void> {
		this.shots = this.shots.then(() => this.handleOne(shot, readingId));
		return this.shots;
	}

	handleSweep(sweep: LaserSweep): void {
		const unit = this.editor.unit;
		const text = (m: number) => formatLength(Math.round(m * 1000), unit);
		this.editor.queue.notice({
			kind: 'note',
			message: `Sweep of ${sweep.readings}: shortest ${text(sweep.shortestM)} ${unit}, longest ${text(sweep.longestM)} ${unit}`
		});
	}

	private lastLaser: { state: string; name?: string } = { state: 'off' };

	/** Each time the laser turns ready, or another laser is ready, a new-wall sheet folds to the walk bar. */
	followLaser(status: LaserStatus): void {
		const before = this.lastLaser;
		this.lastLaser = { state: status.state, name: status.name };
		const turnedReady = status.state === 'ready' && (before.state !== 'ready' || before.name !== status.name);
		if (turnedReady && this.editor.sheetMode === 'wall') this.editor.sheetCollapsed = true;
	}

	/** Switches orientation reporting on, once for each laser that has it off. */
	orientLaser(status: LaserStatus, setOrientation: (on: boolean) => unknown): void {
		if (status.state !== 'ready' || status.orientation || !status.name || this.orientedFor.has(status.name)) return;
		this.orientedFor.add(status.name);
		setOrientation(true);
	}

	private refuse(readingId: string, message: string, mm: number | null): void {
		this.editor.queue.notice({ kind: 'refusal', message });
		setOutcome(readingId, { kind: 'unused', reason: unusedReason(message, mm, this.editor.unit) });
	}

	private lastFailure(): string {
		const state = this.editor.queue.saveState;
		return state.kind === 'failed' ? state.reason : 'it was refused';
	}

	private request(shot: LaserShot): ShotRequestInput {
		const editor = this.editor;
		const room = editor.room;
		const selection = editor.selection;
		const selectedWall = selection.kind === 'wall' ? selection.wallIdx : null;
		return {
			metres: readingMm(shot) / 1000,
			vertical: shot.vertical === true,
			bearing_deg: shot.bearingDeg ?? null,
			screen_side: shot.screenSide ?? null,
			editor: {
				sheet_mode: editor.sheetMode,
				editable: editor.editable,
				busy: editor.queue.busy,
				covered: editor.wholePlan,
				ring_closed: room?.closed != null,
				wall_count: room?.walls.length ?? 0,
				selected_wall: selectedWall,
				selected_wall_mm: selectedWall === null ? null : (room?.walls[selectedWall]?.length_mm ?? null),
				active_field: selection.kind === 'wall' ? selection.detailField : 'width',
				fixture_field: selection.kind === 'fixture' ? selection.nextFigure : null
			},
			walk: editor.walkOf(room?.id ?? ''),
			wall_turns_deg: room?.walls.map((wall) => wall.turn_deg) ?? [],
			sheet: { deg: editor.heading, flipped: editor.flipped },
			bearings: this.bearings()
		};
	}

	private async handleOne(shot: LaserShot, readingId: string): Promise<void> {
		const editor = this.editor;
		try {
			const vertical = shot.vertical === true;
			const roomId = editor.currentRoomId;
			let outcome: ShotOutcome;
			try {
				outcome = await api.laserShot(this.request(shot));
			} catch (error) {
				const reason = reasonText(error);
				setOutcome(readingId, { kind: 'unused', reason: `it could not be read: ${reason}` });
				editor.queue.notice({ kind: 'refusal', message: `The laser reading could not be used: ${reason}` });
				return;
			}
			if (editor.currentRoomId !== roomId) {
				setOutcome(readingId, { kind: 'unused', reason: 'the room changed before it landed' });
				return;
			}
			await this.apply(outcome, readingId, vertical);
		} catch (error) {
			const reason = reasonText(error);
			console.error('[survey] a laser shot could not be handled:', error);
			setOutcome(readingId, { kind: 'unused', reason: `it could not be handled: ${reason}` });
			editor.queue.notice({ kind: 'refusal', message: `The laser reading could not be used: ${reason}` });
		}
	}

	private async apply({ action, walk }: ShotOutcome, readingId: string, vertical: boolean): Promise<void> {
		const editor = this.editor;
		const done = (outcome: ReadingOutcome) => setOutcome(readingId, outcome);
		const notMade = (what: string) => done({ kind: 'unused', reason: `${what} was not made: ${this.lastFailure()}` });
		const unit = editor.unit;
		switch (action.kind) {
			case 'add_wall': {
				const roomId = editor.currentRoomId!;
				const number = (editor.room?.walls.length ?? 0) + 1;
				if (!(await editor.addWall(action.mm, 'disto', { turnDeg: action.turn?.deg, walk }, readingId))) return notMade('the wall');
				const words = action.turn ? turnWords(action.turn, number) : { text: null, toast: null };
				done({ kind: 'wall', roomId, turnText: words.text });
				this.afterLaserEdit();
				if (words.toast) editor.queue.notice({ kind: 'note', message: words.toast });
				return;
			}
			case 'wall_thickness': {
				if (editor.mode.kind === 'placingRoom' && editor.mode.join?.kind === 'door') {
					if (!(await editor.placing.setDoorwayThickness(action.mm))) return notMade('the wall thickness');
					return done({ kind: 'thickness' });
				}
				const message = `Laser ${formatLength(action.mm, unit)} ${unit} — pick the two doors first, then shoot the reveal`;
				return this.refuse(readingId, message, action.mm);
			}
			case 'start_room': {
				if (!(await editor.startRoom())) return notMade('the room');
				if (!(await editor.addWall(action.mm, 'disto', { walk }, readingId))) return notMade('the first wall');
				done({ kind: 'wall', roomId: editor.currentRoomId!, turnText: null });
				return;
			}
			case 'set_wall_length': {
				const roomId = editor.currentRoomId!;
				const edit = api.setWallLengthEdit(editor.surveyId, roomId, action.wall_idx, action.mm, 'disto', readingId);
				if (!(await editor.queue.submitEdit(edit))) return notMade('the correction');
				editor.refreshWallLength(action.wall_idx);
				done({ kind: 'remeasured', roomId });
				return;
			}
			case 'set_ceiling': {
				const roomId = editor.currentRoomId!;
				if (!(await editor.queue.submitOp({ op: 'set_ceiling_height', room_id: roomId, height_mm: action.mm }))) return notMade('the ceiling height');
				if (editor.ceilingRoomId === roomId) editor.ceilingText = formatLength(action.mm, unit);
				done({ kind: 'ceiling', roomId });
				this.afterLaserEdit();
				if (vertical && editor.sheetMode !== 'ceiling')
					editor.queue.notice({ kind: 'note', message: `Ceiling ${formatLength(action.mm, unit)} ${unit}: the laser pointed up` });
				return;
			}
			case 'fill_field':
				editor.fillField(action.field, action.mm);
				done({ kind: 'field', field: action.field });
				return;
			case 'fixture_figure': {
				const roomId = editor.currentRoomId!;
				const title = editor.units.shown?.title ?? 'unit';
				const field = action.field;
				if (!(await editor.units.shotFigure(field, action.mm, action.next)))
					return done({ kind: 'unused', reason: `the ${title.toLowerCase()} did not take it` });
				return done({ kind: 'fixture', roomId, title, field });
			}
			case 'run_length': {
				const selection = editor.selection;
				if (selection.kind !== 'wall' || !selection.run) return done({ kind: 'unused', reason: 'the run was not open' });
				editor.units.changeRun({ lengthText: formatLength(action.mm, unit), typing: false });
				return done({ kind: 'runLength', roomId: editor.currentRoomId!, runId: selection.run.id });
			}
			case 'refused': {
				const message = refusalText(action.mm, action.reason, unit);
				return this.refuse(readingId, message, action.mm);
			}
		}
	}

	/** After a laser wall or ceiling, with nothing selected: a closed ring opens the sheet, an open ring in `wall` folds it. */
	private afterLaserEdit(): void {
		const editor = this.editor;
		if (editor.selection.kind === 'wall' || editor.selection.kind === 'opening') return;
		if (editor.room?.closed != null) editor.sheetCollapsed = false;
		else if (editor.sheetMode === 'wall') editor.sheetCollapsed = true;
	}

	// The readings panel.

	async useReadingAsWall(readingId: string): Promise<void> {
		const found = findReading(readingId);
		const roomId = this.editor.currentRoomId;
		if (!found || !roomId) return;
		const mm = Math.round((found.shot.horizontalM && found.shot.horizontalM > 0 ? found.shot.horizontalM : found.shot.distanceM) * 1000);
		if (await this.editor.addWall(mm, 'disto', {}, readingId)) setOutcome(readingId, { kind: 'wall', roomId, turnText: null });
	}

	async deleteReading(readingId: string): Promise<void> {
		const found = findReading(readingId);
		if (!found) return;
		const editor = this.editor;
		if (found.outcome.kind === 'wall') {
			const roomId = found.outcome.roomId;
			const room = editor.view?.model.rooms.find((r) => r.id === roomId);
			const wallIdx = room?.walls.findIndex((wall) => wall.reading === readingId) ?? -1;
			if (room && wallIdx >= 0) {
				if (room.closed != null) {
					editor.queue.notice({
						kind: 'refusal',
						message: `Wall ${wallIdx + 1} is in a closed room, which keeps its walls. Correct its length instead.`
					});
					return;
				}
				if (!(await editor.queue.submitOp({ op: 'delete_wall', room_id: roomId, wall_idx: wallIdx }))) return;
				this.setWalk(roomId, { last_bearing_deg: null });
			}
		}
		removeReading(readingId);
	}

	/** The plan answers a reading's words need. */
	lookups(): ReadingLookups {
		const rooms = this.editor.view?.model.rooms ?? [];
		const room = (id: string) => rooms.find((r) => r.id === id);
		const wallNumber = (id: string, match: (wall: ModelWall) => boolean) => {
			const index = room(id)?.walls.findIndex(match) ?? -1;
			return index >= 0 ? index + 1 : null;
		};
		return {
			currentRoomId: this.editor.currentRoomId,
			roomName: (id) => room(id)?.name ?? null,
			wallMadeBy: (id, readingId) => wallNumber(id, (wall) => wall.reading === readingId),
			wallRemeasuredBy: (id, readingId) => wallNumber(id, (wall) => wall.remeasured_by?.includes(readingId) === true),
			runWall: (id, runId) => (room(id)?.fixtures.some((f) => f.fixture_id.startsWith(`${runId}-`)) ? 0 : null)
		};
	}
}
