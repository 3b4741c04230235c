// What an electrician records for one test-results request: the supply, the
// boards and each circuit's readings, all kept as the text typed.

import { isObject } from '$lib/records/read';

export type CertificateKind = 'napit-eic' | 'napit-meiwc';

export const KIND_LABELS: Record<CertificateKind, string> = {
	'napit-eic': 'Electrical Installation Certificate (EIC)',
	'napit-meiwc': 'Minor Works certificate'
};

export interface Supply {
	earthing: string;
	phases: string;
	polarityConfirmed: string;
	ipfKa: string;
	ze: string;
	supplyDeviceBs: string;
	supplyDeviceRatingA: string;
	mainSwitchLocation: string;
}

export interface Conductors {
	earthingConductorCsa: string;
	bondingConductorCsa: string;
	supplyConductorCsa: string;
	earthingContinuityVerified: string;
	waterBonding: string;
	gasBonding: string;
}

export interface Board {
	id: string;
	role: 'new' | 'existing';
	location: string;
	ways: string;
	zdb: string;
	ipfKa: string;
	spdType: string;
	photoIds: string[];
}

export const CIRCUIT_TEXTS = [
	'number',
	'designation',
	'wiringType',
	'referenceMethod',
	'points',
	'liveCsa',
	'cpcCsa',
	'ocpdBs',
	'ocpdType',
	'ocpdRatingA',
	'ocpdKa',
	'rcdBs',
	'rcdType',
	'rcdIdnMa',
	'rcdRatingA',
	'r1r2',
	'ringR1',
	'ringRn',
	'ringR2',
	'testVoltageV',
	'irLiveLive',
	'irLiveEarth',
	'polarity',
	'zs',
	'rcdTimeMs',
	'rcdTime5xMs',
	'equipment'
] as const;

export type Circuit = { id: string; boardId: string } & Record<(typeof CIRCUIT_TEXTS)[number], string>;

export interface TestValues {
	testDate: string;
	originalInstallDate: string;
	notes: string;
	supply: Supply;
	conductors: Conductors;
	boards: Board[];
	circuits: Circuit[];
}

const SUPPLY_TEXTS = ['earthing', 'phases', 'polarityConfirmed', 'ipfKa', 'ze', 'supplyDeviceBs', 'supplyDeviceRatingA', 'mainSwitchLocation'] as const;
const CONDUCTOR_TEXTS = [
	'earthingConductorCsa',
	'bondingConductorCsa',
	'supplyConductorCsa',
	'earthingContinuityVerified',
	'waterBonding',
	'gasBonding'
] as const;
const BOARD_TEXTS = ['location', 'ways', 'zdb', 'ipfKa', 'spdType'] as const;

const text = (o: Record<string, unknown>, key: string) => (Object.hasOwn(o, key) && typeof o[key] === 'string' ? (o[key] as string) : '');

function texts<K extends string>(from: unknown, keys: readonly K[]): Record<K, string> {
	const o = isObject(from) ? from : {};
	return Object.fromEntries(keys.map((k) => [k, text(o, k)])) as Record<K, string>;
}

function readBoard(value: unknown): Board | null {
	if (!isObject(value) || typeof value.id !== 'string') return null;
	const photoIds = Array.isArray(value.photoIds) ? value.photoIds.filter((p): p is string => typeof p === 'string') : [];
	return { id: value.id, role: value.role === 'new' ? 'new' : 'existing', ...texts(value, BOARD_TEXTS), photoIds };
}

function readCircuit(value: unknown): Circuit | null {
	if (!isObject(value) || typeof value.id !== 'string') return null;
	return { id: value.id, boardId: text(value, 'boardId'), ...texts(value, CIRCUIT_TEXTS) };
}

/** The values of a record or draft; missing texts read as empty, malformed boards and circuits are dropped. */
export function readValues(value: unknown): TestValues {
	const o = isObject(value) ? value : {};
	const list = (key: string) => (Array.isArray(o[key]) ? (o[key] as unknown[]) : []);
	return {
		testDate: text(o, 'testDate'),
		originalInstallDate: text(o, 'originalInstallDate'),
		notes: text(o, 'notes'),
		supply: texts(o.supply, SUPPLY_TEXTS),
		conductors: texts(o.conductors, CONDUCTOR_TEXTS),
		boards: list('boards')
			.map(readBoard)
			.filter((b): b is Board => b !== null),
		circuits: list('circuits')
			.map(readCircuit)
			.filter((c): c is Circuit => c !== null)
	};
}

/** Ids for boards and circuits made on this device: a prefix, the time in base 36, a counter for the editor's life. */
export function idMaker(now: () => number) {
	let counter = 0;
	return (prefix: 'b' | 'c' | 'p') => `${prefix}${now().toString(36)}${counter++}`;
}

export function newBoard(id: string, role: Board['role']): Board {
	return { id, role, location: '', ways: '', zdb: '', ipfKa: '', spdType: '', photoIds: [] };
}

export function newCircuit(id: string, boardId: string): Circuit {
	const circuit = { id, boardId, ...Object.fromEntries(CIRCUIT_TEXTS.map((k) => [k, ''])) } as Circuit;
	return { ...circuit, wiringType: 'A', testVoltageV: '500' };
}
