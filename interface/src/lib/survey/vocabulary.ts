// The surveyor's fixed choices: the stored value is always a word of the
// survey model (the first column), the label and hint are the page's own.
// An unknown word shows as itself.

export interface Choice {
	value: string;
	label: string;
	hint?: string;
}

const choices = (rows: [string, string, string?][]): Choice[] =>
	rows.map(([value, label, hint]) => (hint === undefined ? { value, label } : { value, label, hint }));

/** The label of `value` in `table`, the word itself when unknown, nothing for no value. */
export function labelOf(table: readonly Choice[], value: string | null | undefined): string | undefined {
	if (value === null || value === undefined) return undefined;
	return table.find((choice) => choice.value === value)?.label ?? value;
}

export interface EmitterKind {
	kind: string;
	label: string;
	short: string;
	title: string;
	detail: string;
}

export const EMITTER_KINDS: EmitterKind[] = [
	['panel_single', 'Single panel (Type 10)', 'T10', 'Single panel', 'Type 10 · 1 panel'],
	['panel_k1', 'K1 — single panel + fins (Type 11)', 'K1', 'K1 · panel + fins', 'Type 11 · 1 + 1'],
	['panel_p_plus', 'P+ — double panel + fins (Type 21)', 'P+', 'P+ · double + fins', 'Type 21 · 2 + 1'],
	['panel_k2', 'K2 — double panel + double fins (Type 22)', 'K2', 'K2 · double + 2 fins', 'Type 22 · 2 + 2'],
	['panel_k3', 'K3 — triple panel (Type 33)', 'K3', 'K3 · triple panel', 'Type 33 · 3 + 3'],
	['towel_rail', 'Towel rail', 'Towel rail', 'Towel rail', 'ladder, bathrooms'],
	['underfloor', 'Underfloor circuit', 'UFH', 'Underfloor', 'circuit, whole room'],
	['other', 'Other emitter', 'Emitter', 'Other emitter', 'describe it']
].map(([kind, label, short, title, detail]) => ({ kind, label, short, title, detail }));

export const DEFAULT_EMITTER_KIND = 'panel_k2';

export type OpeningKind = 'door' | 'window' | 'passage';

export interface OpeningStyle {
	style: string;
	label: string;
	kind: OpeningKind;
	defaultWidthMm: number;
	widthsMm: number[];
}

export const OPENING_STYLES: OpeningStyle[] = (
	[
		['single', 'Single', 'door', 838, [686, 762, 838, 926]],
		['double', 'Double', 'door', 1500, [1200, 1400, 1500, 1800]],
		['sliding', 'Sliding', 'door', 1800, [1200, 1800, 2400]],
		['pocket', 'Pocket', 'door', 838, [762, 838, 926]],
		['folding', 'Folding', 'door', 1800, [1500, 1800, 2400]],
		['french', 'French', 'door', 1500, [1200, 1500, 1800]],
		['garage', 'Garage', 'door', 2400, [2200, 2400, 4800]],
		['casement', 'Casement', 'window', 1200, [600, 900, 1200, 1800]],
		['fixed', 'Fixed', 'window', 1200, [600, 900, 1200, 1800]],
		['sash', 'Sash', 'window', 900, [600, 900, 1200]],
		['bay', 'Bay', 'window', 1800, [1500, 1800, 2400]],
		['louvre', 'Louvre', 'window', 600, [450, 600, 900]]
	] as [string, string, OpeningKind, number, number[]][]
).map(([style, label, kind, defaultWidthMm, widthsMm]) => ({ style, label, kind, defaultWidthMm, widthsMm }));

/** The label an opening without a style shows. */
export const PLAIN_OPENING = 'Plain';

export function openingStyleLabel(style: string | null | undefined): string | undefined {
	if (style === null || style === undefined) return undefined;
	return OPENING_STYLES.find((row) => row.style === style)?.label ?? style;
}

export function stylesOf(kind: string): OpeningStyle[] {
	return OPENING_STYLES.filter((row) => row.kind === kind);
}

export interface OpeningKindRow {
	kind: OpeningKind;
	label: string;
	sillMm: number;
	headMm: number;
}

export const OPENING_KINDS: OpeningKindRow[] = [
	{ kind: 'door', label: 'Door', sillMm: 0, headMm: 1980 },
	{ kind: 'window', label: 'Window', sillMm: 900, headMm: 2100 },
	{ kind: 'passage', label: 'Passage', sillMm: 0, headMm: 2100 }
];

export const ROOM_TYPES = choices([
	['living', 'Living'],
	['kitchen', 'Kitchen'],
	['bedroom', 'Bedroom'],
	['bathroom', 'Bathroom'],
	['hall', 'Hall'],
	['wc', 'WC'],
	['study', 'Study'],
	['utility', 'Utility'],
	['other', 'Other']
]);

export const roomTypeLabel = (type: string | null | undefined) => labelOf(ROOM_TYPES, type);

export const WALL_THICKNESS_PRESETS_MM = [75, 100, 140, 180, 215, 300, 450];

export const FLOOR_TYPES = choices([
	['suspended_timber', 'Suspended timber', 'Joists over a ventilated void'],
	['solid', 'Solid', 'Slab on the ground'],
	['suspended_above_unheated', 'Over unheated', 'Cellar, garage or open air below'],
	['above_another_dwelling', 'Over a flat', 'Another dwelling below'],
	['exposed', 'Exposed', 'Open air below']
]);

export interface Material {
	material: string;
	label: string;
	typicalMm: number;
}

const materials = (rows: [string, string, number][]): Material[] => rows.map(([material, label, typicalMm]) => ({ material, label, typicalMm }));

export const WALL_MATERIALS = materials([
	['plaster', 'Plaster', 13],
	['plasterboard', 'Plasterboard', 12],
	['block', 'Block', 100],
	['aircrete', 'Aircrete', 100],
	['cavity', 'Cavity', 50],
	['brick', 'Brick', 102],
	['stone', 'Stone', 300],
	['rubble_stone', 'Rubble stone', 600],
	['concrete', 'Concrete', 200],
	['no_fines_concrete', 'No-fines concrete', 200],
	['timber_frame', 'Timber frame', 140],
	['insulation', 'Insulation', 100],
	['render', 'Render', 20],
	['cladding', 'Cladding', 25]
]);

export const CEILING_MATERIALS = materials([
	['plasterboard', 'Plasterboard', 12],
	['plaster', 'Plaster', 15],
	['insulation', 'Insulation', 100],
	['timber_joist', 'Timber joists', 150],
	['beam_and_block', 'Beam and block', 250],
	['concrete', 'Concrete', 200],
	['deck_board', 'Deck board', 18],
	['screed', 'Screed', 60],
	['membrane', 'Membrane', 2],
	['tile', 'Tile', 15],
	['slate', 'Slate', 8],
	['asphalt', 'Asphalt', 20]
]);

export const ROOF_STRUCTURES = choices([
	['timber_rafter', 'Cut rafters', 'Purlins, ridge board, open space you can stand in'],
	['timber_truss', 'Trussed rafters', 'W webs, thin timbers, gang-nail plates — never cut'],
	['timber_joist_flat', 'Flat, timber joists', 'Deck on joists'],
	['beam_and_block', 'Beam and block', 'Viguetas y bovedillas — concrete ribs, ceramic infill'],
	['concrete_slab', 'Concrete slab', 'Cast in situ'],
	['tabiques_palomeros', 'Tabiques palomeros', 'Pierced brick walls carrying a tiled deck over a flat one'],
	['steel_frame', 'Steel frame']
]);

export interface Covering extends Choice {
	flat: boolean;
}

export const ROOF_COVERINGS: Covering[] = (
	[
		['clay_plain_tile', 'Plain clay tile', 'Rosemary and the like — small, flat, double-lapped. Wants 35°', false],
		['concrete_interlocking_tile', 'Interlocking concrete tile', 'Large, ribbed, single-lapped. 17.5°', false],
		['clay_pantile', 'Clay pantile', 'S-profile. 30°', false],
		['spanish_curved_tile', 'Teja árabe', 'Canal and cobija — curved, half-round. 26°', false],
		['slate', 'Slate', '25°', false],
		['fibre_cement_sheet', 'Fibre cement sheet', 'Outbuildings and garages. 10°', false],
		['metal_sheet', 'Metal sheet', 'Profiled or standing seam. 5°', false],
		['thatch', 'Thatch', '45°, and nothing gets fixed to it', false],
		['bitumen_felt', 'Bitumen felt', 'Torch-on or pour-and-roll', true],
		['mastic_asphalt', 'Mastic asphalt', 'Poured, traditional', true],
		['epdm', 'EPDM', 'One rubber sheet, no laps. Takes no penetration', true],
		['single_ply', 'Single ply', 'TPO or PVC, welded seams', true],
		['grp', 'GRP', 'Glass fibre, laid wet', true],
		['liquid_applied', 'Screed and coating', 'Spanish azotea — a maintenance coat, not a membrane', true]
	] as [string, string, string, boolean][]
).map(([value, label, hint, flat]) => ({ value, label, hint, flat }));

export const UNDERLAYS = choices([
	['none', 'Nothing', 'Daylight through the laps — and that is the design'],
	['bituminous_felt', 'Bituminous felt', '1F sarking felt. Perishes at the eaves'],
	['breather_membrane', 'Breather membrane', 'Modern, vapour permeable'],
	['sarking_board', 'Sarking boards', 'Fully boarded under the covering'],
	['torching', 'Torching', 'Lime mortar buttered under the slates'],
	['rigid_board', 'Rigid board', 'Warm deck insulation over the deck']
]);

export const ROOF_SHAPES = choices([
	['gabled', 'Gabled', 'Two slopes, a wall at each end'],
	['hipped', 'Hipped', 'Slopes on all four sides'],
	['half_hipped', 'Half hipped', 'A gable with its top cut back'],
	['mansard', 'Mansard', 'Steep lower slope — always a storey, never a roof room'],
	['mono_pitch', 'Mono pitch', 'One slope — a lean-to or outrigger'],
	['flat', 'Flat']
]);

export const ROOF_VOIDS = choices([
	['unboarded', 'Loft, joists open', 'Insulation between or over the joists'],
	['boarded', 'Loft, boarded', 'Storage — the quilt under the boards is squashed'],
	['habitable', 'Converted', 'Heated room in the roof'],
	['unheated_room', 'Roomed but unheated', 'Boarded out, not part of the heated volume'],
	['none', 'No void', 'Vaulted, warm deck or flat — the ceiling IS the roof']
]);

export const ROOF_ACCESS = choices([
	['hatch', 'Hatch'],
	['loft_ladder', 'Loft ladder'],
	['stair', 'Stair', 'A conversion, or a proper attic stair'],
	['external_only', 'From outside', 'A roof hatch — common on a Spanish azotea'],
	['none', 'No way in', 'Nothing above the ceiling can be stated']
]);

export const INSULATION_POSITIONS = choices([
	['ceiling', 'At ceiling level', 'Cold loft above it'],
	['rafter', 'At rafter level', 'Warm roof — the void is inside'],
	['both', 'Both'],
	['none', 'None', 'Looked, and there is none']
]);

export interface CeilingOpeningKind extends Choice {
	widthMm: number;
	heightMm: number;
}

export const CEILING_OPENINGS: CeilingOpeningKind[] = [
	{ value: 'rooflight', label: 'Rooflight', hint: 'In the plane of the slope — a Velux', widthMm: 780, heightMm: 980 },
	{
		value: 'dormer',
		label: 'Dormer',
		hint: 'Stands out of the slope; its cheeks are not counted',
		widthMm: 1200,
		heightMm: 1100
	},
	{ value: 'hatch', label: 'Loft hatch', hint: 'Not glazed, still a hole in the insulation', widthMm: 560, heightMm: 760 }
];

export const CEILING_SHAPES = choices([
	['flat', 'Flat'],
	['sloping', 'Sloping', 'Follows the rafters the whole way'],
	['part_sloping', 'Flat with slopes', 'Knee walls each side — a converted loft']
]);

export const CEILING_ADJACENCIES = choices([
	['heated', 'Heated room', 'No loss'],
	['unheated', 'Unheated space', 'Loft or void — reduced loss'],
	['external', 'Outside', 'The ceiling is the roof — full loss'],
	['party', 'Another dwelling', 'Assumed heated — no loss']
]);

export const WALL_ADJACENCIES = choices([
	['external', 'Outside', 'Full heat loss'],
	['party', 'Neighbour', 'Assumed heated — no loss'],
	['heated', 'Heated room', 'No loss'],
	['unheated', 'Unheated space', 'Garage, porch, loft — reduced loss']
]);

/** The name of a wall feature in lists; every kind not named is a niche. */
export function wallFeatureName(kind: string): string {
	return { chimney_breast: 'Chimney breast', lining: 'Stud lining', cupboard: 'Cupboard' }[kind] ?? 'Niche';
}

export const AGE_BAND_YEARS: Record<string, string> = {
	A: 'before 1900',
	B: '1900–1929',
	C: '1930–1949',
	D: '1950–1966',
	E: '1967–1975',
	F: '1976–1982',
	G: '1983–1990',
	H: '1991–1995',
	I: '1996–2002',
	J: '2003–2006',
	K: '2007–2011',
	L: '2012–2022',
	M: '2023 on'
};

const EDITOR_STOREYS: Record<number, string> = { 0: 'Ground', 1: 'First', 2: 'Second', 3: 'Third' };
const DRAWING_STOREYS: Record<number, string> = { 0: 'Ground floor', 1: 'First floor', 2: 'Second floor', 3: 'Third floor' };

function storeyName(storey: number, names: Record<number, string>): string {
	if (storey === -1) return 'Cellar';
	if (storey < -1) return `Cellar ${Math.abs(storey)}`;
	return names[storey] ?? `Floor ${storey}`;
}

/** The storey's name in the editor. */
export const storeyLabel = (storey: number) => storeyName(storey, EDITOR_STOREYS);
/** The storey's name in drawings and findings of the exported plan. */
export const drawingStoreyLabel = (storey: number) => storeyName(storey, DRAWING_STOREYS);

export const buildingPartLabel = (part: number) => (part === 0 ? 'Main house' : `Extension ${part}`);

export type Tool = 'measure' | 'openings' | 'fittings' | 'furniture' | 'room' | 'heat';

export const TOOLS: { tool: Tool; label: string }[] = [
	{ tool: 'measure', label: 'Measure' },
	{ tool: 'openings', label: 'Openings' },
	{ tool: 'fittings', label: 'Fittings' },
	{ tool: 'furniture', label: 'Furniture' },
	{ tool: 'room', label: 'Room' },
	{ tool: 'heat', label: 'Heat' }
];

export type FixtureFigure = 'width' | 'depth' | 'height' | 'elevation';

/** The figures of a unit, each with its label and the whole-mm range it accepts (inclusive). */
export const FIXTURE_FIGURES: Record<FixtureFigure, { label: string; minMm: number; maxMm: number }> = {
	width: { label: 'Width', minMm: 20, maxMm: 10000 },
	depth: { label: 'Depth', minMm: 20, maxMm: 10000 },
	height: { label: 'Height', minMm: 10, maxMm: 6000 },
	elevation: { label: 'Off the floor', minMm: 0, maxMm: 6000 }
};

export function fixtureFigureAccepts(figure: FixtureFigure, mm: number): boolean {
	const { minMm, maxMm } = FIXTURE_FIGURES[figure];
	return Number.isFinite(mm) && mm >= minMm && mm <= maxMm;
}
