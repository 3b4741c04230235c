// The short reference a sample person is known by: "Morvel-" and six
// characters from an alphabet without look-alikes, derived from the lead id.

const ALPHABET = '23456789ABCDEFGHJKMNPQRSTUVWXYZ';
const FNV_OFFSET = 2166136261;
const FNV_PRIME = 16777619;
const GOLDEN = 2654435761;

/** The 32-bit FNV-1a hash of the text's characters. */
export function fnv1a(text: string): number {
	let hash = FNV_OFFSET;
	for (let i = 0; i < text.length; i++) hash = Math.imul(hash ^ text.charCodeAt(i), FNV_PRIME) >>> 0;
	return hash;
}

export function sampleReference(leadId: string): string {
	let hash = fnv1a(leadId);
	let out = '';
	for (let round = 0; round < 6; round++) {
		out += ALPHABET[hash % ALPHABET.length];
		const next = Math.floor(hash / ALPHABET.length);
		// Once the hash runs out, stir it so the remaining characters still vary.
		hash = next !== 0 ? next : Math.imul(hash + round + 1, GOLDEN) >>> 0;
	}
	return `Morvel-${out}`;
}
