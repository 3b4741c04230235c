// The benchmark's entry: job documents as the store sends them, and the
// all-jobs screen's reading and filtering of them.

import { filterJobs, splitJobs, type AdminJob } from '$lib/admin/job-view';

const STATUSES = ['pending', 'scheduled', 'in_progress', 'completed', 'on_hold', 'cancelled'];
const TYPES = ['solar', 'heat_pump', 'ev_charger', 'loft_insulation'];

export function jobDocuments(count: number) {
	return Array.from({ length: count }, (_, i) => ({
		id: `job-${String(i).padStart(5, '0')}-${(i * 7919).toString(36)}`,
		data: {
			reference: `BW-${10000 + i}`,
			customerName: `Customer ${i}`,
			address: `${i % 200} Orchard Row`,
			postcode: `BR${i % 9} ${i % 10}AB`,
			status: STATUSES[i % STATUSES.length],
			installationType: TYPES[i % TYPES.length],
			value: i % 3 ? 5000 + i : null,
			createdAt: { seconds: 1_764_000_000 - i * 60, nanoseconds: 0, toMillis: () => (1_764_000_000 - i * 60) * 1000 },
			...(i % 50 === 0 ? { archivedAt: '2026-12-01T09:00:00.000Z' } : {}),
			...(i % 4 === 0 ? { geminiAnalysis: { analyzed: true, recommendation: 'approve', confidence: 0.8, processingTimeMs: 500 } } : {})
		}
	}));
}

export const mapJobs = (documents: ReturnType<typeof jobDocuments>) => splitJobs(documents, '2026-12-15T12:00:00.000Z').jobs;

export const filter = (jobs: AdminJob[], search: string) => filterJobs(jobs, { search, status: '', type: '' }).length;
