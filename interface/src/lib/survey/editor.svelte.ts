// The plan editor page's state: the loaded survey and its queue, the current
// room, tool and unit, selection and placement, the typed texts, and the
// wiring of the page's own actions to the queue. What the sheet shows is
// decided in sheet-rules; the moves and outcomes in their own modules.

import { get } from 'svelte/store';
import { reasonText, type LaserWalkSession } from '$lib/native';
import * as api from './api';
import { checkedView } from './api';
import { EditQueue, type ToastTone } from './edit-queue.svelte';
import { carrySelection, keypadTarget as targetOf, keypadText as textOf, pressIntoSelection, type KeypadTarget } from './keypad';
import { convertLengthText, formatLength, parseLength, pressKey, type KeypadKey, type LengthUnit } from './lengths';
import {
	FIGURE_REFUSALS,
	IDLE,
	NO_SELECTION,
	displayRoom,
	mainAction,
	modelRoom,
	readFigure,
	ringMeetsStart,
	ringsToClose,
	selectionKey,
	sheetHint,
	sheetMode,
	sheetTitle,
	validMode,
	validSelection,
	type DetailField,
	type FigureKind,
	type PlacementMode,
	type Selection,
	type SheetState
} from './sheet-rules';
import {
	afterHistory,
	detailFieldChosen,
	detailFieldFilled,
	fixtureSelection,
	itemWall,
	pickedItem,
	typingEnded,
	wallLengthRefreshed,
	wallSelection,
	withNewRun
} from './selection-moves';
import { canGrabItems, canMoveFixture, canSlide, tapRoute, type GateState } from './editor-gates';
import { ceilingOp, keypadWallLength, nextRoomName, renameOp, TURN_UNKNOWN } from './editor-ops';
import { statusChange } from './survey-status';
import { opensOnWholePlan } from './storeys';
import { entryInUnit, entryOwner, heldEntry, toggledEntry, type FigureEntry } from './figure-entry';
import { EMITTER_FORM, OPENING_FORM, carryForm, ceilingStartText, formsEmitter, type DetailForm } from './detail-forms';
import { surveyUnit } from './unit.svelte';
import type { OpeningKind, Tool } from './vocabulary';
import { DEFAULT_EMITTER_KIND } from './vocabulary';
import type { Archetype, Drag, FixtureKind, PlanPoint, SurveyOp, WallTemplate } from './types';
import { pickFromHit } from './canvas/plan-taps';
import { RequestSequence } from '$lib/async/request-sequence';
import { WallCapture } from './capture/capture.svelte';
import { ItemDrag } from './canvas/item-drag.svelte';
import { Openings } from './openings/openings.svelte';
import { Units } from './units/units.svelte';
import { RoomPlacing } from './room/placing.svelte';

const dragOf = ([fromX, fromY]: PlanPoint, [toX, toY]: PlanPoint): Drag => ({
	from_x: fromX,
	from_y: fromY,
	to_x: toX,
	to_y: toY
});

/** How the laser walk of one room stands, as the program keeps it. */
export type WalkState = LaserWalkSession;

export const EMPTY_WALK: WalkState = { last_bearing_deg: null, room_side: null, picked: null, chosen_hand: null };

export class PlanEditor {
	readonly queue: EditQueue;
	readonly capture: WallCapture = new WallCapture(this);
	readonly itemDrag: ItemDrag = new ItemDrag(this);
	readonly openings: Openings = new Openings(this);
	readonly units: Units = new Units(this);
	readonly placing: RoomPlacing = new RoomPlacing(this);
	loading = $state(true);
	loadError = $state<string | null>(null);
	tool = $state<Tool>('measure');
	unit = $state<LengthUnit>(get(surveyUnit));
	wholePlan = $state(false);
	neighbours = $state(false);
	sheetCollapsed = $state(false);
	wide = $state(false);
	roomMenuOpen = $state(false);
	renaming = $state(false);
	renameText = $state('');

	keypad = $state('');
	ceilingText = $state('');
	ceilingRoomId = $state<string | null>(null);
	heading = $state(90);
	flipped = $state(false);
	figureEntry = $state<FigureEntry | null>(null);
	openingForm = $state({ ...OPENING_FORM });
	openingKind = $state<OpeningKind>('door');
	emitterForm = $state({ ...EMITTER_FORM });
	emitterKind = $state(DEFAULT_EMITTER_KIND);

	archetypes = $state<Archetype[]>([]);
	fixtureKinds = $state<FixtureKind[]>([]);
	wallTemplates = $state<WallTemplate[]>([]);
	roofTemplates = $state<unknown[]>([]);
	heatLibrary = $state<unknown>(null);

	private rawSelection = $state<Selection>(NO_SELECTION);
	private rawMode = $state<PlacementMode>(IDLE);
	private loadedOnce = false;

	view = $derived.by(() => this.queue.view);
	currentRoomId = $derived.by(() => this.queue.currentRoomId);
	selection = $derived.by(() => validSelection(this.view, this.currentRoomId, this.rawSelection));
	mode = $derived.by(() => validMode(this.view, { currentRoomId: this.currentRoomId, tool: this.tool, mode: this.rawMode }));
	sheetState = $derived.by((): SheetState => ({
		currentRoomId: this.currentRoomId,
		tool: this.tool,
		selection: this.selection,
		mode: this.mode,
		busy: this.queue.busy,
		unit: this.unit,
		keypad: this.keypad,
		ceilingText: this.ceilingText,
		openingKind: this.openingKind,
		detailWidthText: this.detailForm().width
	}));
	sheetMode = $derived.by(() => sheetMode(this.view, this.sheetState));
	title = $derived.by(() => sheetTitle(this.sheetMode, this.view, this.sheetState));
	hint = $derived.by(() => sheetHint(this.sheetMode, this.tool));
	mainAction = $derived.by(() => mainAction(this.view, this.sheetState, this.sheetMode));
	room = $derived.by(() => modelRoom(this.view, this.currentRoomId));
	displayRoom = $derived.by(() => displayRoom(this.view, this.currentRoomId));
	editable = $derived.by(() => this.view?.editable ?? false);
	/** The owner of a figure entry: it shows only while this is unchanged. */
	owner = $derived.by(() => entryOwner(this.currentRoomId, this.tool, this.sheetMode, this.selection));
	openEntry = $derived.by(() => (this.figureEntry?.owner === this.owner ? this.figureEntry : null));

	constructor(
		readonly surveyId: string,
		private readonly toast: (message: string, tone: ToastTone) => void
	) {
		this.queue = new EditQueue({ toast, afterHistory: () => this.afterHistory() });
	}

	/**
	 * Controls dim only once an edit has lasted into a frame (`queue.shownBusy`),
	 * but ignore taps from its start, as disabled ones would.
	 */
	whenIdle = (act: () => unknown) => (): void => {
		if (!this.queue.busy) act();
	};

	// Loading.

	async load(): Promise<void> {
		this.loading = true;
		try {
			const view = checkedView(await api.getSurveyDisplay(this.surveyId));
			this.queue.applyView(view, false);
			if (!this.loadedOnce) {
				this.loadedOnce = true;
				this.wholePlan = opensOnWholePlan(view.display.rooms);
			}
			this.loadError = null;
		} catch (error) {
			this.loadError = reasonText(error);
		} finally {
			this.loading = false;
		}
	}

	loadCatalogues(): void {
		api.surveyArchetypes().then(
			(list) => (this.archetypes = list),
			() => (this.archetypes = [])
		);
		api.fixtureKinds().then(
			(list) => (this.fixtureKinds = list),
			() => (this.fixtureKinds = [])
		);
		api.wallTemplates().then(
			(list) => (this.wallTemplates = list),
			(error) => console.error('[Survey] Could not load build-up templates:', error)
		);
		api.roofTemplates().then(
			(list) => (this.roofTemplates = list),
			(error) => console.error('[Survey] Could not load roof templates:', error)
		);
		api.surveyHeatLibrary().then(
			(library) => (this.heatLibrary = library),
			(error) => console.error('[Survey] Could not load the heat-loss library:', error)
		);
	}

	// Selection and rooms.

	select(selection: Selection): void {
		this.rawSelection = selection;
		if (selection.kind !== 'none') this.sheetCollapsed = false;
		this.dropStaleEntry();
	}

	/** Changes the selection in place (typing, figures), without reopening the sheet. */
	patchSelection(change: (selection: Selection) => Selection): void {
		this.rawSelection = change(this.rawSelection);
		this.dropStaleEntry();
	}

	setMode(mode: PlacementMode): void {
		this.rawMode = mode;
		this.dropStaleEntry();
	}

	private afterHistory(): void {
		this.rawSelection = afterHistory(this.rawSelection);
		this.dropStaleEntry();
	}

	private makeCurrent(roomId: string): void {
		this.queue.currentRoomId = roomId;
		this.rawSelection = NO_SELECTION;
		this.rawMode = IDLE;
		this.keypad = '';
		this.dropStaleEntry();
	}

	selectRoom(roomId: string): void {
		this.makeCurrent(roomId);
		this.roomMenuOpen = false;
	}

	async startRoom(): Promise<boolean> {
		const roomId = crypto.randomUUID();
		if (!(await this.queue.submitOp({ op: 'start_room', room_id: roomId, name: nextRoomName(this.view) }))) return false;
		this.makeCurrent(roomId);
		this.heading = 90;
		this.flipped = false;
		this.sheetCollapsed = false;
		return true;
	}

	async stampSquareRoom(): Promise<boolean> {
		const roomId = crypto.randomUUID();
		this.roomMenuOpen = false;
		const edit = api.stampRoomEdit(this.surveyId, roomId, nextRoomName(this.view), 4000, 3000);
		if (!(await this.queue.submitEdit(edit))) return false;
		this.makeCurrent(roomId);
		this.sheetCollapsed = false;
		this.selectWall(0);
		return true;
	}

	/** A whole house from a template; its first room becomes current on the whole plan. */
	async stampHouse(archetypeId: string, hallSide: 'left' | 'right'): Promise<void> {
		if (!(await this.queue.submitEdit(api.stampHouseEdit(this.surveyId, archetypeId, hallSide)))) return;
		const first = this.view?.model.rooms[0];
		if (first) this.makeCurrent(first.id);
		this.sheetCollapsed = false;
		this.wholePlan = true;
		this.queue.notice({ kind: 'note', message: 'Correct the figures — every wall is editable' });
	}

	selectWall(wallIdx: number): void {
		const room = this.room;
		if (!room || !this.currentRoomId) return;
		this.select(wallSelection(this.currentRoomId, wallIdx, room.walls[wallIdx]?.length_mm, this.unit));
	}

	/** The kind a new run starts with: base units, then whichever was chosen last. */
	runKind = $state('baseunit');

	/** A run of units along a wall: the furniture tool, with the wall selected and a new run on it. */
	startRun(wallIdx: number): void {
		this.setTool('furniture');
		this.selectWall(wallIdx);
		this.rawSelection = withNewRun(this.rawSelection, crypto.randomUUID(), this.runKind, this.unit);
	}

	// Renaming.

	startRenaming(): void {
		this.roomMenuOpen = false;
		this.renameText = this.room?.name ?? '';
		this.renaming = true;
	}

	async finishRenaming(): Promise<void> {
		if (!this.renaming) return;
		const op = renameOp(this.room, this.renameText);
		this.renaming = false;
		if (op) await this.queue.submitOp(op);
	}

	// Tools, unit and typing.

	setTool(tool: Tool): void {
		this.tool = tool;
		this.rawSelection = typingEnded(this.rawSelection);
		this.dropStaleEntry();
		if (tool === 'room') {
			this.ceilingText = ceilingStartText(this.room, this.unit);
			this.ceilingRoomId = this.currentRoomId;
		}
	}

	/** Switches the unit, carrying every length being typed into it. */
	setUnit(unit: LengthUnit): void {
		const from = this.unit;
		if (from === unit) return;
		const carry = (text: string) => convertLengthText(text, from, unit);
		this.keypad = carry(this.keypad);
		this.ceilingText = carry(this.ceilingText);
		this.openingForm = carryForm(this.openingForm, carry);
		this.emitterForm = carryForm(this.emitterForm, carry);
		this.rawSelection = carrySelection(this.rawSelection, carry);
		this.figureEntry = entryInUnit(this.figureEntry, carry);
		this.unit = unit;
		surveyUnit.set(unit);
	}

	/** Which text the sheet's keypad edits in the present mode, if any. */
	keypadTarget = $derived.by((): KeypadTarget | null => targetOf(this.editable, this.sheetMode, !!this.room && this.room.closed === null, this.selection));

	keypadText = $derived.by(() =>
		textOf(this.keypadTarget, this.selection, { keypad: this.keypad, ceilingText: this.ceilingText, detailForm: this.detailForm() })
	);

	press(key: KeypadKey): void {
		const selection = this.rawSelection;
		switch (this.keypadTarget) {
			case 'wall':
				this.keypad = pressKey(this.keypad, key);
				break;
			case 'ceiling':
				this.ceilingText = pressKey(this.ceilingText, key);
				this.ceilingRoomId = this.currentRoomId;
				break;
			case 'detail':
				if (selection.kind === 'wall') {
					const field = selection.detailField;
					this.fillDetail(field, pressKey(this.detailForm()[field] ?? '', key));
				}
				break;
			default:
				this.rawSelection = pressIntoSelection(this.keypadTarget, selection, key);
		}
	}

	/** The wall-detail form of the tool: the emitter form in fittings, else the opening form. */
	detailForm(): DetailForm {
		return formsEmitter(this.tool) ? this.emitterForm : this.openingForm;
	}

	fillDetail(field: string, text: string): void {
		if (formsEmitter(this.tool)) this.emitterForm = { ...this.emitterForm, [field]: text };
		else this.openingForm = { ...this.openingForm, [field]: text };
	}

	/** The detail field the presets and the keypad fill; typing ends. */
	setDetailField(field: DetailField, typing = false): void {
		this.rawSelection = detailFieldChosen(this.rawSelection, field, typing);
	}

	// Figure entry.

	openFigureEntry(key: string, kind: FigureKind, apply: FigureEntry['apply']): void {
		this.figureEntry = toggledEntry(this.openEntry, key, kind, this.owner, apply);
	}

	closeFigureEntry(): void {
		this.figureEntry = null;
	}

	private dropStaleEntry(): void {
		const held = heldEntry(this.figureEntry, this.owner);
		if (held !== this.figureEntry) this.figureEntry = held;
	}

	async applyFigureEntry(): Promise<void> {
		const entry = this.openEntry;
		if (!entry) return;
		const value = readFigure(entry.kind, entry.text, this.unit);
		if (value === null) {
			this.queue.notice({ kind: 'refusal', message: FIGURE_REFUSALS[entry.kind] });
			return;
		}
		const answer = await entry.apply(value);
		if (answer !== false && this.figureEntry === entry) this.figureEntry = null;
	}

	// Main actions.

	async setCeiling(): Promise<void> {
		const roomId = this.room?.id;
		const outcome = ceilingOp(this.room, this.ceilingText, this.unit);
		if (!outcome.ok) return this.queue.notice({ kind: 'refusal', message: outcome.refusal });
		if ((await this.queue.submitOp(outcome.value)) && this.ceilingRoomId === roomId) this.ceilingText = '';
	}

	async saveEditedLength(): Promise<void> {
		const selection = this.selection;
		if (selection.kind !== 'wall') return;
		const mm = parseLength(selection.lengthText, this.unit);
		if (mm === null) {
			this.queue.notice({ kind: 'refusal', message: FIGURE_REFUSALS.length });
			return;
		}
		const edit = api.setWallLengthEdit(this.surveyId, selection.roomId, selection.wallIdx, mm, 'keypad');
		if (!(await this.queue.submitEdit(edit))) return;
		if (selectionKey(this.selection) === selectionKey(selection)) this.rawSelection = NO_SELECTION;
	}

	/** A selected wall's length text after its length changed elsewhere. */
	refreshWallLength(wallIdx: number): void {
		this.rawSelection = wallLengthRefreshed(this.rawSelection, wallIdx, this.room?.walls[wallIdx]?.length_mm, this.unit);
	}

	/** A figure for the opening or emitter form's field; typing into that field ends. */
	fillField(field: string, mm: number): void {
		this.fillDetail(field, formatLength(mm, this.unit));
		this.rawSelection = detailFieldFilled(this.rawSelection, field);
	}

	/** The walk state of a room, all unknown until the room is walked. */
	walks = $state<Record<string, WalkState>>({});

	walkOf(roomId: string): WalkState {
		return this.walks[roomId] ?? EMPTY_WALK;
	}

	/** Adds a wall to the current room; true when it was added. */
	async addWall(mm: number, source: 'keypad' | 'disto', options: { turnDeg?: number; walk?: WalkState } = {}, readingId?: string): Promise<boolean> {
		const room = this.room;
		if (!room) return false;
		const turn = room.walls.length === 0 ? 0 : (options.turnDeg ?? (await this.capture.refreshDecision())?.turn_deg ?? null);
		if (turn === null) {
			this.queue.notice({ kind: 'refusal', message: TURN_UNKNOWN });
			return false;
		}
		const kept = this.walkOf(room.id);
		this.walks[room.id] = options.walk ?? { ...kept, last_bearing_deg: null, picked: null };
		const op: SurveyOp = { op: 'add_wall', room_id: room.id, length_mm: mm, turn_deg: turn, source };
		if (readingId !== undefined) op.reading = readingId;
		if (!(await this.queue.submitOp(op))) {
			this.walks[room.id] = kept;
			return false;
		}
		this.keypad = '';
		this.heading = 90;
		this.flipped = false;
		if (this.rawSelection.kind === 'wall') this.rawSelection = NO_SELECTION;
		// The wall that ends on the start closes the ring, as its own step so undo reopens it.
		const view = this.view;
		if (view && ringMeetsStart(view, room.id)) await this.queue.submitOp({ op: 'close_ring', room_id: room.id, method: 'snap' });
		return true;
	}

	async addKeypadWall(): Promise<void> {
		const length = keypadWallLength(this.keypad, this.unit);
		if (!length.ok) return this.queue.notice({ kind: 'refusal', message: length.refusal });
		await this.addWall(length.value, 'keypad');
	}

	// The plan.

	/** The ring of a wall slide's preview, drawn as a ghost. */
	wallGhost = $state<PlanPoint[] | null>(null);
	private readonly slides = new RequestSequence();
	private slideInFlight: Promise<void> | null = null;

	private gates = $derived.by((): GateState => ({ editable: this.editable, room: this.room, mode: this.mode, sheetMode: this.sheetMode, tool: this.tool }));
	canSlide = $derived.by(() => canSlide(this.gates));
	canGrabItems = $derived.by(() => canGrabItems(this.gates));
	canMoveFixture = $derived.by(() => canMoveFixture(this.gates));

	/** A tap on the plan selects what the native hit test finds there, or clears the selection. */
	async tapPlan([x, y]: PlanPoint, withinM: number): Promise<void> {
		const roomId = this.currentRoomId;
		const route = tapRoute(!!roomId, this.mode);
		if (route === 'placeRoom') return this.placing.tapWall([x, y], withinM);
		if (route === 'placeUnit') return this.units.placeAt([x, y]);
		if (route === 'placeOpening') return this.openings.placeAt([x, y], withinM);
		if (route !== 'hitTest' || !roomId) return;
		try {
			const hit = await api.hitTest(this.surveyId, roomId, x, y, withinM);
			if (this.currentRoomId !== roomId) return;
			const pick = pickFromHit(hit, this.tool === 'measure' && this.room?.closed === null);
			const item = pickedItem(pick, roomId);
			if (item) this.select(item);
			else if (pick.kind === 'fixture') this.selectFixture(pick.id);
			else if (pick.kind === 'wall') this.chooseWall(pick.wallIdx);
		} catch (error) {
			this.queue.notice({ kind: 'refusal', message: reasonText(error) });
		}
	}

	/** A wall chosen on the plan: in the furniture tool a run of units starts along it. */
	chooseWall(wallIdx: number): void {
		if (this.tool === 'furniture') this.startRun(wallIdx);
		else this.selectWall(wallIdx);
	}

	selectFixture(fixtureId: string): void {
		const roomId = this.currentRoomId;
		if (!roomId) return;
		this.select(fixtureSelection(this.room, roomId, fixtureId));
	}

	/** The wall of the selected opening or emitter: its ends read A and B. */
	itemWall = $derived.by(() => itemWall(this.room, this.selection));

	async moveFixture(fixtureId: string, from: PlanPoint, to: PlanPoint): Promise<void> {
		const roomId = this.currentRoomId;
		if (!this.canMoveFixture || !roomId) return;
		await this.queue.submitEdit(api.moveFixtureEdit(this.surveyId, roomId, fixtureId, dragOf(from, to)));
	}

	/** While a wall is dragged, one preview at a time draws where it would go. */
	slideDrag(wallIdx: number, from: PlanPoint, to: PlanPoint): void {
		const roomId = this.currentRoomId;
		if (!this.canSlide || !roomId || this.slideInFlight) return;
		const token = this.slides.begin();
		this.slideInFlight = api
			.slideWallPreview(this.surveyId, roomId, wallIdx, dragOf(from, to))
			.then(
				(preview) => {
					if (preview && this.slides.isCurrent(token)) this.wallGhost = preview.ring;
				},
				() => {}
			)
			.finally(() => (this.slideInFlight = null));
	}

	async slideDrop(wallIdx: number, from: PlanPoint, to: PlanPoint): Promise<void> {
		const roomId = this.currentRoomId;
		this.slides.begin();
		this.wallGhost = null;
		if (!this.canSlide || !roomId) return;
		await this.slideInFlight;
		if (!(await this.queue.submitEdit(api.slideWallEdit(this.surveyId, roomId, wallIdx, dragOf(from, to))))) return;
		this.refreshWallLength(wallIdx);
	}

	slideCancel(): void {
		this.slides.begin();
		this.wallGhost = null;
	}

	// Completing and reopening.

	async completeOrReopen(): Promise<void> {
		const view = this.view;
		if (this.queue.busy || !view) return;
		const change = statusChange(view.meta.status);
		if (change.completing) {
			for (const roomId of ringsToClose(view)) await this.queue.submitOp({ op: 'close_ring', room_id: roomId, method: 'snap' });
		}
		this.queue.busy = true;
		try {
			await api.setSurveyStatus(this.surveyId, change.status);
			this.queue.applyView(checkedView(await api.getSurveyDisplay(this.surveyId)), false);
			this.queue.notice({ kind: 'confirmation', message: change.confirmation });
		} catch (error) {
			this.queue.notice({ kind: 'refusal', message: reasonText(error) });
		} finally {
			this.queue.busy = false;
		}
	}
}
