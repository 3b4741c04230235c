// The certificate run filters, and which runs belong to each when the
// website does not page and count them itself.

export const RUN_FILTERS = [
	{ key: 'open', label: 'Open' },
	{ key: 'missing', label: 'Missing data' },
	{ key: 'attention', label: 'Needs attention' },
	{ key: 'review', label: 'Waiting for review' },
	{ key: 'moving', label: 'Under way' },
	{ key: 'done', label: 'Done' },
	{ key: 'all', label: 'All' }
] as const;

export type RunFilter = (typeof RUN_FILTERS)[number]['key'];

export function inFilter(run: { group: string; missing: boolean }, filter: string): boolean {
	if (filter === 'all') return true;
	if (filter === 'open') return run.group !== 'done';
	if (filter === 'missing') return run.missing && run.group !== 'done';
	return run.group === filter;
}
