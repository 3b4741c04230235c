// Quotes and the product list as the website sends them, read leniently:
// missing texts read as empty, missing numbers as 0, entries without an id dropped.

import type { ListedProduct } from './editor';

export interface QuoteLine {
	description: string;
	quantity: number;
	unitPrice: number;
	total: number;
}

export interface Quote {
	id: string;
	customerName: string;
	createdAt: string;
	createdByName: string;
	lines: QuoteLine[];
	total: number;
	status: string;
	notes: string;
	validUntil: string;
}

export interface ProductCategory {
	id: string;
	label: string;
	products: ListedProduct[];
}

type Loose = Record<string, unknown>;
const object = (value: unknown): Loose => (value && typeof value === 'object' && !Array.isArray(value) ? (value as Loose) : {});
const text = (value: unknown) => (typeof value === 'string' ? value : '');
const number = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : 0);
const list = (value: unknown) => (Array.isArray(value) ? value : []);

export function readQuote(value: unknown): Quote | null {
	const q = object(value);
	const id = text(q.id);
	if (!id) return null;
	return {
		id,
		customerName: text(q.customerName),
		createdAt: text(q.createdAt),
		createdByName: text(q.createdByName),
		lines: list(q.lines).map((l) => {
			const line = object(l);
			return { description: text(line.description), quantity: number(line.quantity), unitPrice: number(line.unitPrice), total: number(line.total) };
		}),
		total: number(q.total),
		status: text(q.status) || 'draft',
		notes: text(q.notes),
		validUntil: text(q.validUntil)
	};
}

export const readQuotes = (value: unknown) => list(object(value).quotes).map(readQuote).filter((q): q is Quote => q !== null);

export function readProduct(value: unknown): ListedProduct | null {
	const p = object(value);
	const id = text(p.id);
	if (!id) return null;
	return { id, name: text(p.name), sku: text(p.sku), unit: text(p.unit) || 'each', price: number(p.price) };
}

/** Null when there is no category list at all. */
export function readCategories(value: unknown): ProductCategory[] | null {
	if (!Array.isArray(value)) return null;
	return value
		.map((c) => {
			const category = object(c);
			const id = text(category.id);
			if (!id) return null;
			return { id, label: text(category.label) || id, products: list(category.products).map(readProduct).filter((p): p is ListedProduct => p !== null) };
		})
		.filter((c): c is ProductCategory => c !== null);
}
