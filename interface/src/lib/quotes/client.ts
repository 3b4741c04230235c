// The quote requests, through the automations client: its failures carry a
// kind, and `offline` means nothing reached the website.

import { automationsBytes, automationsPath, automationsRequest, type AutomationsClient } from '$lib/automations/client';
import type { QuoteInput } from './editor';
import type { Look } from './looks';
import { readCategories, readQuote, readQuotes, type ProductCategory, type Quote } from './records';
import { readInstallPricing, readManagedProducts, type InstallPricing, type ManagedProduct, type ProductForm } from './products';

type Requests = Pick<AutomationsClient, 'automationsRequest' | 'automationsBytes'>;

export interface CreatedQuote {
	quote: Quote;
	/** The person's new sales state, as the website folded it. */
	state: unknown;
}

export function quotesClient({ automationsRequest: request, automationsBytes: bytes }: Requests = { automationsRequest, automationsBytes }) {
	const body = (value: unknown) => (value && typeof value === 'object' ? (value as Record<string, unknown>) : {});
	return {
		async productList(): Promise<{ categories: ProductCategory[]; version: string }> {
			const answer = body(await request('GET', 'v2/quote-products'));
			return { categories: readCategories(answer.categories) ?? [], version: String(answer.version ?? '') };
		},
		async managedProducts() {
			return readManagedProducts(await request('GET', 'v2/quote-products/manage'));
		},
		async addProduct(product: ProductForm): Promise<ManagedProduct> {
			return (
				readManagedProducts({ products: [body(await request('POST', 'v2/quote-products/manage', product)).product] }).products[0] ?? { ...product, id: '' }
			);
		},
		async changeProduct(id: string, product: ProductForm): Promise<ManagedProduct> {
			const answer = body(await request('PUT', automationsPath('v2', 'quote-products', id), product));
			return readManagedProducts({ products: [answer.product] }).products[0] ?? { ...product, id };
		},
		async installPricing(): Promise<InstallPricing> {
			return readInstallPricing(await request('GET', 'v2/install-pricing'));
		},
		async saveInstallPricing(from: number, perPanel: number): Promise<InstallPricing> {
			return readInstallPricing(await request('PUT', 'v2/install-pricing', { from, perPanel }));
		},
		async quotes(): Promise<Quote[]> {
			return readQuotes(await request('GET', 'v2/quotes'));
		},
		async createQuote(personKey: string, input: QuoteInput, idempotencyKey: string): Promise<CreatedQuote> {
			const answer = body(await request('POST', automationsPath('v2', 'people', personKey, 'quotes'), input, { 'Idempotency-Key': idempotencyKey }));
			const quote = readQuote(answer.quote);
			if (!quote) throw new Error("The website's answer couldn't be read");
			return { quote, state: answer.state ?? null };
		},
		pdf(id: string, look: Look): Promise<Uint8Array> {
			return bytes(`${automationsPath('v2', 'quotes', id, 'pdf')}?style=${encodeURIComponent(look)}`);
		},
		async link(id: string): Promise<string> {
			const url = body(await request('POST', automationsPath('v2', 'quotes', id, 'link'), {})).url;
			if (typeof url !== 'string' || !url) throw new Error("The website didn't send a link");
			return url;
		}
	};
}

export type QuotesClient = ReturnType<typeof quotesClient>;
