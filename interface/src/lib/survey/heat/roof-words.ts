// The wording of a roof finding, shown in the checks list and under the roof
// in the room sheet. An unknown kind shows as its word.

import { decimal } from './words';
import type { RoofIssue } from './model';

const DEFAULT_TARGET_MM = 270;

export function roofWording(issue: RoofIssue, targetLoftInsulationMm?: number | null): string {
	switch (issue.kind) {
		case 'not_recorded': {
			const n = issue.rooms_affected ?? 0;
			return `${n} room${n === 1 ? '' : 's'} look up at this roof and nothing is recorded for it.`;
		}
		case 'no_access':
			return 'No way into the void, so its insulation is unknown rather than absent. Say so in the quote.';
		case 'thin_insulation': {
			const target = issue.target_mm ?? targetLoftInsulationMm ?? DEFAULT_TARGET_MM;
			return `${issue.insulation_mm ?? 0} mm of insulation against a ${target} mm top-up target.`;
		}
		case 'boarded_loft':
			return 'Boarded, so the quilt under the boards is compressed — topping up means raising the boarding, not rolling more out.';
		case 'insulation_below_habitable_void':
			return 'The void is heated and the insulation is at ceiling level, under it. The roof line above is bare.';
		case 'no_underlay':
			return 'Nothing under the covering. Wind-driven rain and snow get in, and insulating at rafter level without dealing with that rots the timbers.';
		case 'pitch_below_minimum':
			return `Laid at ${decimal(issue.pitch_deg ?? 0)}° where this covering needs ${decimal(issue.minimum_pitch_deg ?? 0)}°. It sheds water badly for its whole life with no hole in it.`;
		case 'loaded_trussed_roof':
			return 'A trussed roof carrying boards or a conversion. Trusses are designed for a ceiling and its insulation and nothing else.';
		default:
			return issue.kind;
	}
}
