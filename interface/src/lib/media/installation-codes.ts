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
export const mappedCode = (table: CodeTable, name: string | null | undefined): string | null =>
	(name && table.codes[name.toLowerCase()]) || null;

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
