// Builds the bare viewer page into a temporary folder, as the interface itself is built.

import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { svelte } from '@sveltejs/vite-plugin-svelte';
import { build } from 'vite';

export async function buildViewerPage() {
	const outDir = mkdtempSync(join(tmpdir(), 'viewer-page-'));
	await build({
		configFile: false,
		logLevel: 'error',
		root: fileURLToPath(new URL('.', import.meta.url)),
		plugins: [svelte()],
		resolve: { alias: { $lib: fileURLToPath(new URL('../../src/lib', import.meta.url)) } },
		build: { outDir, emptyOutDir: true }
	});
	return outDir;
}
