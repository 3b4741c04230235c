// The quote being written: its lines as typed, their totals, the first
// problem that stops it saving, and the body the website is sent.

import type { Look } from './looks';
import { pennies, typedAmount } from '$lib/money/money';

export interface EditorLine {
	productId: string | null;
	description: string;
	quantity: string;
	unitPrice: string;
}

export interface QuotePerson {
	key: string;
	name: string;
	hint: string;
}

export interface QuoteDraft {
	person: QuotePerson | null;
	lines: EditorLine[];
	notes: string;
	validFor: string;
	look: Look;
}

export interface QuoteInput {
	lines: { productId?: string; description: string; quantity: number; unitPrice: number }[];
	notes?: string;
	validDays?: number;
	record: boolean;
}

export const DEFAULT_VALID_DAYS = 30;
const MAX_VALID_DAYS = 90;

export const blankLine = (): EditorLine => ({ productId: null, description: '', quantity: '1', unitPrice: '' });

/** Count × price each, to the penny; 0 while either is not a number. */
export function lineTotal(line: Pick<EditorLine, 'quantity' | 'unitPrice'>): number {
	const product = typedAmount(line.quantity) * typedAmount(line.unitPrice);
	return Number.isFinite(product) ? pennies(product) : 0;
}

/** Each line is rounded before they are summed: two lines of 1 × £0.005 make £0.02. */
export function quoteTotal(lines: Pick<EditorLine, 'quantity' | 'unitPrice'>[]): number {
	return pennies(lines.reduce((sum, line) => sum + lineTotal(line), 0));
}

/** Whole days from 1 to 90, else null (nothing is sent and no date is shown). */
export function validDays(text: string): number | null {
	const days = typedAmount(text);
	return Number.isInteger(days) && days >= 1 && days <= MAX_VALID_DAYS ? days : null;
}

/** The first thing stopping the quote from saving, or null. */
export function firstProblem(draft: Pick<QuoteDraft, 'person' | 'lines'>): string | null {
	if (!draft.person) return 'Choose who the quote is for';
	if (draft.lines.length === 0) return 'Add at least one line';
	for (const [index, line] of draft.lines.entries()) {
		const name = `Line ${index + 1}`;
		if (line.description.trim() === '') return `${name} needs a description`;
		const quantity = typedAmount(line.quantity);
		if (!(quantity > 0)) return `${name} needs a quantity`;
		const price = typedAmount(line.unitPrice);
		if (!Number.isFinite(price) || price < 0) return `${name} needs a price`;
	}
	return null;
}

/** Marking as sent moves the enquiry to Quoted at this total, so a £0 quote can only be a draft. */
export const canMarkSent = (draft: Pick<QuoteDraft, 'person' | 'lines'>) => firstProblem(draft) === null && quoteTotal(draft.lines) > 0;

export function quoteInput(draft: QuoteDraft, record: boolean): QuoteInput {
	const input: QuoteInput = {
		lines: draft.lines.map((line) => ({
			...(line.productId ? { productId: line.productId } : {}),
			description: line.description.trim(),
			quantity: typedAmount(line.quantity),
			unitPrice: typedAmount(line.unitPrice)
		})),
		record
	};
	if (draft.notes.trim() !== '') input.notes = draft.notes.trim();
	const days = validDays(draft.validFor);
	if (days !== null) input.validDays = days;
	return input;
}

export interface ListedProduct {
	id: string;
	name: string;
	sku: string;
	unit: string;
	price: number;
}

/** A product already on a line counts one more; otherwise it becomes a new line of one. */
export function addProduct(lines: EditorLine[], product: ListedProduct): EditorLine[] {
	const at = lines.findIndex((line) => line.productId === product.id);
	if (at < 0) return [...lines, { productId: product.id, description: product.name, quantity: '1', unitPrice: String(product.price) }];
	return lines.map((line, index) => {
		if (index !== at) return line;
		const count = typedAmount(line.quantity);
		return { ...line, quantity: String((Number.isFinite(count) ? count : 0) + 1) };
	});
}
