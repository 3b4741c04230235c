// Certificate templates as the website sends them: one per kind of job, the
// values it fills into the certificate's boxes, and the job types it covers.

import { UnreadableAnswer } from './runs';
import { fields, written } from '$lib/records/read';

export interface TemplateValue {
	section: string;
	key: string;
	value: string;
}

export interface CertificateTemplate {
	id: string;
	name: string;
	version: number;
	jobTypes: string[];
	values: TemplateValue[];
	updatedAt: string;
	updatedBy: string;
}

export interface TemplateBox {
	section: string;
	key: string;
	label: string;
	hint: string;
}

export interface TemplateDetail {
	template: CertificateTemplate;
	boxes: TemplateBox[];
	jobTypes: string[];
	canDelete: boolean;
}

const list = (v: unknown): unknown[] => {
	if (v === undefined || v === null) return [];
	if (!Array.isArray(v)) throw new UnreadableAnswer();
	return v;
};

function readTemplate(v: unknown): CertificateTemplate {
	const t = fields(v);
	if (typeof t.id !== 'string' || t.id === '') throw new UnreadableAnswer();
	if (t.version !== undefined && typeof t.version !== 'number') throw new UnreadableAnswer();
	return {
		id: t.id,
		name: written(t.name),
		version: typeof t.version === 'number' ? t.version : 1,
		jobTypes: list(t.jobTypes).map(written).filter(Boolean),
		values: list(t.values).map((x) => ({ section: written(fields(x).section), key: written(fields(x).key), value: written(fields(x).value) })),
		updatedAt: written(t.updatedAt),
		updatedBy: written(t.updatedBy)
	};
}

export function readTemplateList(answer: unknown): CertificateTemplate[] {
	const templates = fields(answer).templates;
	if (!Array.isArray(templates)) throw new UnreadableAnswer();
	return templates.map(readTemplate);
}

export function readTemplateDetail(answer: unknown): TemplateDetail {
	const a = fields(answer);
	return {
		template: readTemplate(a.template),
		boxes: list(a.boxes).map((b) => {
			const box = fields(b);
			if (typeof box.section !== 'string' || typeof box.key !== 'string' || !box.section || !box.key) throw new UnreadableAnswer();
			return { section: box.section, key: box.key, label: written(box.label) || box.key, hint: written(box.hint) };
		}),
		jobTypes: list(a.jobTypes).map(written).filter(Boolean),
		canDelete: a.canDelete === true
	};
}

export const boxKey = (b: { section: string; key: string }) => `${b.section}\u0000${b.key}`;

/** The title of a section of boxes; circuit boxes repeat once per circuit. */
export const sectionTitle = (section: string) => (section === 'circuit' ? 'circuits (each circuit)' : section);

/** The boxes a search finds: by section, label or the value typed in, whatever the case. */
export function matchingBoxes(boxes: TemplateBox[], values: Record<string, string>, query: string): TemplateBox[] {
	const q = query.trim().toLowerCase();
	if (!q) return boxes;
	return boxes.filter((b) => [b.section, b.label, values[boxKey(b)] ?? ''].some((t) => t.toLowerCase().includes(q)));
}

/** The boxes grouped by section, in their order of first appearance. */
export function bySection(boxes: TemplateBox[]): { section: string; boxes: TemplateBox[] }[] {
	const groups = new Map<string, TemplateBox[]>();
	for (const b of boxes) groups.set(b.section, [...(groups.get(b.section) ?? []), b]);
	return [...groups].map(([section, members]) => ({ section, boxes: members }));
}

/**
 * What a save sends as values: the boxes with something in them (whitespace-only
 * counts as empty), and the template's values for boxes the website no longer
 * lists, so a save never drops what the editor could not show.
 */
export function filledValues(boxes: TemplateBox[], values: Record<string, string>, stored: TemplateValue[]): TemplateValue[] {
	const shown = new Set(boxes.map(boxKey));
	const unshown = stored.filter((v) => !shown.has(boxKey(v)));
	const filled = boxes.filter((b) => (values[boxKey(b)] ?? '').trim() !== '').map((b) => ({ section: b.section, key: b.key, value: values[boxKey(b)] }));
	return [...unshown, ...filled];
}

export const valuesOf = (template: CertificateTemplate) => Object.fromEntries(template.values.map((v) => [boxKey(v), v.value]));
