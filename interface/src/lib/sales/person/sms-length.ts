// How many SMS parts a text takes and how much room is left in the last one.
// A text is sent in the GSM 7-bit default alphabet when every character is in
// it or its extension table; one character outside makes the whole text UCS-2.

const BASIC = '@£$¥èéùìòÇ\nØø\rÅåΔ_ΦΓΛΩΠΨΣΘΞÆæßÉ !"#¤%&\'()*+,-./0123456789:;<=>?¡ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÑÜ§¿abcdefghijklmnopqrstuvwxyzäöñüà';
// Each costs an escape and the character: two units.
const EXTENSION = '^{}\\[~]|€\f';

// Indexed by UTF-16 code unit: 1 basic, 2 extension, 0 outside the alphabet.
const UNITS = new Uint8Array(65536);
for (const c of BASIC) UNITS[c.charCodeAt(0)] = 1;
for (const c of EXTENSION) UNITS[c.charCodeAt(0)] = 2;

export interface SmsLength {
	encoding: 'gsm' | 'ucs2';
	units: number;
	parts: number;
	/** Units still free in the parts used. */
	left: number;
}

const SINGLE = { gsm: 160, ucs2: 70 } as const;
const PER_PART = { gsm: 153, ucs2: 67 } as const;

export function smsLength(text: string): SmsLength {
	let units = 0;
	for (let i = 0; i < text.length; i++) {
		const u = UNITS[text.charCodeAt(i)];
		if (u === 0) return measured('ucs2', text.length);
		units += u;
	}
	return measured('gsm', units);
}

function measured(encoding: 'gsm' | 'ucs2', units: number): SmsLength {
	if (units === 0) return { encoding, units, parts: 0, left: SINGLE[encoding] };
	const parts = units <= SINGLE[encoding] ? 1 : Math.ceil(units / PER_PART[encoding]);
	const capacity = parts === 1 ? SINGLE[encoding] : parts * PER_PART[encoding];
	return { encoding, units, parts, left: capacity - units };
}

/** " · 2 parts · 145 left", with " (special characters)" for a UCS-2 text. */
export function smsLengthText(length: SmsLength): string {
	const parts = `${length.parts} ${length.parts === 1 ? 'part' : 'parts'}`;
	return ` · ${parts} · ${length.left} left${length.encoding === 'ucs2' ? ' (special characters)' : ''}`;
}
