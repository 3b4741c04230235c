// The product list as admins manage it, the large-system pricing, and the
// checks of their forms.

import { typedAmount } from '$lib/money/money';
import { fields, text } from '$lib/records/read';

export interface ManagedProduct {
	id: string;
	name: string;
	sku: string;
	unit: string;
	price: number;
	category: string;
	active: boolean;
}

export type ProductForm = Omit<ManagedProduct, 'id'>;

export interface InstallPricing {
	largeSystem: { from: number; perPanel: number };
	limits: { fromMin: number; fromMax: number; perPanelMax: number };
}

const number = (value: unknown, fallback = 0) => (typeof value === 'number' && Number.isFinite(value) ? value : fallback);

export function readManagedProducts(value: unknown): { kinds: { id: string; label: string }[]; products: ManagedProduct[] } {
	const answer = fields(value);
	const kinds = (Array.isArray(answer.categories) ? answer.categories : [])
		.map((c) => ({ id: text(fields(c).id), label: text(fields(c).label) || text(fields(c).id) }))
		.filter((k) => k.id);
	const products = (Array.isArray(answer.products) ? answer.products : [])
		.map((p) => {
			const product = fields(p);
			return {
				id: text(product.id),
				name: text(product.name),
				sku: text(product.sku),
				unit: text(product.unit) || 'each',
				price: number(product.price),
				category: text(product.category),
				active: product.active !== false
			};
		})
		.filter((p) => p.id);
	return { kinds, products };
}

export function readInstallPricing(value: unknown): InstallPricing {
	const answer = fields(value);
	const large = fields(answer.largeSystem);
	const limits = fields(answer.limits);
	return {
		largeSystem: { from: number(large.from), perPanel: number(large.perPanel) },
		limits: { fromMin: number(limits.fromMin, 1), fromMax: number(limits.fromMax, 1000), perPanelMax: number(limits.perPanelMax, 10000) }
	};
}

export interface ProductFields {
	name: string;
	price: string;
	unit: string;
	sku: string;
	category: string;
	active: boolean;
}

export function productProblems(fields: ProductFields): string[] {
	const problems: string[] = [];
	if (fields.name.trim() === '') problems.push('A product needs a name');
	const price = typedAmount(fields.price);
	if (!Number.isFinite(price) || price < 0) problems.push('The price must be £0 or more');
	if (fields.category === '') problems.push('Choose a kind of product');
	return problems;
}

/** Names, codes and units trimmed; an empty unit is "each". */
export function productForm(fields: ProductFields): ProductForm {
	return {
		name: fields.name.trim(),
		sku: fields.sku.trim(),
		unit: fields.unit.trim() || 'each',
		price: typedAmount(fields.price),
		category: fields.category,
		active: fields.active
	};
}

export function pricingProblems(baseline: string, perPanel: string, limits: InstallPricing['limits']): string[] {
	const problems: string[] = [];
	const from = typedAmount(baseline);
	if (!Number.isInteger(from) || from < limits.fromMin || from > limits.fromMax) {
		problems.push(`The baseline is a whole number of panels from ${limits.fromMin} to ${limits.fromMax}`);
	}
	const price = typedAmount(perPanel);
	if (!Number.isFinite(price) || price < 0 || price > limits.perPanelMax) problems.push(`The price per extra panel is from £0 to £${limits.perPanelMax}`);
	return problems;
}

/** Every word in the name or code. */
export function matchesWords(product: { name: string; sku: string }, query: string): boolean {
	const words = query.toLowerCase().split(/\s+/).filter(Boolean);
	const haystack = `${product.name} ${product.sku}`.toLowerCase();
	return words.every((w) => haystack.includes(w));
}
