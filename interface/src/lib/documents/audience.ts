// Who a compliance document is for. Trade names fold into work streams; a
// document reaches a person through a stream of its required trades, through
// a capability one of his trades needs, or because it is for everyone.

export interface WorkStream {
	slug: string;
	label: string;
	capabilities: readonly string[];
	aliases: readonly string[];
}

const stream = (slug: string, label: string, capabilities: string[], aliases: string[]): WorkStream => ({
	slug,
	label,
	capabilities,
	aliases
});

/** The streams in force when a company keeps none of its own. */
export const BUILT_IN_STREAMS: readonly WorkStream[] = [
	stream('solar', 'Solar PV', ['electrical_safety', 'working_at_height', 'mcs'], ['solar_installer', 'solar-installer', 'solar_pv']),
	stream('heat_pump', 'Air Source Heat Pump', ['electrical_safety', 'gas', 'water', 'mcs'], [
		'heat_pump_installer',
		'heat-pump-installer',
		'ashp',
		'heating_engineer',
		'gas_engineer'
	]),
	stream('hybrid_heat_pump', 'Hybrid Heat Pump', ['electrical_safety', 'gas', 'water', 'mcs'], ['hybrid_heat_pump_installer', 'hhp']),
	stream('electric_storage_heater', 'Electric Storage Heater', ['electrical_safety'], ['storage_heater_installer', 'esh']),
	stream('dmev', 'Demand Extract Ventilation', ['electrical_safety'], ['dmev_installer']),
	stream('ventilation', 'MVHR Ventilation', ['electrical_safety', 'working_at_height'], ['ventilation_engineer', 'mvhr', 'mvhr_installer']),
	stream('loft_insulation', 'Loft/Roof Insulation', ['working_at_height', 'asbestos_awareness'], [
		'insulation_installer',
		'loft_installer',
		'cavity_wall_installer'
	]),
	stream('ev_charger', 'EV Charger', ['electrical_safety'], ['ev_charger_installer', 'ev-charger-installer', 'ev']),
	stream('air_conditioning', 'Air Conditioning', ['electrical_safety', 'fgas'], ['air_conditioning_installer', 'ac_installer']),
	stream('building_services', 'Building Services', [], ['general_builder', 'general_labourer', 'builder', 'labourer', 'other'])
];

/** Trades that fold into building services, each with the capabilities it brings. */
const BUILDING_TRADES: Record<string, readonly string[]> = {
	electrician: ['electrical_safety'],
	plumber: ['water', 'gas'],
	roofer: ['working_at_height'],
	scaffolder: ['working_at_height'],
	groundworker: ['confined_space'],
	carpenter: [],
	bricklayer: [],
	plasterer: [],
	decorator: [],
	tiler: [],
	bathroom_fitter: ['water'],
	kitchen_fitter: ['water', 'electrical_safety']
};

const fold = (trade: string) => trade.trim().toLowerCase().replace(/[\s-]+/g, '_');

export function streamOf(trade: string, streams: readonly WorkStream[] = BUILT_IN_STREAMS): WorkStream | null {
	const name = fold(trade);
	if (!name) return null;
	return (
		streams.find((s) => s.slug === name) ??
		streams.find((s) => s.aliases.includes(name)) ??
		(name in BUILDING_TRADES ? (streams.find((s) => s.slug === 'building_services') ?? null) : null)
	);
}

export function streamsOf(trades: readonly string[], streams: readonly WorkStream[] = BUILT_IN_STREAMS): Set<string> {
	const found = new Set<string>();
	for (const trade of trades) {
		const folded = streamOf(trade, streams);
		if (folded) found.add(folded.slug);
	}
	return found;
}

export function capabilitiesOf(trades: readonly string[], streams: readonly WorkStream[] = BUILT_IN_STREAMS): Set<string> {
	const found = new Set<string>();
	for (const trade of trades) {
		for (const capability of BUILDING_TRADES[fold(trade)] ?? []) found.add(capability);
		for (const capability of streamOf(trade, streams)?.capabilities ?? []) found.add(capability);
	}
	return found;
}

const texts = (value: unknown): string[] => (Array.isArray(value) ? value.filter((v): v is string => typeof v === 'string') : []);

export function isForEveryone(document: Record<string, unknown>): boolean {
	return document.tradeCategory === undefined || document.tradeCategory === null || document.tradeCategory === 'general';
}

export function reaches(
	document: Record<string, unknown>,
	trades: readonly string[],
	options: { streams?: readonly WorkStream[]; capabilities?: ReadonlySet<string> } = {}
): boolean {
	if (isForEveryone(document)) return true;
	const streams = options.streams ?? BUILT_IN_STREAMS;
	const mine = streamsOf(trades, streams);
	if ([...streamsOf(texts(document.requiredTrades), streams)].some((slug) => mine.has(slug))) return true;
	const capabilities = options.capabilities ?? capabilitiesOf(trades, streams);
	return texts(document.requiredCapabilities).some((capability) => capabilities.has(capability));
}

/** Whether a person with these trades is asked to read the document. */
export function documentReaches(document: Record<string, unknown>, trades: readonly string[]): boolean {
	return document.isActive !== false && reaches(document, trades);
}
