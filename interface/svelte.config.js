import adapter from '@sveltejs/adapter-static';
import { vitePreprocess } from '@sveltejs/vite-plugin-svelte';
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

/** @type {import('@sveltejs/kit').Config} */
export default {
	preprocess: vitePreprocess(),
	kit: {
		// One page, "index.html", answers every path: the native side serves it for
		// any address it does not hold, and the router takes over from there.
		// Written where the build folder asks (SOLVARO_INTERFACE_DIST), else to build/.
		adapter: adapter({
			fallback: 'index.html',
			strict: true,
			pages: process.env.SOLVARO_INTERFACE_DIST ?? 'build',
			assets: process.env.SOLVARO_INTERFACE_DIST ?? 'build'
		}),
		// Absolute asset paths: the single page is served under every route's
		// address, so paths relative to the address would break below "/".
		paths: { relative: false },
		// The deployment's settings file, replaceable when the build is configured.
		alias: {
			$deployment: resolve(process.env.SOLVARO_INTERFACE_SETTINGS ?? fileURLToPath(new URL('deployment.json', import.meta.url)))
		},
		// The benchmarks' page entries are checked with the interface, so a
		// rename breaks the check where it happens, not `make bench` later.
		typescript: {
			config: (config) => ({ ...config, include: [...config.include, '../bench/**/*.ts'] })
		}
	}
};
