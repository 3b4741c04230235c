// A sales job's price and its Vantory reference.

import { wholePounds } from '$lib/money/money';

export function jobPrice(job: { price: number; items: unknown[] }): string {
	return job.price === 0 && job.items.length === 0 ? 'Price not recorded' : wholePounds(job.price);
}

/** "Vantory #1042 · Installed", "Vantory · Installed", or nothing. */
export function vantoryReference(jobNumber: string | null | undefined, stage: string | null | undefined): string {
	const number = (jobNumber ?? '').trim().replace(/^#/, '');
	const stageText = (stage ?? '').trim();
	if (!number && !stageText) return '';
	return [number ? `Vantory #${number}` : 'Vantory', stageText].filter(Boolean).join(' · ');
}
