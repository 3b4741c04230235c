// Customer documents as the people screens read them, and the searches and
// filters over them.

import { documentIso, documentMillis } from '$lib/cloud/document-time';
import { fields, written } from '$lib/records/read';

export const PIPELINE_STAGES = [
	{ id: 'lead', label: 'Lead' },
	{ id: 'qualified', label: 'Qualified' },
	{ id: 'quoted', label: 'Quoted' },
	{ id: 'won', label: 'Won' },
	{ id: 'completed', label: 'Completed' }
] as const;

export type PipelineStage = (typeof PIPELINE_STAGES)[number]['id'];

export const CUSTOMER_FILTERS = [
	{ id: 'all', label: 'All' },
	{ id: 'active', label: 'Active' },
	{ id: 'completed', label: 'Completed' },
	{ id: 'archived', label: 'Archived' }
] as const;

export type CustomerFilter = (typeof CUSTOMER_FILTERS)[number]['id'];

export interface VantorySale {
	kind: string;
	project: string;
	jobNumber: string;
	jobType: string;
	stage: string;
	board: string;
	since: string | null;
	created: string | null;
}

export type CurrentSale = Pick<VantorySale, 'jobNumber' | 'jobType' | 'stage' | 'board' | 'since'>;

export interface Person {
	id: string;
	firstName: string;
	lastName: string;
	name: string;
	email: string;
	phone: string;
	address: string;
	postcode: string;
	city: string;
	pipelineStage: PipelineStage;
	leadIds: string[];
	notes: string;
	sourceChannel: string;
	archived: boolean;
	archivedAt: string;
	archiveReason: string;
	vantorySales: VantorySale[];
	vantory: CurrentSale | null;
	vantoryContactId: string;
	createdAt: string;
	updatedAt: string;
}

const STAGE_IDS: ReadonlySet<unknown> = new Set(PIPELINE_STAGES.map((stage) => stage.id));

export function pipelineStage(value: unknown): PipelineStage {
	return STAGE_IDS.has(value) ? (value as PipelineStage) : 'lead';
}

const orNull = (iso: string) => iso || null;
const sinceMillis = (sale: VantorySale) => (sale.since ? Date.parse(sale.since) : -Infinity);

function vantorySales(value: unknown): VantorySale[] {
	const sales: VantorySale[] = [];
	if (!Array.isArray(value)) return sales;
	for (const raw of value) {
		const entry = fields(raw);
		const stage = written(entry.stage);
		if (stage === '') continue;
		sales.push({
			kind: written(entry.kind),
			project: written(entry.project),
			jobNumber: written(entry.jobNumber),
			jobType: written(entry.jobType),
			stage,
			board: written(entry.board),
			since: orNull(documentIso(entry.since)),
			created: orNull(documentIso(entry.created))
		});
	}
	// Most customers have one sale, and sorting even one costs a copy.
	return sales.length < 2 ? sales : sales.sort((a, b) => sinceMillis(b) - sinceMillis(a));
}

/** A "job" sale beats any other kind; between equals the later `since` wins. */
export function currentSale(sales: VantorySale[]): CurrentSale | null {
	let best: VantorySale | null = null;
	for (const sale of sales) {
		if (!best) best = sale;
		else {
			const standing = Number(sale.kind === 'job') - Number(best.kind === 'job');
			if (standing > 0 || (standing === 0 && sinceMillis(sale) > sinceMillis(best))) best = sale;
		}
	}
	return best && { jobNumber: best.jobNumber, jobType: best.jobType, stage: best.stage, board: best.board, since: best.since };
}

export function customerToPerson(id: string, data: Record<string, unknown>): Person {
	const contact = fields(data.contact);
	const property = fields(data.property);
	const vantory = fields(data.vantory);
	let firstName = written(contact.firstName).trim();
	let lastName = written(contact.lastName).trim();
	const fullName = written(contact.fullName).trim();
	if (!firstName && !lastName && fullName) {
		const gap = fullName.search(/\s/);
		firstName = gap < 0 ? fullName : fullName.slice(0, gap);
		lastName = gap < 0 ? '' : fullName.slice(gap).trimStart().replace(/\s+/g, ' ');
	}
	const sales = vantorySales(vantory.sales);
	const archivedAt = data.archivedAt;
	return {
		id,
		firstName,
		lastName,
		name: firstName && lastName ? `${firstName} ${lastName}` : firstName || lastName,
		email: written(contact.email).trim(),
		phone: written(contact.phone).trim(),
		address: written(property.address),
		postcode: written(property.postcode),
		city: written(property.city),
		pipelineStage: pipelineStage(data.pipelineStage),
		leadIds: Array.isArray(data.leadIds) ? data.leadIds.filter((v): v is string => typeof v === 'string' && v !== '') : [],
		notes: written(data.notes),
		sourceChannel: written(fields(data.source).channel),
		archived: archivedAt !== undefined && archivedAt !== null,
		archivedAt: documentIso(archivedAt),
		archiveReason: written(data.archiveReason),
		vantorySales: sales,
		vantory: currentSale(sales),
		vantoryContactId: written(vantory.contactId),
		createdAt: documentIso(data.createdAt),
		updatedAt: documentIso(data.updatedAt)
	};
}

/** Newest first by a document time; unreadable counts as 0. */
export const newestFirst = (a: unknown, b: unknown) => (documentMillis(b) ?? 0) - (documentMillis(a) ?? 0);

const digits = (value: string) => value.replace(/\D/g, '');

export function personMatches(person: Person, query: string): boolean {
	const wanted = query.trim();
	if (!wanted) return true;
	const lower = wanted.toLowerCase();
	if (person.name.toLowerCase().includes(lower) || person.email.toLowerCase().includes(lower)) return true;
	const compact = lower.replace(/\s+/g, '');
	if (compact && person.postcode.replace(/\s+/g, '').toLowerCase().includes(compact)) return true;
	let number = digits(wanted);
	// +44 7700 900123 is stored as 07700 900123.
	if (number.startsWith('44') && number.length > 10) number = '0' + number.slice(2);
	return number.length >= 3 && digits(person.phone).includes(number);
}

export function personInFilter(person: Person, filter: CustomerFilter): boolean {
	if (filter === 'archived') return person.archived;
	if (person.archived) return false;
	if (filter === 'active') return person.pipelineStage !== 'completed';
	if (filter === 'completed') return person.pipelineStage === 'completed';
	return true;
}

export function vantoryJobLabel(person: Person): string {
	if (!person.vantory) return 'No job yet';
	return person.vantory.jobNumber || 'Vantory';
}

export function vantoryJobLine(person: Person): string {
	if (!person.vantory) return '';
	return [person.vantory.jobType, person.vantory.stage].filter(Boolean).join(' · ');
}
