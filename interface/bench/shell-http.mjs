// What the HTTP plugin benchmarks share: the fake web service over TLS
// standing for a storage host, curl's timed transfers to it, the real window
// of a program that honours the test transport with the page's own HTTP
// module as `window.ShellHttp`, and the report of both against each other.

import { execFile } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { bundle } from './bundle.mjs';
import { median } from './node-entry.mjs';
import { startFakeWebsite } from '../e2e/fake-website.mjs';
import { startProgram } from '../../tests/ui/program.mjs';
import { goal } from './goals.mjs';

export const STORAGE_HOST = 'storage.googleapis.com';

/** The goal of a transfer through the real window: at most 3 × curl's time for the same bytes. */
export const transferGoal = (what, transfer) => ({ figure: `${what}, ${transfer}, real window vs curl`, limit: 3, unit: 'x', digits: 2 });

/**
 * `size` bytes from a simple generator, the same on every side, that nothing
 * compresses away. Self-contained: pages make them from its source text.
 */
export function benchBytes(size) {
	const bytes = new Uint8Array(size);
	let x = 2463534242;
	for (let i = 0; i < size; i++) {
		x ^= x << 13;
		x ^= x >>> 17;
		x ^= x << 5;
		bytes[i] = x & 255;
	}
	return bytes;
}

/** The fake web service for the storage host; `close` ends it and the window. */
export async function startShellHttpBench() {
	const dir = await mkdtemp(join(tmpdir(), 'solvaro-http-bench-'));
	const website = await startFakeWebsite({ tls: { hosts: [STORAGE_HOST] } });
	const transport = join(dir, 'transport.json');
	await writeFile(transport, JSON.stringify({ ca_file: website.caFile, hosts: { [`${STORAGE_HOST}:443`]: website.port } }));
	let window;
	return {
		dir,
		website,
		/** curl with `args` against the fake as the storage host; its total time in ms. */
		async curl(args) {
			// Not a blocking call: the fake answering it runs in this process.
			const { stdout: seconds } = await promisify(execFile)('curl', [
				'-sS',
				'--fail',
				'-w',
				'%{time_total}',
				'--cacert',
				website.caFile,
				'--connect-to',
				`${STORAGE_HOST}:443:127.0.0.1:${website.port}`,
				...args
			]);
			return Number(seconds) * 1000;
		},
		/** The real window with the page's HTTP module as `window.ShellHttp`. */
		async openWindow(program) {
			window = await startProgram(program, { env: { SOLVARO_TEST_TRANSPORT: transport } });
			const code = (await bundle(fileURLToPath(new URL('./shell-http-entry.ts', import.meta.url)), 'ShellHttp')).replace(/^"use strict";/, '');
			// The driver runs scripts as function bodies: the bundle's `var` global would stay local.
			await window.run(`${code}\nwindow.ShellHttp = ShellHttp; return true;`);
			return window;
		},
		/**
		 * Prints both medians and checks the window's against curl's (transferGoal).
		 * `local` ({ ms, what }): the web view's own handing over of the same
		 * bytes, timed in the same turns; against curl's time it is the floor.
		 */
		report(what, transfer, curlMs, windowMs, local) {
			const load = loadavg()
				.map((l) => l.toFixed(1))
				.join(' ');
			const c = median([...curlMs]);
			const w = median([...windowMs]);
			console.log(`${what} (curl): ${transfer} median ${Math.round(c)} ms (runs ${curlMs.map(Math.round).join(', ')})`);
			let floor;
			if (local) {
				const l = median([...local.ms]);
				console.log(`${what} (WebKitGTK), the same bytes from a local file: median ${Math.round(l)} ms (runs ${local.ms.map(Math.round).join(', ')})`);
				floor = { value: l / c, what: local.what };
			}
			console.log(
				`${what} (WebKitGTK): ${transfer} median ${Math.round(w)} ms (runs ${windowMs.map(Math.round).join(', ')}), ${(w / c).toFixed(2)} x curl ${goal(transferGoal(what, transfer).figure, w / c, { floor })}, load ${load}`
			);
		},
		async close() {
			await window?.close();
			await website.close();
			await rm(dir, { recursive: true, force: true });
		}
	};
}
