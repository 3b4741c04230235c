import { sveltekit } from '@sveltejs/kit/vite';
import { defineConfig } from 'vitest/config';

export default defineConfig({
	plugins: [sveltekit()],
	// Components under test mount as in the web view, not as on a server.
	resolve: process.env.VITEST ? { conditions: ['browser'] } : undefined,
	test: {
		include: ['src/**/*.test.ts'],
		environment: 'happy-dom',
		setupFiles: ['src/lib/native/mock.setup.ts'],
		restoreMocks: true,
		// One window per worker (the setup file starts each file afresh).
		isolate: false,
		// The survey and documented-reply cases start the program (its sanitizer
		// build); with two test runs on one machine that alone can outlast the
		// 5 s and 10 s defaults.
		testTimeout: 60_000,
		hookTimeout: 60_000
	}
});
