// What a row of the readings panel says of a reading: its distance, when and
// how it was shot, and what it became.

import type { LaserShot } from '$lib/laser/records';
import { horizontalM, verticalM } from '$lib/laser/records';
import type { ReadingOutcome } from '$lib/laser/store';
import { formatLength, type LengthUnit } from '../lengths';
import { FIXTURE_FIGURES, type FixtureFigure } from '../vocabulary';
import { clockWithSeconds, instantOf } from '$lib/time/uk-dates';

/** The distance a reading stands for: straight up for a vertical shot, across otherwise. */
export const readingMm = (shot: LaserShot) => Math.round((shot.vertical ? verticalM(shot) : horizontalM(shot)) * 1000);

export function readingDistance(shot: LaserShot, unit: LengthUnit): string {
	return `${formatLength(readingMm(shot), unit)} ${unit}`;
}

export function readingTime(shot: LaserShot): string {
	const at = instantOf(shot.receivedAt);
	return at === null ? '' : clockWithSeconds(at);
}

export function tiltText(shot: LaserShot): string {
	if (shot.vertical) return 'pointed up';
	const turn = shot.bearingDeg === undefined ? '' : ' · turn read';
	const elevation = shot.elevationDeg;
	if (elevation === undefined) return `no tilt${turn}`;
	if (Math.abs(elevation) < 0.5) return `level${turn}`;
	return `${elevation > 0 ? '+' : ''}${elevation.toFixed(1)}°${turn}`;
}

/** The editor's answers about the plan that a reading's words need. */
export interface ReadingLookups {
	roomName(roomId: string): string | null;
	/** The number of the wall that was made by, or re-measured by, the reading. */
	wallMadeBy(roomId: string, readingId: string): number | null;
	wallRemeasuredBy(roomId: string, readingId: string): number | null;
	/** The wall number of the units laid under a run, or null when the run was never laid; 0 when laid on no known wall. */
	runWall(roomId: string, runId: string): number | null;
	currentRoomId: string | null;
}

export function outcomeText(readingId: string, outcome: ReadingOutcome, find: ReadingLookups): string {
	const room = (roomId: string) => find.roomName(roomId) ?? 'A room';
	switch (outcome.kind) {
		case 'pending':
			return '…';
		case 'wall': {
			const n = find.wallMadeBy(outcome.roomId, readingId);
			const turn = outcome.turnText ? `, ${outcome.turnText}` : '';
			if (n !== null && outcome.roomId === find.currentRoomId) return `Wall ${n}${turn}`;
			return n === null ? `${room(outcome.roomId)}: its wall is no longer on the plan` : `${room(outcome.roomId)}, wall ${n}${turn}`;
		}
		case 'remeasured': {
			const n = find.wallRemeasuredBy(outcome.roomId, readingId);
			return n === null ? `${room(outcome.roomId)}: the wall it re-measured is no longer on the plan` : `${room(outcome.roomId)}, wall ${n} re-measured`;
		}
		case 'ceiling':
			return `${room(outcome.roomId)}, ceiling`;
		case 'field':
			return 'An opening or fitting figure';
		case 'thickness':
			return 'A wall thickness';
		case 'fixture': {
			const figure = FIXTURE_FIGURES[outcome.field as FixtureFigure]?.label ?? outcome.field;
			return `${room(outcome.roomId)}, ${outcome.title} ${figure.toLowerCase()}`;
		}
		case 'runLength': {
			const n = find.runWall(outcome.roomId, outcome.runId);
			if (n === null) return `${room(outcome.roomId)}, the length of a run of units, not laid`;
			return n > 0 ? `${room(outcome.roomId)}, units along wall ${n}` : `${room(outcome.roomId)}, units along a wall`;
		}
		case 'unused':
			return `Not used: ${outcome.reason}`;
		case 'deleted':
			return 'Deleted';
	}
}
