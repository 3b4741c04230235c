// Who a compliance document is for. Trade names fold into work streams; a
// document reaches a person through a stream of its required trades, through
// a capability one of his trades needs, or because it is for everyone.

import { text, texts } from '$lib/records/read';

export interface WorkStream {
	slug: string;
	label: string;
	capabilities: readonly string[];
	aliases: readonly string[];
	description?: string;
}

/** The capabilities a trade may require, by slug, with their labels. */
export const CAPABILITIES: readonly { slug: string; label: string }[] = [
	{ slug: 'electrical_safety', label: 'Electrical Safety' },
	{ slug: 'gas', label: 'Gas' },
	{ slug: 'water', label: 'Water & Wet Systems' },
	{ slug: 'working_at_height', label: 'Working at Height' },
	{ slug: 'mcs', label: 'MCS / Microgeneration' },
	{ slug: 'fgas', label: 'F-Gas & Refrigerant' },
	{ slug: 'asbestos_awareness', label: 'Asbestos Awareness' },
	{ slug: 'confined_space', label: 'Confined Space' }
];
const CAPABILITY_LABELS = new Map(CAPABILITIES.map((c) => [c.slug, c.label]));

const DESCRIPTIONS: Record<string, string> = {
	solar: 'Solar photovoltaic panel installations',
	heat_pump: 'Air source heat pump installations',
	hybrid_heat_pump: 'Hybrid heat pump installations',
	electric_storage_heater: 'Electric storage heater installations',
	dmev: 'Demand-controlled mechanical extract ventilation',
	ventilation: 'Mechanical ventilation with heat recovery',
	loft_insulation: 'Loft, roof and cavity wall insulation',
	ev_charger: 'Electric vehicle charging point installations',
	air_conditioning: 'Split system and multi-split AC installations',
	building_services: 'Labour and trades not tied to one installation stream'
};

const stream = (slug: string, label: string, capabilities: string[], aliases: string[]): WorkStream => ({
	slug,
	label,
	capabilities,
	aliases,
	description: DESCRIPTIONS[slug]
});

/** The streams in force when a company keeps none of its own. */
export const BUILT_IN_STREAMS: readonly WorkStream[] = [
	stream('solar', 'Solar PV', ['electrical_safety', 'working_at_height', 'mcs'], ['solar_installer', 'solar-installer', 'solar_pv']),
	stream(
		'heat_pump',
		'Air Source Heat Pump',
		['electrical_safety', 'gas', 'water', 'mcs'],
		['heat_pump_installer', 'heat-pump-installer', 'ashp', 'heating_engineer', 'gas_engineer']
	),
	stream('hybrid_heat_pump', 'Hybrid Heat Pump', ['electrical_safety', 'gas', 'water', 'mcs'], ['hybrid_heat_pump_installer', 'hhp']),
	stream('electric_storage_heater', 'Electric Storage Heater', ['electrical_safety'], ['storage_heater_installer', 'esh']),
	stream('dmev', 'Demand Extract Ventilation', ['electrical_safety'], ['dmev_installer']),
	stream('ventilation', 'MVHR Ventilation', ['electrical_safety', 'working_at_height'], ['ventilation_engineer', 'mvhr', 'mvhr_installer']),
	stream(
		'loft_insulation',
		'Loft/Roof Insulation',
		['working_at_height', 'asbestos_awareness'],
		['insulation_installer', 'loft_installer', 'cavity_wall_installer']
	),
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

const fold = (trade: string) =>
	trade
		.trim()
		.toLowerCase()
		.replace(/[\s-]+/g, '_');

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

/** An older trade record: a trade profile from before work streams. */
export interface OlderTradeRecord {
	id: string;
	name: string;
	slug: string;
}

/**
 * The streams in force from the company's trade profiles: its own stream
 * records when it keeps any (the active ones, by sort order), else the
 * built-in streams; every other profile is an older trade record.
 */
export function streamsFromProfiles(profiles: readonly { id: string; data: Record<string, unknown> }[]): {
	streams: WorkStream[];
	older: OlderTradeRecord[];
	own: boolean;
} {
	const records: (WorkStream & { active: boolean; order: number })[] = [];
	const older: OlderTradeRecord[] = [];
	for (const { id, data } of profiles) {
		if (/^[a-z0-9_]+$/.test(id)) {
			records.push({
				slug: id,
				label: text(data.label) || text(data.name) || id,
				description: text(data.description),
				capabilities: texts(data.capabilities),
				aliases: texts(data.aliases),
				active: data.isActive !== false,
				order: typeof data.sortOrder === 'number' && Number.isFinite(data.sortOrder) ? data.sortOrder : 0
			});
		} else {
			const metadata = data.metadata && typeof data.metadata === 'object' ? (data.metadata as Record<string, unknown>) : {};
			older.push({ id, name: text(data.name) || text(data.label) || id, slug: text(metadata.slug) || text(data.slug) });
		}
	}
	if (records.length === 0) return { streams: [...BUILT_IN_STREAMS], older, own: false };
	const streams = records
		.filter((r) => r.active)
		.sort((a, b) => a.order - b.order)
		.map(({ active: _active, order: _order, ...s }) => s);
	return { streams, older, own: true };
}

/** Each older record with the stream its slug (else its name) folds into. */
export function olderRecordStreams(records: readonly OlderTradeRecord[], streams: readonly WorkStream[]) {
	return records.map((record) => {
		const folded = streamOf(record.slug || record.name, streams);
		return { record, stream: folded?.slug ?? null, label: folded?.label ?? null };
	});
}

/** A subcontractor record's trades: the texts of `trades`, else the single `trade` or `tradeType`. */
export function tradeListOfRecord(record: Record<string, unknown>): string[] {
	const listed = texts(record.trades);
	if (listed.length > 0) return listed;
	const single = text(record.trade) || text(record.tradeType);
	return single ? [single] : [];
}

export function isApprovedRecord(record: Record<string, unknown>): boolean {
	return record.approvalStatus === 'approved' || record.isApproved === true;
}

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

export function hasAudience(document: Record<string, unknown>): boolean {
	return isForEveryone(document) || texts(document.requiredTrades).length > 0 || texts(document.requiredCapabilities).length > 0;
}

/** A person the library counts: trades and approval, read from the records. */
export interface Person {
	id: string;
	name: string;
	trades: string[];
	approved: boolean;
}

/** The approved people a document reaches. */
export function audienceOf(document: Record<string, unknown>, people: readonly Person[], streams: readonly WorkStream[] = BUILT_IN_STREAMS): Person[] {
	return people.filter((p) => p.approved && reaches(document, p.trades, { streams }));
}

/** Whether the document is aimed at a stream: someone holding exactly that stream is reached. */
export function targetsStream(document: Record<string, unknown>, stream: WorkStream, streams: readonly WorkStream[] = BUILT_IN_STREAMS): boolean {
	return !isForEveryone(document) && reaches(document, [stream.slug], { streams });
}

export type AudienceChoice = { kind: 'everyone' } | { kind: 'chosen'; trades: readonly string[]; capabilities: readonly string[] };

/** The fields an edited audience writes. */
export function audienceFields(choice: AudienceChoice, streams: readonly WorkStream[] = BUILT_IN_STREAMS) {
	if (choice.kind === 'everyone') return { tradeCategory: 'general', requiredTrades: [] as string[], requiredCapabilities: [] as string[] };
	return {
		tradeCategory: 'trade_specific',
		requiredTrades: [...streamsOf(choice.trades, streams)],
		requiredCapabilities: [...new Set(choice.capabilities)].filter((c) => CAPABILITY_LABELS.has(c))
	};
}

/** The audience an editor starts from for a document. */
export function audienceChoiceOf(document: Record<string, unknown>, streams: readonly WorkStream[] = BUILT_IN_STREAMS): AudienceChoice {
	if (isForEveryone(document)) return { kind: 'everyone' };
	return {
		kind: 'chosen',
		trades: [...streamsOf(texts(document.requiredTrades), streams)],
		capabilities: texts(document.requiredCapabilities)
	};
}

/** "Everyone", the stream and capability labels, or "Nobody". */
export function audienceText(document: Record<string, unknown>, streams: readonly WorkStream[] = BUILT_IN_STREAMS): string {
	if (isForEveryone(document)) return 'Everyone';
	if (!hasAudience(document)) return 'Nobody';
	const labels = texts(document.requiredTrades).map((trade) => streamOf(trade, streams)?.label ?? trade);
	const capabilities = texts(document.requiredCapabilities).map((c) => CAPABILITY_LABELS.get(c) ?? c);
	return [...new Set(labels), ...capabilities].join(', ');
}

/** Whether a person with these trades is asked to read the document. */
export function documentReaches(document: Record<string, unknown>, trades: readonly string[]): boolean {
	return document.isActive !== false && reaches(document, trades);
}
