// Documents made at test time: PDFs of any length written object by object,
// and a Word file put together with jszip, so no binary sits in the tree.

import JSZip from 'jszip';

/**
 * A valid PDF of `pages` Letter pages, each saying its number in large type,
 * or `words` (plain letters, no brackets) when given.
 * @param {number} pages @param {string} [words]
 */
export function makePdf(pages, words) {
	/** @type {string[]} */
	const objects = [];
	const add = (/** @type {string} */ body) => objects.push(body) && objects.length;
	const catalog = add('');
	const tree = add('');
	const font = add('<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>');
	const kids = [];
	for (let number = 1; number <= pages; number++) {
		const text = `BT /F1 ${words ? 28 : 48} Tf 72 680 Td (${words ?? `Page ${number}`}) Tj ET`;
		const content = add(`<< /Length ${text.length} >>\nstream\n${text}\nendstream`);
		kids.push(add(`<< /Type /Page /Parent ${tree} 0 R /MediaBox [0 0 612 792] /Contents ${content} 0 R /Resources << /Font << /F1 ${font} 0 R >> >> >>`));
	}
	objects[catalog - 1] = `<< /Type /Catalog /Pages ${tree} 0 R >>`;
	objects[tree - 1] = `<< /Type /Pages /Kids [${kids.map((k) => `${k} 0 R`).join(' ')}] /Count ${kids.length} >>`;
	let out = '%PDF-1.4\n';
	const offsets = objects.map((body, index) => {
		const at = out.length;
		out += `${index + 1} 0 obj\n${body}\nendobj\n`;
		return at;
	});
	const xref = out.length;
	out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
	out += offsets.map((at) => `${String(at).padStart(10, '0')} 00000 n \n`).join('');
	out += `trailer\n<< /Size ${objects.length + 1} /Root ${catalog} 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
	return Buffer.from(out, 'latin1');
}

/** The first part of a PDF, cut off before its page tree: no reader can draw it. */
export const truncated = (/** @type {Buffer} */ pdf) => pdf.subarray(0, 40);

const W =
	'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"';

/**
 * A Word file with one paragraph and two links: a safe https: one and a javascript: one.
 * `hostile` adds what a file may carry against the page showing it: an embedded
 * HTML part (an alt chunk) and a paragraph style whose name is written into a
 * style sheet.
 * @param {string} [paragraph] @param {{ altChunk: string, styleId: string }} [hostile]
 */
export async function makeDocx(paragraph = 'Site induction: read before starting work.', hostile) {
	const zip = new JSZip();
	const part = (/** @type {string} */ name, /** @type {string} */ type) => `<Override PartName="${name}" ContentType="${type}"/>`;
	const relationship = (/** @type {string} */ id, /** @type {string} */ type, /** @type {string} */ target, external = false) =>
		`<Relationship Id="${id}" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/${type}" Target="${target}"${external ? ' TargetMode="External"' : ''}/>`;
	zip.file(
		'[Content_Types].xml',
		'<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">' +
			'<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>' +
			'<Default Extension="xml" ContentType="application/xml"/>' +
			(hostile ? '<Default Extension="html" ContentType="text/html"/>' : '') +
			part('/word/document.xml', 'application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml') +
			(hostile ? part('/word/styles.xml', 'application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml') : '') +
			'</Types>'
	);
	zip.file(
		'_rels/.rels',
		'<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
			relationship('rId1', 'officeDocument', 'word/document.xml') +
			'</Relationships>'
	);
	zip.file(
		'word/_rels/document.xml.rels',
		'<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
			relationship('rLink1', 'hyperlink', 'https://example.com/rules', true) +
			relationship('rLink2', 'hyperlink', 'javascript:alert(1)', true) +
			(hostile ? relationship('rStyles', 'styles', 'styles.xml') + relationship('rChunk', 'aFChunk', 'chunk.html') : '') +
			'</Relationships>'
	);
	const run = (/** @type {string} */ text) => `<w:r><w:t xml:space="preserve">${text}</w:t></w:r>`;
	const escaped = (/** @type {string} */ text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/"/g, '&quot;');
	if (hostile) {
		zip.file(
			'word/styles.xml',
			`<?xml version="1.0" encoding="UTF-8"?><w:styles ${W}><w:style w:type="paragraph" w:styleId="${escaped(hostile.styleId)}">` +
				'<w:name w:val="Hostile"/><w:rPr><w:b/></w:rPr></w:style></w:styles>'
		);
		zip.file('word/chunk.html', hostile.altChunk);
	}
	const styled = hostile ? `<w:pPr><w:pStyle w:val="${escaped(hostile.styleId)}"/></w:pPr>` : '';
	zip.file(
		'word/document.xml',
		`<?xml version="1.0" encoding="UTF-8"?><w:document ${W}><w:body>` +
			`<w:p>${styled}${run(paragraph)}</w:p>` +
			(hostile ? '<w:altChunk r:id="rChunk"/>' : '') +
			`<w:p><w:hyperlink r:id="rLink1">${run('Safety rules')}</w:hyperlink></w:p>` +
			`<w:p><w:hyperlink r:id="rLink2">${run('Bad link')}</w:hyperlink></w:p>` +
			'<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440"/></w:sectPr>' +
			'</w:body></w:document>'
	);
	return await zip.generateAsync({ type: 'nodebuffer' });
}
