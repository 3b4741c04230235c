import { sveltekit } from '@sveltejs/kit/vite';
import { defineConfig } from 'vitest/config';

export default defineConfig({
	plugins: [sveltekit()],
	test: {
		include: ['src/**/*.spec.ts'],
		environment: 'happy-dom',
		setupFiles: ['src/lib/native/mock.setup.ts'],
		restoreMocks: true
	}
});
