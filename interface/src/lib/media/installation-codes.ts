// Installation types and phases as photo names code them. Three namings
// each keep their own table: the cloud file name of a photo, the title a job
// screen gives the library photos it files, and the camera's file name.

export interface CodeTable {
	/** Lower-case names to codes. */
	codes: Readonly<Record<string, string>>;
	/** The code of a name the table does not know. */
	fallback: string;
}

/** The code of `name` in `table`, or null when the table has none for it. */
export const mappedCode = (table: CodeTable, name: string | null | undefined): string | null => (name && table.codes[name.toLowerCase()]) || null;

export const codeOf = (table: CodeTable, name: string | null | undefined): string => mappedCode(table, name) ?? table.fallback;

/** Cloud file names of photos. */
export const CLOUD_NAME_TYPES: CodeTable = {
	codes: {
		solar: 'SOLAR',
		solar_pv: 'SOLAR',
		ashp: 'ASHP',
		air_source_heat_pump: 'ASHP',
		heat_pump: 'ASHP',
		hhp: 'HHP',
		hybrid_heat_pump: 'HHP',
		gshp: 'GSHP',
		esh: 'ESH',
		dmev: 'DMEV',
		ventilation: 'VENT',
		vent: 'VENT',
		loft: 'LOFT',
		loft_insulation: 'LOFT',
		ev_charger: 'EVC',
		ev: 'EVC'
	},
	fallback: 'PHOTO'
};

export const CLOUD_NAME_PHASES: CodeTable = {
	codes: { pre_install: 'PIC_P', mid_install: 'PIC_M', post_install: 'PIC_A' },
	fallback: 'PIC_X'
};

/** Titles of library photos a job screen files to one of its phases. */
export const JOB_PHOTO_TITLE_TYPES: CodeTable = {
	codes: {
		solar: 'SOLAR',
		ashp: 'ASHP',
		air_source_heat_pump: 'ASHP',
		hhp: 'HHP',
		hybrid_heat_pump: 'HHP',
		esh: 'ESH',
		electric_storage_heaters: 'ESH',
		dmev: 'DMEV',
		vent: 'VENT',
		ventilation: 'VENT',
		loft: 'LOFT',
		loft_insulation: 'LOFT'
	},
	fallback: 'PHOTO'
};

export const JOB_PHOTO_TITLE_PHASES: CodeTable = {
	codes: {
		pre: 'PIC_P',
		pre_install: 'PIC_P',
		'pre-install': 'PIC_P',
		mid: 'PIC_M',
		mid_install: 'PIC_M',
		'mid-install': 'PIC_M',
		post: 'PIC_A',
		post_install: 'PIC_A',
		'post-install': 'PIC_A'
	},
	fallback: 'PIC_X'
};

/** The camera's file names: the type is the installation type itself, upper-cased. */
export const cameraTypeCode = (installationType: string | null | undefined) => installationType?.toUpperCase() || 'PHOTO';

export const CAMERA_PHASES: CodeTable = {
	codes: { pre_install: 'PIC_P', mid_install: 'PIC_M' },
	fallback: 'PIC_A'
};

/** The viewer's phase choices, "No phase" first. */
export const PHASE_CHOICES: readonly { value: string; label: string }[] = [
	{ value: '', label: 'No phase' },
	{ value: 'pre_install', label: 'Pre-Install' },
	{ value: 'mid_install', label: 'Mid-Install' },
	{ value: 'post_install', label: 'Post-Install' }
];

/** The kinds of installation a sale can be made of, in the order they are offered. */
export const INSTALLATION_TYPES = [
	{ key: 'solar', label: 'Solar PV', code: 'SOLAR', description: 'Solar photovoltaic panel installations' },
	{ key: 'heat_pump', label: 'Air Source Heat Pump', code: 'ASHP', description: 'Air source heat pump installations' },
	{ key: 'hybrid_heat_pump', label: 'Hybrid Heat Pump', code: 'HHP', description: 'Hybrid heat pump installations' },
	{ key: 'electric_storage_heater', label: 'Electric Storage Heater', code: 'ESH', description: 'Electric storage heater installations' },
	{ key: 'dmev', label: 'Demand Extract Ventilation', code: 'DMEV', description: 'Demand-controlled mechanical extract ventilation' },
	{ key: 'ventilation', label: 'MVHR Ventilation', code: 'VENT', description: 'Mechanical ventilation with heat recovery' },
	{ key: 'loft_insulation', label: 'Loft/Roof Insulation', code: 'LOFT', description: 'Loft and roof insulation installations' },
	{ key: 'ev_charger', label: 'EV Charger', code: 'EV', description: 'Electric vehicle charging point installations' },
	{ key: 'air_conditioning', label: 'Air Conditioning', code: 'AC', description: 'Split system and multi-split AC installations' }
] as const;

export const INSTALLATION_TYPE_KEYS: readonly string[] = INSTALLATION_TYPES.map((t) => t.key);

export interface PreInstallTask {
	title: string;
	priority: 'high' | 'medium';
	daysBefore: number;
}

const EVERY_INSTALL: readonly PreInstallTask[] = [
	{ title: 'Book Labour', priority: 'high', daysBefore: 7 },
	{ title: 'Book Materials', priority: 'medium', daysBefore: 5 },
	{ title: 'Scaffold', priority: 'medium', daysBefore: 3 }
];
const HEAT_LOSS: PreInstallTask = { title: 'Confirm heat loss calculation', priority: 'high', daysBefore: 10 };
const EXTRA_TASKS: Readonly<Record<string, readonly PreInstallTask[]>> = {
	solar: [{ title: 'DNO / G99 notification', priority: 'high', daysBefore: 14 }],
	heat_pump: [HEAT_LOSS],
	hybrid_heat_pump: [HEAT_LOSS]
};

const findType = (key: string) => INSTALLATION_TYPES.find((t) => t.key === key);

/** The table's label; a key the table does not know reads as itself. */
export const installationTypeName = (key: string): string => findType(key)?.label ?? key;

/** What has to be done before an install of this type; an unknown type has none. */
export const preInstallTasks = (key: string): readonly PreInstallTask[] => (findType(key) ? [...EVERY_INSTALL, ...(EXTRA_TASKS[key] ?? [])] : []);

/** Whether the network operator must be told before the install: a task names DNO, G99 or G98. */
export const needsNetworkOperator = (key: string): boolean => preInstallTasks(key).some((task) => /dno|g99|g98/i.test(task.title));
