// The plan checks: the "{n} to check" count, the list of the "To check"
// panel in its order, and the storeys' footprints.

import { buildingPartLabel, storeyLabel } from '../vocabulary';
import type { DisplayRoom } from '../types';
import type { Findings, StoreyArea } from './model';
import { roofWording } from './roof-words';

export interface Check {
	heading: string;
	text: string;
}

const list = <T>(items: T[] | undefined): T[] => (Array.isArray(items) ? items : []);

/**
 * Every entry of the lists the panel shows, plus one for each flag that is
 * set. The footprints are a foot line, not something to check.
 */
export function checkCount(findings: Findings): number {
	const f = findings;
	return (
		list(f.cills_blocking_insulation).length +
		list(f.room_overlaps).length +
		list(f.buildup_conflicts).length +
		list(f.exposed_floors).length +
		list(f.exposed_ceilings).length +
		list(f.impossible_openings).length +
		list(f.unstated_knee_walls).length +
		list(f.roof_issues).length +
		(f.exceeds_rdsap_storey_span === true ? 1 : 0) +
		(f.exceeds_rdsap_extension_count === true ? 1 : 0)
	);
}

/** The chip's text, or null when nothing is to check. */
export function checksChip(findings: Findings): string | null {
	const n = checkCount(findings);
	return n > 0 ? `${n} to check` : null;
}

function where(area: StoreyArea): string {
	return area.building_part === 0 ? storeyLabel(area.storey) : `${storeyLabel(area.storey)} · ${buildingPartLabel(area.building_part)}`;
}

const ring = (area: StoreyArea) => (area.provisional ? ', from an open ring' : '');

export function checksList(findings: Findings, rooms: DisplayRoom[]): Check[] {
	const f = findings;
	const name = (roomId: string) => rooms.find((room) => room.room_id === roomId)?.name ?? roomId;
	const insulation = f.insulation_mm ?? 0;
	return [
		...list(f.cills_blocking_insulation).map((cill) => ({
			heading: 'Cill',
			text:
				`${name(cill.room_id)}, wall ${cill.wall_idx + 1} — ` +
				(cill.stated
					? `${cill.shortfall_mm ?? 0} mm short of clearing ${insulation} mm insulation`
					: `not measured, so unknown against ${insulation} mm insulation`)
		})),
		...list(f.room_overlaps).map((overlap) => ({
			heading: 'Overlap',
			text: `${name(overlap.room_a)} and ${name(overlap.room_b)} share ${overlap.overlap_m2.toFixed(2)} m² of floor. Check the door they were joined through, or a wall length.`
		})),
		...list(f.buildup_conflicts).map((conflict) => ({
			heading: 'Build-up',
			text: `${name(conflict.room_id)}, wall ${conflict.wall_idx + 1} — layers total ${conflict.layers_thickness_mm} mm against a stated ${conflict.stated_thickness_mm} mm`
		})),
		...list(f.exposed_floors).map((area) => ({
			heading: 'Overhang',
			text: `${where(area)} — ${area.area_m2.toFixed(2)} m² hangs over nothing${ring(area)}. Say what is under it.`
		})),
		...list(f.exposed_ceilings).map((area) => ({
			heading: 'Roof',
			text: `${where(area)} — ${area.area_m2.toFixed(2)} m² of ceiling has only the roof above it${ring(area)}. Nothing of this part stands over it.`
		})),
		...list(f.impossible_openings).map(([roomId]) => ({
			heading: 'Opening',
			text: `${name(roomId)} — the head is not above the sill, so the hole has no area and loses no heat. Nothing on the plan looks wrong: a symbol only needs a width.`
		})),
		...list(f.unstated_knee_walls).map(([roomId, wallIdx]) => ({
			heading: 'Knee wall',
			text: `${name(roomId)}, wall ${wallIdx + 1} — say what is behind it. Nothing else can: there is no room to find and no window in it, so it currently loses no heat at all. Look behind it while you are there, for insulation that stops at the dwarf wall.`
		})),
		...list(f.roof_issues).map((issue) => ({
			heading: 'Roof',
			text: `${buildingPartLabel(issue.building_part)} — ${roofWording(issue, f.target_loft_insulation_mm)}`
		})),
		...(f.exceeds_rdsap_storey_span === true
			? [
					{
						heading: 'Export',
						text: 'More storeys than RdSAP carries per building part. The survey is fine; the export cannot hold it.'
					}
				]
			: []),
		...(f.exceeds_rdsap_extension_count === true ? [{ heading: 'Export', text: 'More than four extensions. RdSAP carries four.' }] : [])
	];
}

/** "Ground 40.0 m² · Ground ext 12.5 m²", only when there is more than one footprint. */
export function footprintsLine(findings: Findings): string | null {
	const prints = list(findings.storey_footprints);
	if (prints.length < 2) return null;
	return prints.map((p) => `${storeyLabel(p.storey)}${p.building_part === 0 ? '' : ' ext'} ${p.area_m2.toFixed(1)} m²`).join(' · ');
}
