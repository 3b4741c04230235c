// A one-page PDF 1.4 around a JPEG of the plan, written byte by byte: the
// picture fitted to an A4 page, less a margin, and centred. Offsets in the
// cross-reference table are byte positions; texts go as UTF-16BE hex strings
// with their byte-order mark, so no character can be cut or break the file.

import { wellFormed } from './plan-svg';

const A4_LONG = 841.89;
const A4_SHORT = 595.28;
const MARGIN = 28;

export interface PdfInfo {
	title: string;
	producer: string;
}

/** The page and where the picture sits on it, in points. */
export function pdfPlacement(width: number, height: number) {
	const landscape = width >= height;
	const page = landscape ? { width: A4_LONG, height: A4_SHORT } : { width: A4_SHORT, height: A4_LONG };
	const fit = Math.min((page.width - 2 * MARGIN) / width, (page.height - 2 * MARGIN) / height);
	const w = width * fit;
	const h = height * fit;
	return { page, w, h, x: (page.width - w) / 2, y: (page.height - h) / 2 };
}

/** <FEFF…>: the text as UTF-16BE hex with its byte-order mark. */
export function pdfTextString(text: string): string {
	let hex = 'FEFF';
	const whole = wellFormed(text);
	for (let i = 0; i < whole.length; i++) hex += whole.charCodeAt(i).toString(16).toUpperCase().padStart(4, '0');
	return `<${hex}>`;
}

const ascii = (text: string) => Uint8Array.from(text, (c) => c.charCodeAt(0));

/** The PDF file of a JPEG `width` × `height` pixels. */
export function planPdf(jpeg: Uint8Array, width: number, height: number, info: PdfInfo): Uint8Array {
	const { page, w, h, x, y } = pdfPlacement(width, height);
	const content = `q ${w.toFixed(2)} 0 0 ${h.toFixed(2)} ${x.toFixed(2)} ${y.toFixed(2)} cm /Im1 Do Q`;
	const objects: (string | Uint8Array)[][] = [
		['<< /Type /Catalog /Pages 2 0 R >>'],
		['<< /Type /Pages /Kids [3 0 R] /Count 1 >>'],
		[`<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ${page.width} ${page.height}] ` + '/Resources << /XObject << /Im1 4 0 R >> >> /Contents 5 0 R >>'],
		[
			`<< /Type /XObject /Subtype /Image /Width ${width} /Height ${height} /ColorSpace /DeviceRGB ` +
				`/BitsPerComponent 8 /Filter /DCTDecode /Length ${jpeg.length} >>\nstream\n`,
			jpeg,
			'\nendstream'
		],
		[`<< /Length ${content.length} >>\nstream\n${content}\nendstream`],
		[`<< /Title ${pdfTextString(info.title)} /Producer ${pdfTextString(info.producer)} >>`]
	];

	const parts: Uint8Array[] = [ascii('%PDF-1.4\n%'), Uint8Array.of(0xe2, 0xe3, 0xcf, 0xd3), ascii('\n')];
	let length = parts.reduce((sum, p) => sum + p.length, 0);
	const push = (part: string | Uint8Array) => {
		const bytes = typeof part === 'string' ? ascii(part) : part;
		parts.push(bytes);
		length += bytes.length;
	};
	const offsets: number[] = [];
	objects.forEach((pieces, i) => {
		offsets.push(length);
		push(`${i + 1} 0 obj\n`);
		pieces.forEach(push);
		push('\nendobj\n');
	});
	const xref = length;
	push(`xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`);
	for (const offset of offsets) push(`${String(offset).padStart(10, '0')} 00000 n \n`);
	push(`trailer\n<< /Size ${objects.length + 1} /Root 1 0 R /Info 6 0 R >>\nstartxref\n${xref}\n%%EOF\n`);

	const file = new Uint8Array(length);
	let at = 0;
	for (const part of parts) {
		file.set(part, at);
		at += part.length;
	}
	return file;
}
