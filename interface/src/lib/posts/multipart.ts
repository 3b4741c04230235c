// One multipart form body as bytes: the shell's HTTP plugin carries bytes,
// not form data, so the body and its Content-Type are built here.

export interface FilePart {
	name: string;
	type: string;
	bytes: Uint8Array;
}

/** A random boundary that cannot occur in a quoted name. */
export function newBoundary(): string {
	return `----solvaro${crypto.randomUUID().replaceAll('-', '')}`;
}

// Quotes and line breaks would end the header's quoted name early.
const quoted = (value: string) => value.replace(/[\r\n"\\]/g, (c) => encodeURIComponent(c));

/** The body of the text `fields` and the one `file` part named `fileField`, with its Content-Type. */
export function multipartBody(
	fileField: string,
	file: FilePart,
	fields: Record<string, string>,
	boundary = newBoundary()
): { body: Uint8Array<ArrayBuffer>; contentType: string } {
	const encoder = new TextEncoder();
	const parts: Uint8Array[] = [];
	for (const [name, value] of Object.entries(fields)) {
		parts.push(encoder.encode(`--${boundary}\r\nContent-Disposition: form-data; name="${quoted(name)}"\r\n\r\n${value}\r\n`));
	}
	parts.push(
		encoder.encode(
			`--${boundary}\r\nContent-Disposition: form-data; name="${quoted(fileField)}"; filename="${quoted(file.name)}"\r\nContent-Type: ${file.type}\r\n\r\n`
		),
		file.bytes,
		encoder.encode(`\r\n--${boundary}--\r\n`)
	);
	const body = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
	let at = 0;
	for (const part of parts) {
		body.set(part, at);
		at += part.length;
	}
	return { body, contentType: `multipart/form-data; boundary=${boundary}` };
}
