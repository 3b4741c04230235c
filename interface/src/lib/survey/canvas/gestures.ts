// Pointer gestures of the room canvas as a pure state machine: a pointer that
// goes down on an opening, emitter, the selected wall or the selected unit
// starts a drag that counts only once it has moved more than 6 screen pixels;
// anything else that comes up is a tap. The canvas feeds it pointer events and
// carries out the effects it returns.

import type { PlanPoint } from '../types';

export const DRAG_THRESHOLD_PX = 6;

export type GrabTarget =
	/** An opening or an emitter: both slide along their wall. */
	{ kind: 'opening'; item: 'opening' | 'emitter'; itemId: string } | { kind: 'wall'; wallIdx: number } | { kind: 'fixture'; fixtureId: string };

type Screen = { x: number; y: number };

export type GestureState =
	{ kind: 'none' } | { kind: 'pressed'; at: Screen } | { kind: 'drag'; target: GrabTarget; at: Screen; from: PlanPoint; moved: boolean; last: PlanPoint };

export type Effect =
	| { kind: 'grab'; item: 'opening' | 'emitter'; itemId: string }
	| { kind: 'planDrag'; point: PlanPoint }
	| { kind: 'planDrop'; point: PlanPoint }
	| { kind: 'planDragCancel' }
	| { kind: 'wallDrag'; wallIdx: number; from: PlanPoint; to: PlanPoint }
	| { kind: 'wallDrop'; wallIdx: number; from: PlanPoint; to: PlanPoint }
	| { kind: 'wallDragCancel' }
	| { kind: 'fixtureOffset'; dx: number; dy: number }
	| { kind: 'fixtureMove'; fixtureId: string; from: PlanPoint; to: PlanPoint }
	| { kind: 'planTap'; point: PlanPoint };

export const IDLE_GESTURE: GestureState = { kind: 'none' };

type Step = { state: GestureState; effects: Effect[] };

export function pointerDown(target: GrabTarget | null, at: Screen, plan: PlanPoint | null): Step {
	if (!target || !plan) return { state: { kind: 'pressed', at }, effects: [] };
	const effects: Effect[] = target.kind === 'opening' ? [{ kind: 'grab', item: target.item, itemId: target.itemId }] : [];
	return { state: { kind: 'drag', target, at, from: plan, moved: false, last: plan }, effects };
}

export function pointerMove(state: GestureState, at: Screen, plan: PlanPoint | null): Step {
	if (state.kind !== 'drag' || !plan) return { state, effects: [] };
	const moved = state.moved || Math.hypot(at.x - state.at.x, at.y - state.at.y) > DRAG_THRESHOLD_PX;
	if (!moved) return { state, effects: [] };
	const next: GestureState = { ...state, moved, last: plan };
	const { target, from } = state;
	switch (target.kind) {
		case 'fixture':
			return { state: next, effects: [{ kind: 'fixtureOffset', dx: plan[0] - from[0], dy: plan[1] - from[1] }] };
		case 'wall':
			return { state: next, effects: [{ kind: 'wallDrag', wallIdx: target.wallIdx, from, to: plan }] };
		case 'opening':
			return { state: next, effects: [{ kind: 'planDrag', point: plan }] };
	}
}

export function pointerUp(state: GestureState, plan: PlanPoint | null): Step {
	const done = (...effects: Effect[]): Step => ({ state: IDLE_GESTURE, effects });
	if (state.kind === 'none') return done();
	if (state.kind === 'pressed') return plan ? done({ kind: 'planTap', point: plan }) : done();
	const { target, from, moved } = state;
	// A grab that never moved is neither a drag nor a tap.
	if (!moved) return done();
	switch (target.kind) {
		case 'fixture':
			return plan ? done({ kind: 'fixtureMove', fixtureId: target.fixtureId, from, to: plan }) : done();
		case 'wall':
			return plan ? done({ kind: 'wallDrop', wallIdx: target.wallIdx, from, to: plan }) : done({ kind: 'wallDragCancel' });
		case 'opening':
			return plan ? done({ kind: 'planDrop', point: plan }) : done({ kind: 'planDragCancel' });
	}
}

export function pointerCancel(state: GestureState): Step {
	if (state.kind !== 'drag') return { state: IDLE_GESTURE, effects: [] };
	const cancel: Effect | null = state.target.kind === 'wall' ? { kind: 'wallDragCancel' } : state.target.kind === 'opening' ? { kind: 'planDragCancel' } : null;
	return { state: IDLE_GESTURE, effects: cancel ? [cancel] : [] };
}
