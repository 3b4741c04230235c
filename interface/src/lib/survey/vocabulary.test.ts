import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { InvokeSession } from './testing/solvaro-invoke';
import type { SurveyView } from './types';
import {
	OPENING_KINDS,
	OPENING_STYLES,
	ROOF_COVERINGS,
	WALL_ADJACENCIES,
	buildingPartLabel,
	drawingStoreyLabel,
	fixtureFigureAccepts,
	openingStyleLabel,
	roomTypeLabel,
	storeyLabel,
	stylesOf,
	wallFeatureName
} from './vocabulary';

describe('survey vocabulary', () => {
	it('labels known words, shows unknown words as themselves and nothing as nothing', () => {
		expect(roomTypeLabel('wc')).toBe('WC');
		expect(roomTypeLabel('conservatory')).toBe('conservatory');
		expect(roomTypeLabel(null)).toBeUndefined();
		expect(openingStyleLabel('sash')).toBe('Sash');
		expect(openingStyleLabel('stable')).toBe('stable');
		expect(openingStyleLabel(null)).toBeUndefined();
		expect(wallFeatureName('lining')).toBe('Stud lining');
		expect(wallFeatureName('niche')).toBe('Niche');
		expect(wallFeatureName('alcove')).toBe('Niche');
	});

	it('offers each kind its own styles in table order, and a passage none', () => {
		expect(stylesOf('door').map((s) => s.style)).toEqual(['single', 'double', 'sliding', 'pocket', 'folding', 'french', 'garage']);
		expect(stylesOf('window').map((s) => s.style)).toEqual(['casement', 'fixed', 'sash', 'bay', 'louvre']);
		expect(stylesOf('passage')).toEqual([]);
	});

	it.each([
		[0, 'Ground', 'Ground floor'],
		[-1, 'Cellar', 'Cellar'],
		[-3, 'Cellar 3', 'Cellar 3'],
		[1, 'First', 'First floor'],
		[3, 'Third', 'Third floor'],
		[4, 'Floor 4', 'Floor 4']
	])('names storey %i "%s" in the editor and "%s" in drawings', (storey, editor, drawing) => {
		expect(storeyLabel(storey)).toBe(editor);
		expect(drawingStoreyLabel(storey)).toBe(drawing);
	});

	it('names building parts', () => {
		expect(buildingPartLabel(0)).toBe('Main house');
		expect(buildingPartLabel(2)).toBe('Extension 2');
	});

	it.each([
		['width', 19, false],
		['width', 20, true],
		['depth', 10000, true],
		['depth', 10001, false],
		['height', 10, true],
		['height', 9, false],
		['height', 6001, false],
		['elevation', 0, true],
		['elevation', 6000, true],
		['elevation', 6001, false]
	] as const)('a %s of %i mm is accepted: %s', (figure, mm, accepted) => {
		expect(fixtureFigureAccepts(figure, mm)).toBe(accepted);
	});
});

// The words the page stores mean the same to the survey model.
describe('survey words the model agrees with', { timeout: 60_000 }, () => {
	let session: InvokeSession;
	let surveyId: string;
	const ROOM = 'room-1';
	beforeAll(() => {
		session = new InvokeSession();
		surveyId = session.create();
		session.ok('survey_stamp_room', { surveyId, roomId: ROOM, name: 'Lounge', widthMm: 6000, depthMm: 5000 });
	}, 60_000);
	afterAll(() => session.close());

	const op = (o: Record<string, unknown>) => session.reply('append_survey_op', { surveyId, op: o });

	it.each(OPENING_STYLES.map((s) => [s.style, s.kind]))('keeps the %s style on a %s only', (style, kind) => {
		for (const { kind: other, sillMm, headMm } of OPENING_KINDS) {
			const id = `${style}-${other}`;
			const view = session.ok<SurveyView>('append_survey_op', {
				surveyId,
				op: {
					op: 'add_opening',
					room_id: ROOM,
					wall_idx: 0,
					kind: other,
					offset_mm: 100,
					width_mm: 600,
					sill_mm: sillMm,
					head_mm: headMm,
					style,
					opening_id: id
				}
			});
			const stored = view.model.rooms[0].openings.find((o) => o.id === id);
			expect(stored?.style ?? null, `${style} on a ${other}`).toBe(other === kind ? style : null);
			op({ op: 'delete_opening', room_id: ROOM, opening_id: id });
		}
	});

	it.each(WALL_ADJACENCIES.map((a) => a.value))('shows the far side %s as the heat line faces', (adjacency) => {
		const reply = op({ op: 'set_wall_adjacency', room_id: ROOM, wall_idx: 2, adjacency });
		expect(reply).toHaveProperty('ok');
		const view = (reply as { ok: SurveyView }).ok;
		const lines = (view.heat.rooms as { room_id: string; lines: { target: unknown; faces: string | null }[] }[]).find((r) => r.room_id === ROOM)!.lines;
		expect(lines.map((line) => line.faces)).toContain(adjacency);
	});

	it.each(ROOF_COVERINGS.map((c) => c.value))('finds a %s roof at 0° below its pitch', (covering) => {
		const roof = {
			structure: null,
			covering,
			underlay: null,
			shape: null,
			pitch_deg: 0,
			void: null,
			access: null,
			insulation_at: null,
			insulation_mm: null,
			note: null
		};
		const reply = op({ op: 'set_roof', part: 0, roof });
		expect(reply).toHaveProperty('ok');
		const issues = (reply as { ok: SurveyView }).ok.findings.roof_issues as { kind: string; covering: string }[];
		expect(issues).toContainEqual(expect.objectContaining({ kind: 'pitch_below_minimum', covering }));
	});
});
