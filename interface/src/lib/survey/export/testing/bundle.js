// The plan export's one entry bundled by esbuild (the copy Vite brings) into
// a script that sets `PlanExport.buildPlanFiles` on the page that runs it,
// and the in-page code that hands its files back as base64.

import { build } from 'esbuild';
import { fileURLToPath } from 'node:url';

const entry = fileURLToPath(new URL('../plan-files.ts', import.meta.url));

/** The bundle's source text; `from` replaces the export's own entry. */
export async function planExportBundle(from = entry) {
	const result = await build({
		entryPoints: [from],
		bundle: true,
		write: false,
		format: 'iife',
		globalName: 'PlanExport',
		target: 'es2020',
		logLevel: 'silent'
	});
	return result.outputFiles[0].text;
}

/**
 * Page-side: runs the bundled entry on `view` and answers
 * {files: [{format, fileName, contentType, base64}]} or {error}.
 * Self-contained, sent to the page as source text.
 * @param {{ view: unknown, unit: string, now: number, firm: string }} args
 */
export async function runPlanExport({ view, unit, now, firm }) {
	const exporter = /** @type {any} */ (window).PlanExport;
	try {
		const files = await exporter.buildPlanFiles(view, { unit, now: new Date(now), firm });
		return {
			files: files.map((/** @type {any} */ file) => {
				let binary = '';
				for (let i = 0; i < file.bytes.length; i += 0x8000) {
					binary += String.fromCharCode(...file.bytes.subarray(i, i + 0x8000));
				}
				return { format: file.format, fileName: file.fileName, contentType: file.contentType, base64: btoa(binary) };
			})
		};
	} catch (error) {
		return { error: error instanceof Error ? error.message : String(error) };
	}
}
