// The two-step form that proves a phone is the rep's: how the code travels
// for the number typed, and the words of each step.

export type PhoneKind = 'mobile' | 'landline' | 'unknown';

/** A mobile (07) gets a text, a landline (01, 02, 03) a call; +44 and 0044 read as 0. */
export function phoneKind(typed: string): PhoneKind {
	let d = typed.replace(/[\s\-().]/g, '');
	const intl = /^(\+44|0044)0?/.exec(d);
	if (intl) d = '0' + d.slice(intl[0].length);
	if (d.startsWith('07')) return 'mobile';
	if (/^0[123]/.test(d)) return 'landline';
	return 'unknown';
}

export function sendLabel(kind: PhoneKind, sending: boolean): string {
	if (sending) return 'Sending…';
	return kind === 'landline' ? 'Call me with the code' : kind === 'mobile' ? 'Text me a code' : 'Send me a code';
}

export const codePrompt = (phone: string, method: 'sms' | 'call') =>
	method === 'call' ? `Enter the code we read out when we called ${phone}.` : `Enter the code we texted to ${phone}.`;

export const isCode = (code: string) => /^\d{6}$/.test(code);
