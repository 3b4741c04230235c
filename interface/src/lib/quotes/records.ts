// Quotes and the product items as the website sends them, read leniently:
// missing texts read as empty, missing numbers as 0, entries without an id dropped.

import type { ListedProduct } from './editor';
import { fields, items, num, text } from '$lib/records/read';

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

export function readQuote(value: unknown): Quote | null {
	const q = fields(value);
	const id = text(q.id);
	if (!id) return null;
	return {
		id,
		customerName: text(q.customerName),
		createdAt: text(q.createdAt),
		createdByName: text(q.createdByName),
		lines: items(q.lines).map((l) => {
			const line = fields(l);
			return { description: text(line.description), quantity: num(line.quantity), unitPrice: num(line.unitPrice), total: num(line.total) };
		}),
		total: num(q.total),
		status: text(q.status) || 'draft',
		notes: text(q.notes),
		validUntil: text(q.validUntil)
	};
}

export const readQuotes = (value: unknown) =>
	items(fields(value).quotes)
		.map(readQuote)
		.filter((q): q is Quote => q !== null);

export function readProduct(value: unknown): ListedProduct | null {
	const p = fields(value);
	const id = text(p.id);
	if (!id) return null;
	return { id, name: text(p.name), sku: text(p.sku), unit: text(p.unit) || 'each', price: num(p.price) };
}

/** Null when there is no category items at all. */
export function readCategories(value: unknown): ProductCategory[] | null {
	if (!Array.isArray(value)) return null;
	return value
		.map((c) => {
			const category = fields(c);
			const id = text(category.id);
			if (!id) return null;
			return {
				id,
				label: text(category.label) || id,
				products: items(category.products)
					.map(readProduct)
					.filter((p): p is ListedProduct => p !== null)
			};
		})
		.filter((c): c is ProductCategory => c !== null);
}
