// What the room sheet offers, as pure functions of the survey: the storeys
// and building parts a room can move to, the join a new placement starts
// from, and a roof with one field changed.

import type { ModelRoom } from '../types';

const LOWEST_STOREY = -2;
const HIGHEST_STOREY = 8;
const HIGHEST_PART = 4;

/** The storey tiles: every storey in use, 0 and the room's own, one more below and above while allowed. */
export function storeyTiles(rooms: readonly Pick<ModelRoom, 'storey'>[], own: number): number[] {
	const used = [...new Set([0, own, ...rooms.map((room) => room.storey)])].sort((a, b) => a - b);
	const below = used[0] > LOWEST_STOREY ? [used[0] - 1] : [];
	const above = used[used.length - 1] < HIGHEST_STOREY ? [used[used.length - 1] + 1] : [];
	return [...below, ...used, ...above];
}

/** The part chips: every part in use, 0 and the room's own; and the next, offered by "+", while below the highest. */
export function partTiles(rooms: readonly Pick<ModelRoom, 'building_part'>[], own: number): { parts: number[]; next: number | null } {
	const parts = [...new Set([0, own, ...rooms.map((room) => room.building_part)])].sort((a, b) => a - b);
	const highest = parts[parts.length - 1];
	return { parts, next: highest < HIGHEST_PART ? highest + 1 : null };
}

export type Join =
	{ kind: 'door'; openingId: string; hostRoomId: string; hostOpeningId: string } | { kind: 'wall'; wallIdx: number; hostRoomId: string; hostWallIdx: number };

/** A door or passage: windows join no rooms. */
export const doorway = (opening: { kind: string }) => opening.kind !== 'window';

/**
 * Where placing a room starts: null for the first room on its storey; a door
 * join when both it and the rooms already there have a doorway (its first,
 * and theirs); otherwise its wall 0 against wall 0 of the first of them.
 */
export function startingJoin(room: ModelRoom, rooms: readonly ModelRoom[]): Join | null {
	const others = rooms.filter((other) => other.id !== room.id && other.placement !== null && other.storey === room.storey);
	if (others.length === 0) return null;
	const own = room.openings.find(doorway);
	const host = others.find((other) => other.openings.some(doorway));
	if (own && host) {
		return { kind: 'door', openingId: own.id, hostRoomId: host.id, hostOpeningId: host.openings.find(doorway)!.id };
	}
	return { kind: 'wall', wallIdx: 0, hostRoomId: others[0].id, hostWallIdx: 0 };
}

export const ROOF_FIELDS = ['structure', 'covering', 'underlay', 'shape', 'pitch_deg', 'void', 'access', 'insulation_at', 'insulation_mm', 'note'] as const;

export type RoofField = (typeof ROOF_FIELDS)[number];
export type Roof = Record<RoofField, string | number | null>;

/** The part's roof with one field changed; a part without a roof starts from ten nulls. "none" insulation has no depth. */
export function roofWith(present: Partial<Roof> | null | undefined, field: RoofField, value: string | number | null): Roof {
	const roof = Object.fromEntries(ROOF_FIELDS.map((f) => [f, present?.[f] ?? null])) as Roof;
	roof[field] = value;
	if (field === 'insulation_at' && value === 'none') roof.insulation_mm = null;
	return roof;
}
