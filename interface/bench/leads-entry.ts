// The benchmark's entry: lead index documents as the store sends them, their
// reading into leads, and the leads list's view of one search keystroke.

import { indexDocToLead } from '$lib/realtime/subscriptions';
import type { LeadRecord } from '$lib/sales-data/leads/record';
import { leadsView } from '$lib/sales/list/leads-view';
import { LEGACY_STATUSES } from '$lib/sales-data/leads/statuses';

const COLLECTIONS = ['leads', 'quickQuotes', 'eligibility_leads'];
const SOURCES = ['contact_form', 'quick_quote', 'facebook', 'google_ads', 'referral'];

/** `count` lead index documents: mixed collections, owners, stages and sources, a few of them odd. */
export function leadDocuments(count: number) {
	return Array.from({ length: count }, (_, i) => ({
		id: `lead-${i}`,
		data: {
			collection: COLLECTIONS[i % 3],
			reached: i % 5 === 0,
			ix: { listState: 'active' },
			firstName: `Ann${i}`,
			lastName: i % 7 ? `Lee${i % 300}` : undefined,
			email: `ann${i}@example.test`,
			phone: `07700 9${String(i).padStart(5, '0')}`,
			postcode: `RG${i % 40} ${i % 10}AB`,
			address: `${i % 200} Orchard Row`,
			service: ['solar', 'heat_pump', 'battery'][i % 3],
			status: i % 11 === 0 ? 'nonsense' : LEGACY_STATUSES[i % LEGACY_STATUSES.length].key,
			sourceType: SOURCES[i % SOURCES.length],
			notes: i % 4 ? 'Called back, wants a quote' : null,
			createdAt: { seconds: 1_765_000_000 - i * 600, nanoseconds: 0, toMillis: () => (1_765_000_000 - i * 600) * 1000 },
			...(i % 3 === 0 ? { morvelOwner: { uid: i % 2 ? 'u-sales' : 'u-other', name: 'Rep', at: '2026-12-01T09:00:00.000Z', via: 'call_logged' } } : {}),
			...(i % 9 === 0 ? { dialler: { attempts: 2, lastOutcome: 'no_answer' } } : {})
		}
	}));
}

export const convert = (documents: ReturnType<typeof leadDocuments>) => documents.map((doc) => indexDocToLead(doc.id, doc.data));

/** The view after typing `query`, with its across-filters note; the note's length, so nothing is optimised away. */
export const searchKeystroke = (leads: LeadRecord[], query: string) =>
	leadsView(leads, { uid: 'u-sales', owner: 'mine_or_open', group: 'all', stage: 'pipeline', type: 'all', query }).note.length;
