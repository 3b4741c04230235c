import { describe, expect, it } from 'vitest';
import { AutomationsError } from '$lib/automations/client';
import { addProduct, canMarkSent, firstProblem, lineTotal, quoteInput, quoteTotal, validDays, type EditorLine, type QuoteDraft } from './editor';
import { devicePeople, keepWaiting, keptProducts, rememberPeople, waitingKey, waitingQuotes, type WaitingQuote } from './device';
import { sendWaiting } from './waiting';
import { firstRows, monthGroups, searchQuotes } from './list';
import { readQuote, type Quote } from './records';
import { pricingProblems, productForm, productProblems } from './products';

const line = (quantity: string, unitPrice: string, description = 'Panel'): EditorLine => ({ productId: null, description, quantity, unitPrice });
const ann = { key: 'p-1', name: 'Ann Lee', hint: 'SO14 2AB' };

function memoryStore(initial: Record<string, string> = {}) {
	const items = new Map(Object.entries(initial));
	return {
		items,
		getItem: (k: string) => items.get(k) ?? null,
		setItem: (k: string, v: string) => void items.set(k, v),
		removeItem: (k: string) => void items.delete(k)
	};
}

describe('line totals', () => {
	it('rounds each line before summing', () => {
		expect(lineTotal(line('1', '£1.005'))).toBe(1.01);
		expect(quoteTotal([line('0.1', '£0.20'), line('0.1', '£0.20')])).toBe(0.04);
		// Rounded once, the sum would be £0.01.
		expect(quoteTotal([line('1', '£0.005'), line('1', '£0.005')])).toBe(0.02);
		expect(lineTotal(line('x', '3'))).toBe(0);
	});
});

describe('the editor', () => {
	const draft = (over: Partial<QuoteDraft> = {}): QuoteDraft => ({ person: ann, lines: [line('2', '100')], notes: '', validFor: '30', look: 'clean', ...over });

	it.each([
		[{ person: null }, 'Choose who the quote is for'],
		[{ lines: [] }, 'Add at least one line'],
		[{ lines: [line('1', '5'), line('1', '5', ' ')] }, 'Line 2 needs a description'],
		[{ lines: [line('0', '5')] }, 'Line 1 needs a quantity'],
		[{ lines: [line('1', '-1')] }, 'Line 1 needs a price'],
		[{ lines: [line('1', '')] }, 'Line 1 needs a price'],
		[{}, null]
	])('%j → %s', (over, problem) => expect(firstProblem(draft(over))).toBe(problem));

	it('marks as sent only above £0, while a £0 draft may be saved', () => {
		const free = draft({ lines: [line('1', '0')] });
		expect(firstProblem(free)).toBeNull();
		expect(canMarkSent(free)).toBe(false);
		expect(canMarkSent(draft())).toBe(true);
	});

	it.each([
		['0', null],
		['91', null],
		['1', 1],
		['90', 90],
		['7.5', null]
	])('valid for %s days sends %s', (text, days) => {
		expect(validDays(text)).toBe(days);
		expect(quoteInput(draft({ validFor: text }), false).validDays).toBe(days ?? undefined);
	});

	it('sends list lines with their product, own lines without, and notes only when written', () => {
		const input = quoteInput(
			draft({ lines: [{ productId: 'pv-1', description: ' Panel ', quantity: '1,5', unitPrice: '£1,000' }, line('1', '20', 'Labour')], notes: '  ' }),
			true
		);
		expect(input).toEqual({
			lines: [
				{ productId: 'pv-1', description: 'Panel', quantity: 15, unitPrice: 1000 },
				{ description: 'Labour', quantity: 1, unitPrice: 20 }
			],
			validDays: 30,
			record: true
		});
	});

	it('adds one to a product already on a line, else a new line of one', () => {
		const product = { id: 'pv-1', name: 'Panel 430 W', sku: 'P430', unit: 'each', price: 120 };
		const once = addProduct([], product);
		expect(once).toEqual([{ productId: 'pv-1', description: 'Panel 430 W', quantity: '1', unitPrice: '120' }]);
		expect(addProduct(addProduct(once, product), product)[0].quantity).toBe('3');
	});
});

describe('kept on the device', () => {
	const waiting = (localId: string, createdAt: string): WaitingQuote => ({ localId, person: ann, input: { lines: [], record: false }, total: 10, createdAt });

	it('drops waiting entries without a local id or person key, and removes the key when empty', () => {
		const store = memoryStore({
			[waitingKey('u1')]: JSON.stringify([waiting('a', '1'), { ...waiting('', '2') }, { ...waiting('c', '3'), person: { name: 'x' } }])
		});
		expect(waitingQuotes(store, 'u1').map((w) => w.localId)).toEqual(['a']);
		keepWaiting(store, 'u1', []);
		expect(store.items.has(waitingKey('u1'))).toBe(false);
	});

	it('reads an unreadable product list as none', () => {
		for (const text of ['{', '{"categories":[]}', '{"keptAt":"2026-12-01"}', '[]']) {
			expect(keptProducts(memoryStore({ 'kowa-quote-products': text }))).toBeNull();
		}
	});

	it('keeps the newest people first, one per key, at most 500', () => {
		const store = memoryStore();
		rememberPeople(
			store,
			'u1',
			Array.from({ length: 499 }, (_, i) => ({ key: `k${i}`, name: `N${i}`, hint: '' }))
		);
		rememberPeople(store, 'u1', [
			{ key: 'k5', name: 'Renamed', hint: '' },
			{ key: 'new', name: 'New', hint: '' }
		]);
		const people = devicePeople(store, 'u1');
		expect(people).toHaveLength(500);
		expect(people.slice(0, 2).map((p) => p.name)).toEqual(['Renamed', 'New']);
		expect(people.filter((p) => p.key === 'k5')).toHaveLength(1);
	});

	it('sends oldest first under each local id; offline ends the round, a refusal stays and is reported', async () => {
		const list = [waiting('late', '2026-12-03'), waiting('early', '2026-12-01'), waiting('refused', '2026-12-02'), waiting('after', '2026-12-04')];
		const asked: string[] = [];
		const quote = readQuote({ id: 'q' })!;
		const round = await sendWaiting(list, async (_key, _input, localId) => {
			asked.push(localId);
			if (localId === 'refused') throw new AutomationsError('invalid', 'Line 1 has no price');
			if (localId === 'late') throw new AutomationsError('offline', 'No connection to the website');
			return { quote, state: null };
		});
		expect(asked).toEqual(['early', 'refused', 'late']);
		expect(round.offline).toBe(true);
		expect(round.sent.map((s) => s.waiting.localId)).toEqual(['early']);
		expect(round.refused).toEqual([{ waiting: list[2], reason: 'Line 1 has no price' }]);
		expect(round.left.map((w) => w.localId)).toEqual(['late', 'refused', 'after']);
	});
});

describe('the quotes list', () => {
	const quote = (customerName: string, createdAt: string, total: number): Quote => ({ ...readQuote({ id: customerName })!, customerName, createdAt, total });
	const quotes = [
		quote('Ann Lee', '2026-12-14T10:00:00Z', 1000.25),
		quote('Bob Lee', '2026-12-01T00:30:00Z', 200),
		quote('Cy Ray', '2026-11-30T23:30:00Z', 5),
		quote('Dee', '', 1)
	];

	it('groups by UK month, newest first, with "This month" and totals', () => {
		const groups = monthGroups(quotes, Date.parse('2026-12-15T12:00:00Z'));
		expect(groups.map((g) => [g.heading, g.summary])).toEqual([
			['This month', '2 quotes · £1,200.25'],
			['November 2026', '1 quote · £5'],
			['Undated', '1 quote · £1']
		]);
	});

	it('builds only the first rows while each month keeps the summary of all its quotes', () => {
		const groups = monthGroups(quotes, Date.parse('2026-12-15T12:00:00Z'));
		expect(firstRows(groups, 1).map((g) => [g.summary, g.quotes.map((q) => q.customerName)])).toEqual([['2 quotes · £1,200.25', ['Ann Lee']]]);
		expect(firstRows(groups, 3).map((g) => g.quotes.length)).toEqual([2, 1]);
		expect(firstRows(groups, 40)).toEqual(groups);
	});

	it('finds customers with every word in their name', () => {
		expect(searchQuotes(quotes, 'lee ann').map((q) => q.customerName)).toEqual(['Ann Lee']);
		expect(searchQuotes(quotes, ' ')).toHaveLength(4);
	});
});

describe('product forms', () => {
	it('names every problem and trims what is kept', () => {
		expect(productProblems({ name: ' ', price: '-1', unit: '', sku: '', category: '', active: true })).toEqual([
			'A product needs a name',
			'The price must be £0 or more',
			'Choose a kind of product'
		]);
		expect(productForm({ name: ' Panel ', price: '£1,200', unit: ' ', sku: ' P1 ', category: 'panels', active: false })).toEqual({
			name: 'Panel',
			price: 1200,
			unit: 'each',
			sku: 'P1',
			category: 'panels',
			active: false
		});
	});

	it('holds the large-system pricing to its limits', () => {
		const limits = { fromMin: 4, fromMax: 60, perPanelMax: 500 };
		expect(pricingProblems('12', '95', limits)).toEqual([]);
		expect(pricingProblems('3.5', '501', limits)).toEqual([
			'The baseline is a whole number of panels from 4 to 60',
			'The price per extra panel is from £0 to £500'
		]);
	});
});
