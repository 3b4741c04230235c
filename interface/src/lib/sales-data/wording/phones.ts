// Phone numbers: their UK display, the call log's grouping, and who may be texted.

const digitsOf = (number: string) => number.replace(/\D/g, '');

/** The last ten digits, the key that matches one number written many ways. */
export const lastTenDigits = (number: string) => digitsOf(number).slice(-10);

/** The national form: 44, 0044 or +44 become 0; ten digits without a leading 0 gain one. */
function nationalDigits(number: string): string {
	let digits = digitsOf(number);
	if (digits.startsWith('0044')) digits = '0' + digits.slice(4);
	else if (digits.startsWith('44')) digits = '0' + digits.slice(2);
	if (digits.length === 10 && !digits.startsWith('0')) digits = '0' + digits;
	return digits;
}

/**
 * "07700 900123"; anything that is not eleven national digits shows as typed
 * (a foreign number of eleven digits, such as "+1 718 555 0134", included).
 */
export function ukPhoneDisplay(number: string): string {
	const digits = nationalDigits(number);
	return digits.length === 11 && digits.startsWith('0') ? `${digits.slice(0, 5)} ${digits.slice(5)}` : number;
}

/**
 * A UK mobile: eleven national digits starting "07". Looser tests (any
 * number whose last ten digits start with 7) would text "+1 718 …".
 */
export function isUkMobile(number: string | null | undefined): boolean {
	const digits = nationalDigits(number ?? '');
	return digits.length === 11 && digits.startsWith('07');
}

/** The call log's form: "Withheld number", 3-4-4 (02), 4-3-4 (03, 08), else 5-6. */
export function callLogNumber(number: string | null | undefined): string {
	if (!number || !number.trim()) return 'Withheld number';
	const digits = nationalDigits(number);
	if (digits.length !== 11 || !digits.startsWith('0')) return number;
	if (digits.startsWith('02')) return `${digits.slice(0, 3)} ${digits.slice(3, 7)} ${digits.slice(7)}`;
	if (digits.startsWith('03') || digits.startsWith('08')) return `${digits.slice(0, 4)} ${digits.slice(4, 7)} ${digits.slice(7)}`;
	return `${digits.slice(0, 5)} ${digits.slice(5)}`;
}

export const canText = (number: string | null | undefined, contactStopped: boolean) => !contactStopped && isUkMobile(number);
export const canEmail = (address: string | null | undefined, contactStopped: boolean) => !contactStopped && !!address?.trim();
