// The generated command types catch a page's wrong calls: each page below is
// checked by svelte-check beside the generated file and must fail with its
// error, while a right page passes.
import { execFile } from 'node:child_process';
import { copyFileSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

const run = promisify(execFile);
const PAGES: [string, string, string | null][] = [
	['Right.svelte', "invoke('get_media_file', { fileId: 'f1' }); invoke('list_surveys');", null],
	['UnknownCommand.svelte', "invoke('get_media_fle', { fileId: 'f1' });", `'"get_media_fle"' is not assignable`],
	['WrongType.svelte', "invoke('get_media_file', { fileId: 42 });", "Type 'number' is not assignable to type 'string'"],
	['MissingArgs.svelte', "invoke('get_media_file');", 'Expected 2 arguments, but got 1'],
	['WrongReply.svelte', "const ids: Promise<number[]> = invoke('list_surveys');", 'is not assignable to type']
];

let folder = '';
let errors: { file: string; message: string }[] = [];

beforeAll(async () => {
	// Outside the interface: svelte-check passes over anything under node_modules.
	folder = mkdtempSync(join(tmpdir(), 'command-types-'));
	for (const name of ['commands.gen.ts', 'bridge.ts']) copyFileSync(join('src/lib/native', name), join(folder, name));
	writeFileSync(
		join(folder, 'tsconfig.json'),
		JSON.stringify({
			compilerOptions: { strict: true, noEmit: true, module: 'esnext', target: 'esnext', moduleResolution: 'bundler' },
			include: ['*.ts', '*.svelte']
		})
	);
	for (const [name, body] of PAGES) {
		writeFileSync(join(folder, name), `<script lang="ts">\n\timport { invoke } from './commands.gen';\n\t${body}\n</script>\n`);
	}
	const check = resolve('node_modules/svelte-check/bin/svelte-check');
	const output = await run(process.execPath, [check, '--workspace', folder, '--output', 'machine'], {
		maxBuffer: 16 << 20
	}).then(
		(done) => done.stdout,
		(failed) => failed.stdout as string
	);
	errors = output
		.split('\n')
		.map((line) => /^\d+ ERROR "([^"]+)" \d+:\d+ (.*)$/.exec(line))
		.filter((match) => match !== null)
		.map((match) => ({ file: match[1], message: JSON.parse(match[2]) as string }));
}, 120_000);

afterAll(() => rmSync(folder, { recursive: true, force: true }));

describe('generated command types', () => {
	it.each(PAGES)('%s', (name, _body, error) => {
		const found = errors.filter((each) => each.file === name).map((each) => each.message);
		if (error === null) expect(found).toEqual([]);
		else expect(found.join('\n')).toContain(error);
	});

	it('the generated file and the bridge check clean on their own', () => {
		expect(errors.filter((each) => !each.file.endsWith('.svelte'))).toEqual([]);
	});
});
