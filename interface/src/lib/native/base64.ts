// Bytes as standard Base64 text, for the shell's calls that carry a file.

// A multiple of three bytes, so the slices' texts join without padding
// between them; small enough to pass as one call's arguments.
const SLICE = 0x6000;

export function base64Of(bytes: Uint8Array): string {
	const parts: string[] = [];
	for (let at = 0; at < bytes.length; at += SLICE) parts.push(btoa(String.fromCharCode(...bytes.subarray(at, at + SLICE))));
	return parts.join('');
}
