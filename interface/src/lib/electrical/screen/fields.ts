// The editor's inputs, as tables: label, unit, where the value lives, and the choices of a list.

import type { Circuit, Conductors, Supply } from '../values';

type Choices = [string, string][];
const list = (values: string[], empty = ''): Choices => [['', empty], ...values.map((v): [string, string] => [v, v])];

export interface InputDef<K extends string> {
	key: K;
	label: string;
	unit?: string;
	options?: Choices;
}

export const SUPPLY_INPUTS: InputDef<keyof Supply>[] = [
	{ key: 'earthing', label: 'Earthing arrangement', options: list(['TN-S', 'TN-C-S', 'TT'], '—') },
	{ key: 'phases', label: 'Phases' },
	{ key: 'ze', label: 'Ze', unit: 'Ω' },
	{ key: 'ipfKa', label: 'Ipf', unit: 'kA' },
	{ key: 'supplyDeviceBs', label: 'Supply device (as written on it)' },
	{ key: 'supplyDeviceRatingA', label: 'Cut-out fuse rating (A): marked 60/80? choose 60', options: list(['60', '80', '100']) },
	{ key: 'mainSwitchLocation', label: 'Main switch location' }
];

export const CONDUCTOR_INPUTS: InputDef<keyof Conductors>[] = [
	{ key: 'earthingConductorCsa', label: 'Earthing conductor', unit: 'mm²' },
	{ key: 'bondingConductorCsa', label: 'Bonding conductor', unit: 'mm²' },
	{ key: 'supplyConductorCsa', label: 'Supply tails', unit: 'mm²' }
];

export const THREE_WAY: { part: 'supply' | 'conductors'; key: string; label: string }[] = [
	{ part: 'supply', key: 'polarityConfirmed', label: 'Supply polarity confirmed' },
	{ part: 'conductors', key: 'earthingContinuityVerified', label: 'Earthing conductor continuity' },
	{ part: 'conductors', key: 'waterBonding', label: 'Water bonding' },
	{ part: 'conductors', key: 'gasBonding', label: 'Gas bonding' }
];

export const SPD_CHOICES = list(['T1', 'T2', 'T3', 'T1+T2', 'none']);

export const CIRCUIT_INPUTS: InputDef<Exclude<keyof Circuit, 'id' | 'boardId' | 'polarity'>>[] = [
	{ key: 'number', label: 'Way' },
	{ key: 'designation', label: 'Description' },
	{ key: 'ocpdBs', label: 'Device BS EN', options: list(['60898', '61009', '88-2', '88-3', '3036', '1361']) },
	{ key: 'ocpdType', label: 'Type', options: list(['B', 'C', 'D']) },
	{ key: 'ocpdRatingA', label: 'Rating', unit: 'A' },
	{ key: 'liveCsa', label: 'Live', unit: 'mm²' },
	{ key: 'cpcCsa', label: 'CPC', unit: 'mm²' },
	{ key: 'wiringType', label: 'Wiring type' },
	{ key: 'r1r2', label: 'R1 + R2', unit: 'Ω' },
	{ key: 'zs', label: 'Zs measured', unit: 'Ω' },
	{ key: 'irLiveEarth', label: 'IR live–earth', unit: 'MΩ' },
	{ key: 'irLiveLive', label: 'IR live–live', unit: 'MΩ' },
	{ key: 'testVoltageV', label: 'Test voltage', unit: 'V' },
	{ key: 'rcdBs', label: 'RCD BS EN', options: list(['61008', '61009', '62423']) },
	{ key: 'rcdType', label: 'RCD type', options: list(['AC', 'A', 'F', 'B', 'S']) },
	{ key: 'rcdIdnMa', label: 'IΔn', unit: 'mA' },
	{ key: 'rcdRatingA', label: 'RCD rating (A)', options: list(['25', '32', '40', '63', '80', '100']) },
	{ key: 'rcdTimeMs', label: 'RCD time at IΔn', unit: 'ms' },
	{ key: 'equipment', label: 'What it serves' }
];
