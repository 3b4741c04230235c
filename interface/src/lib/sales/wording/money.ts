// Prices and a sales job's Vantory reference.

const pounds = new Intl.NumberFormat('en-GB', { maximumFractionDigits: 0 });

/** "£7,522"; a missing price shows nothing. */
export function money(price: number | null | undefined): string {
	if (typeof price !== 'number' || !Number.isFinite(price)) return '';
	return `£${pounds.format(Math.round(price))}`;
}

export function jobPrice(job: { price: number; items: unknown[] }): string {
	return job.price === 0 && job.items.length === 0 ? 'Price not recorded' : money(job.price);
}

/** "Vantory #1042 · Installed", "Vantory · Installed", or nothing. */
export function vantoryReference(jobNumber: string | null | undefined, stage: string | null | undefined): string {
	const number = (jobNumber ?? '').trim().replace(/^#/, '');
	const stageText = (stage ?? '').trim();
	if (!number && !stageText) return '';
	return [number ? `Vantory #${number}` : 'Vantory', stageText].filter(Boolean).join(' · ');
}
