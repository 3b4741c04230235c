// Money as the screens show it and as people type it: pounds, British
// grouping, totalled to the penny.

const grouped = {
	whole: new Intl.NumberFormat('en-GB', { maximumFractionDigits: 0 }),
	pence: new Intl.NumberFormat('en-GB', { minimumFractionDigits: 2, maximumFractionDigits: 2 }),
	currency: new Intl.NumberFormat('en-GB', { style: 'currency', currency: 'GBP' })
};

/** "£7,522": rounded to whole pounds; a missing price shows nothing. */
export function wholePounds(price: number | null | undefined): string {
	if (typeof price !== 'number' || !Number.isFinite(price)) return '';
	return `£${grouped.whole.format(Math.round(price))}`;
}

/** "£1,250" when whole, else "£1,250.50"; what is not a number reads £0. */
export function poundsAndPence(amount: number): string {
	const value = Number.isFinite(amount) ? amount : 0;
	const sign = value < 0 ? '-' : '';
	const size = Math.abs(value);
	return `${sign}£${(Number.isInteger(size) ? grouped.whole : grouped.pence).format(size)}`;
}

/** "£1,250.00", the en-GB currency format. */
export function currencyPounds(amount: number): string {
	return grouped.currency.format(amount);
}

/**
 * A typed amount: "£", commas and spaces are dropped, so commas read as
 * grouping ("1,5" is 15). Blank or unreadable text is NaN.
 */
export function typedAmount(text: string): number {
	const bare = text.replace(/[£,\s]/g, '');
	if (bare === '' || !/^[-+]?(\d+\.?\d*|\.\d+)$/.test(bare)) return Number.NaN;
	return Number(bare);
}

/**
 * Rounded to pennies on the decimal value, half away from zero: 1.005 is
 * held in binary as 1.00499…, yet a person means 1.005, so it rounds to 1.01.
 */
export function pennies(value: number): number {
	if (!Number.isFinite(value)) return 0;
	// Fifteen significant digits drop the binary noise and keep what was meant.
	const [mantissa, exponent = '0'] = Math.abs(value).toPrecision(15).split('e');
	const cents = Math.round(Number(`${mantissa}e${Number(exponent) + 2}`));
	const rounded = Number(`${cents}e-2`);
	return value < 0 && rounded !== 0 ? -rounded : rounded;
}
