// Builds a bare page of interface modules (a folder holding index.html and its
// script) into a temporary folder, as the interface itself is built.

import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { svelte } from '@sveltejs/vite-plugin-svelte';
import { build } from 'vite';
import app from '../svelte.config.js';

/** @param {URL} folder the page's folder; resolves to the folder it was built into. */
export async function buildBarePage(folder) {
	const outDir = mkdtempSync(join(tmpdir(), 'bare-page-'));
	await build({
		configFile: false,
		logLevel: 'error',
		root: fileURLToPath(folder),
		plugins: [svelte()],
		// The interface's own aliases, so modules resolve as in the app.
		resolve: { alias: { ...app.kit?.alias, $lib: fileURLToPath(new URL('../src/lib', import.meta.url)) } },
		build: { outDir, emptyOutDir: true }
	});
	return outDir;
}
