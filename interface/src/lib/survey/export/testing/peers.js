// What other programs make of the plan's exported files: qpdf's check,
// pdfinfo and pdfimages on the PDF, xmllint and rsvg-convert on the SVG, and
// the size of a PNG. Shared by the unit, browser and real-window tests.

import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';

/** @param {string} program @param {string[]} args */
function run(program, args) {
	const ran = spawnSync(program, args, { encoding: 'utf8' });
	if (ran.error) throw ran.error;
	return { status: ran.status, out: ran.stdout + ran.stderr };
}

/** Width and height of a PNG file, from its header. @param {string} path */
export function pngSize(path) {
	const bytes = readFileSync(path);
	if (bytes.toString('latin1', 1, 4) !== 'PNG') throw new Error(`${path} is not a PNG`);
	return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

/** qpdf, pdfinfo and pdfimages on a PDF file. @param {string} path */
export function pdfPeers(path) {
	const qpdf = run('qpdf', ['--check', path]);
	const info = run('pdfinfo', [path]);
	const field = (/** @type {string} */ name) => new RegExp(`^${name}:\\s*(.*)$`, 'm').exec(info.out)?.[1];
	// "page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio", after two heading lines.
	const images = run('pdfimages', ['-list', path])
		.out.split('\n')
		.slice(2)
		.filter((row) => row.trim())
		.map((row) => row.trim().split(/\s+/))
		.map((cols) => ({ type: cols[2], width: Number(cols[3]), height: Number(cols[4]), color: cols[5], enc: cols[8] }));
	return {
		qpdf: { status: qpdf.status, out: qpdf.out },
		pageSize: field('Page size'),
		title: field('Title'),
		producer: field('Producer'),
		version: field('PDF version'),
		pages: Number(field('Pages')),
		images
	};
}

/**
 * xmllint's word on an SVG file, and the size rsvg-convert draws it at.
 * @param {string} path @param {string} pngPath
 */
export function svgPeers(path, pngPath) {
	const xmllint = run('xmllint', ['--noout', path]);
	const rsvg = run('rsvg-convert', ['-o', pngPath, path]);
	return { xmllint, rsvg, drawn: rsvg.status === 0 ? pngSize(pngPath) : null };
}
