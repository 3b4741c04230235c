// Turning a sale into installation jobs for the installers: the sale and
// the subcontractors the website offers, the form's rules, the request and
// the lines its answer reads as.

import { authorisedFetch, endpoints, IDEMPOTENCY_HEADER } from '$lib/website';
import { installationTypeName, needsNetworkOperator } from '$lib/media/installation-codes';
import { isObject, num, text, type Json } from '$lib/records/read';

export type Answer3 = 'yes' | 'no' | 'unsure';

export interface Sale {
	saleId: string;
	name: string;
	address: string;
	postcode: string;
	price: number;
	measures: { type: string; label: string; value: string }[];
	fieldJobs: { id: string; label: string; status: string }[];
}

export interface Subcontractor {
	uid: string;
	name: string;
	companyName: string;
}

const list = (v: unknown) => (Array.isArray(v) ? v.filter(isObject) : []);

export function readSale(value: unknown): Sale {
	const v = isObject(value) ? value : {};
	return {
		saleId: text(v.saleId),
		name: text(v.name),
		address: text(v.address),
		postcode: text(v.postcode),
		price: num(v.price),
		measures: list(v.measures)
			.filter((m) => text(m.type))
			.map((m) => ({ type: text(m.type), label: text(m.label) || installationTypeName(text(m.type)), value: text(m.value) })),
		fieldJobs: list(v.fieldJobs)
			.filter((j) => text(j.id))
			.map((j) => ({ id: text(j.id), label: text(j.label), status: text(j.status) }))
	};
}

export const readSubcontractors = (value: unknown): Subcontractor[] =>
	list(value)
		.filter((s) => text(s.uid))
		.map((s) => ({ uid: text(s.uid), name: text(s.name), companyName: text(s.companyName) }));

export interface FieldJobForm {
	measure: string;
	installDate: string;
	accessNotes: string;
	scaffold: Answer3 | '';
	scaffoldNotes: string;
	dno: Answer3;
	subcontractorId: string;
	address: string;
	postcode: string;
}

export const blankForm = (sale: Sale | null): FieldJobForm => ({
	measure: '',
	installDate: '',
	accessNotes: '',
	scaffold: '',
	scaffoldNotes: '',
	dno: 'unsure',
	subcontractorId: '',
	address: sale?.address ?? '',
	postcode: sale?.postcode ?? ''
});

/** The installation types of the sale: its measures, else the one chosen. */
const typesOf = (sale: Sale, form: FieldJobForm) => (sale.measures.length > 0 ? sale.measures.map((m) => m.type) : form.measure ? [form.measure] : []);

/** Whether the network-operator question is asked. */
export const asksDno = (sale: Sale, form: FieldJobForm) => typesOf(sale, form).some(needsNetworkOperator);

export const canCreate = (sale: Sale | null, form: FieldJobForm) =>
	!!sale && form.scaffold !== '' && form.address.trim() !== '' && form.postcode.trim() !== '' && typesOf(sale, form).length > 0;

export function requestBody(sale: Sale, form: FieldJobForm): Json {
	const site: Json = { accessNotes: form.accessNotes, scaffold: form.scaffold, scaffoldNotes: form.scaffold === 'no' ? '' : form.scaffoldNotes };
	if (asksDno(sale, form)) site.dno = form.dno;
	return {
		...(sale.measures.length === 0 && { measure: form.measure }),
		installDate: form.installDate,
		site,
		subcontractorId: form.subcontractorId,
		address: form.address,
		postcode: form.postcode
	};
}

export interface FieldJobsAnswer {
	jobIds: string[];
	lines: string[];
}

/** The answer as lines: what was made (or that nothing was), then each problem. */
export function readAnswer(value: unknown): FieldJobsAnswer {
	const v = isObject(value) ? value : {};
	const jobIds = Array.isArray(v.jobIds) ? v.jobIds.filter((id): id is string => typeof id === 'string' && id !== '') : [];
	const n = jobIds.length;
	const lines = [v.created === true ? `${n} installation job${n === 1 ? '' : 's'} made` : 'Already made: nothing was changed'];
	if (text(v.propertyError)) lines.push(`Property record: ${text(v.propertyError)}`);
	if (text(v.assignError)) lines.push(`Not assigned: ${text(v.assignError)}`);
	for (const mail of list(v.emails)) {
		if (mail.outcome === 'sent') continue;
		if (mail.outcome === 'no_address') lines.push('Assignment email: no address on file');
		else lines.push(`Assignment email not sent${text(mail.to) ? ` to ${text(mail.to)}` : ''}: ${text(mail.error) || 'it failed'}`);
	}
	return { jobIds, lines };
}

async function answerOf(response: Response): Promise<Json> {
	let body: unknown;
	try {
		body = await response.json();
	} catch {
		body = null;
	}
	if (!response.ok) throw new Error((isObject(body) && text(body.message)) || `The website answered ${response.status}`);
	return isObject(body) ? body : {};
}

export async function loadSale(jobId: string): Promise<{ sale: Sale; subcontractors: Subcontractor[] }> {
	const answer = await answerOf(await authorisedFetch(endpoints.fieldJobs(jobId)));
	return { sale: readSale(answer.sale), subcontractors: readSubcontractors(answer.subcontractors) };
}

export async function createFieldJobs(jobId: string, body: Json, key: string): Promise<FieldJobsAnswer> {
	const init = { method: 'POST', body: JSON.stringify(body), headers: { [IDEMPOTENCY_HEADER]: key } };
	return readAnswer(await answerOf(await authorisedFetch(endpoints.fieldJobs(jobId), init)));
}
