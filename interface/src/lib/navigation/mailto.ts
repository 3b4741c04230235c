// A "mailto:" link to a stored address. The address is encoded whole, so a
// "?" or "&" stored in it stays part of the address and can never add a
// header of its own (a pre-filled Bcc, say).

export function mailtoLink(address: string, subject?: string): string {
	const link = `mailto:${encodeURIComponent(address)}`;
	return subject === undefined ? link : `${link}?subject=${encodeURIComponent(subject)}`;
}
