// Installation types and phases as the photo naming scheme codes them. The
// keys are the lower-case names the page is given.

export const CLOUD_NAME_TYPE_CODES: Readonly<Record<string, string>> = {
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
};

/** The type code of a photo whose installation type has none. */
export const FALLBACK_TYPE_CODE = 'PHOTO';

export const CLOUD_NAME_PHASE_CODES: Readonly<Record<string, string>> = {
	pre_install: 'PIC_P',
	mid_install: 'PIC_M',
	post_install: 'PIC_A'
};

/** The phase code of a photo whose phase has none. */
export const FALLBACK_PHASE_CODE = 'PIC_X';
