// The words of laser shots in the plan editor: why a shot was refused, and
// which way the wall it made turned.

import { formatLength, type LengthUnit } from '../lengths';
import { FIXTURE_FIGURES, type FixtureFigure } from '../vocabulary';

export interface RefusalReason {
	why: string;
	wall_idx?: number;
	field?: string;
}

/** The refusal of a shot of `mm`, the distance in the editor's unit with its word. */
export function refusalText(mm: number | null, reason: RefusalReason | null, unit: LengthUnit): string {
	if (mm === null || !reason || reason.why === 'no_reading') return 'The laser sent a reading of nothing — shoot again';
	const d = `${formatLength(mm, unit)} ${unit}`;
	const figure = (FIXTURE_FIGURES[reason.field as FixtureFigure]?.label ?? String(reason.field)).toLowerCase();
	const texts: Record<string, string> = {
		read_only: `Laser ${d} — this survey is read-only`,
		busy: `Laser ${d} — still saving the last step, shoot again`,
		covered: `Laser ${d} — open a room to use it`,
		ceiling_before_room: `Laser ${d} pointed up — start the room with a wall, then shoot the ceiling`,
		not_a_ceiling_height: `Laser ${d} is not a ceiling height`,
		ring_closed: `Laser ${d} — this ring is closed. Tap a wall to correct it`,
		too_short_for_wall: `Laser ${d} is too short for a wall`,
		too_long_for_wall: `Laser ${d} is longer than a wall can be`,
		already_reads: `Laser ${d} — wall ${(reason.wall_idx ?? 0) + 1} already reads that`,
		not_a_reveal_thickness: `Laser ${d} is not a wall's thickness — shoot across the door reveal`,
		pick_a_wall_first: `Laser ${d} — tap a wall first, then shoot the door or emitter on it`,
		not_a_fixture_figure: `Laser ${d} is not a ${figure} a unit can have`,
		pick_a_unit_first: `Laser ${d} — tap a unit on the plan first, then shoot its width`,
		too_short_for_run: `Laser ${d} is too short for a run of units`,
		elsewhere: `Laser ${d} — shoot from Measure for walls, or Room for the ceiling`
	};
	return texts[reason.why] ?? `Laser ${d} — ${reason.why}`;
}

/** A reading's reason for staying unused: the refusal less a leading "Laser {d} — ". */
export function unusedReason(refusal: string, mm: number | null, unit: LengthUnit): string {
	if (mm === null) return refusal;
	const lead = `Laser ${formatLength(mm, unit)} ${unit} — `;
	return refusal.startsWith(lead) ? refusal.slice(lead.length) : refusal;
}

/** A turn in words: positive is left. */
export function direction(deg: number): string {
	if (deg === 0) return 'straight on';
	if (deg === 90) return 'left';
	if (deg === -90) return 'right';
	return `${deg > 0 ? 'left' : 'right'} ${Math.abs(deg)}°`;
}

export type TurnDecision =
	| { decision: 'from_laser'; deg: number; shot_backwards: boolean }
	| { decision: 'picked_over_laser'; deg: number; laser_deg: number }
	| { decision: 'from_sheet'; deg: number; laser_could_not: string | null };

/** What a reading's row says of the turn, and the note shown when the wall lands; either may be none. */
export function turnWords(turn: TurnDecision, wallNumber: number): { text: string | null; toast: string | null } {
	const dir = direction(turn.deg);
	switch (turn.decision) {
		case 'from_laser':
			return {
				text: `${dir} (laser${turn.shot_backwards ? ', shot backwards' : ''})`,
				toast: `Wall ${wallNumber}: ${dir}, from the laser${turn.shot_backwards ? ' (shot backwards)' : ''}`
			};
		case 'picked_over_laser': {
			const laser = direction(turn.laser_deg);
			return {
				text: `${dir} (picked; the laser read ${laser})`,
				toast: `Wall ${wallNumber}: ${dir}, as you picked (the laser read ${laser})`
			};
		}
		case 'from_sheet': {
			if (!turn.laser_could_not) return { text: null, toast: null };
			const why = turn.laser_could_not === 'shot_had_none' ? 'the laser had lost its direction' : 'the wall before it has no laser direction';
			return {
				text: `${dir}, not from the laser`,
				toast: `Wall ${wallNumber} turned ${dir} as the sheet shows: ${why}. Check that corner; the next turns come from the laser.`
			};
		}
	}
}
