// What the sales API benchmark drives: the cached API over a back end that
// answers 100 full people rows, so a read of the fresh entry is the cache's
// own cost (the copy handed to the screen).
import { CachedSalesApi } from '../src/lib/sales-data/api/cached-api';
import { readPersonRow } from '../src/lib/sales-data/records';
import type { SalesBackend } from '../src/lib/sales-data/api/types';

const at = (i: number) => new Date(Date.UTC(2026, 8, 16, 9, i)).toISOString();
const row = (i: number) =>
	readPersonRow({
		personKey: `m:7700900${String(i).padStart(3, '0')}`,
		leadId: `SL-${1307 + 7 * i}`,
		name: `Person ${i} Smith`,
		phone: '07700 900123',
		email: `p${i}@example.com`,
		postcode: 'ZZ1 1AB',
		address: `${i} Mill Lane`,
		source: 'calculator',
		sourceLabel: 'Solar calculator',
		arrivedAt: at(i),
		owner: { uid: 'rep-ann', name: 'Ann', at: at(i), via: 'set' },
		sales: {
			stage: 'connected',
			tries: { calls: 2, messages: 1 },
			nextStep: { at: at(i + 60), how: 'call', note: 'Ring back', agreed: true },
			arrivedAt: at(i)
		},
		view: { intent: 'warm', intentReason: 'Spoke to us', overdue: false, plannedNext: { at: at(i + 60), how: 'call', label: 'Call', why: 'Agreed' } },
		lastEvent: { type: 'call.out', occurredAt: at(i + 5), channel: 'phone', body: 'No answer', by: { kind: 'person', uid: 'rep-ann', name: 'Ann' }, data: {} }
	});

export async function primed() {
	const rows = Array.from({ length: 100 }, (_, i) => row(i));
	const backend = { people: async () => ({ rows, nextCursor: null, counts: { connected: 100 } }) } as unknown as SalesBackend;
	const api = new CachedSalesApi(backend);
	await api.people({ owner: 'mine' });
	return api;
}
