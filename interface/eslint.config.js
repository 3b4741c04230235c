import js from '@eslint/js';
import svelte from 'eslint-plugin-svelte';
import { defineConfig } from 'eslint/config';
import globals from 'globals';
import ts from 'typescript-eslint';
import svelteConfig from './svelte.config.js';

// ESLint caches its configuration as data, so the kit's TypeScript hook (a
// function, which only the type check needs) stays out of it.
const { typescript: _typescript, ...kit } = svelteConfig.kit;

export default defineConfig(
	{ ignores: ['build/', '.svelte-kit/', 'src/lib/native/commands.gen.ts'] },
	js.configs.recommended,
	ts.configs.recommended,
	svelte.configs.recommended,
	{
		languageOptions: { globals: { ...globals.browser, ...globals.node } },
		rules: {
			// TypeScript itself reports undefined names, and knows the ambient types this rule does not.
			'no-undef': 'off',
			// A leading underscore marks a name left unused on purpose.
			'@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_', ignoreRestSiblings: true }],
			// The page is always served from the root (no base path), so resolve() would change no link.
			'svelte/no-navigation-without-resolve': 'off',
			// Reactive state is held in $state and replaced, never mutated; the plain Maps, Sets
			// and Dates left are local or deliberately not reactive.
			'svelte/prefer-svelte-reactivity': 'off',
			// Svelte drops the spaces at the edges of a block or an element; {' · '} keeps them.
			'svelte/no-useless-mustaches': 'off'
		}
	},
	{
		files: ['**/*.svelte', '**/*.svelte.ts', '**/*.svelte.js'],
		languageOptions: { parserOptions: { parser: ts.parser, extraFileExtensions: ['.svelte'], svelteConfig: { ...svelteConfig, kit } } }
	}
);
