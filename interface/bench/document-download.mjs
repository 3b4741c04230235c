// A 20 MB document as the document viewer downloads one: a GET from the
// storage host through the real window's HTTP plugin (the page's own module,
// the body handed back over the bridge as raw bytes), against curl's GET of
// the same bytes from the same fake web service, both in this run (goal: the
// window at most 3 × curl). Each is timed until the bytes are in hand in the
// page (for curl, on the disk); medians of a few.
// Usage: node bench/document-download.mjs PROGRAM
//   PROGRAM: a test build's solvaro (it honours the test transport), run
//   under a display (xvfb-run)

import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { bundle } from './bundle.mjs';
import { median } from './node-entry.mjs';
import { startFakeWebsite } from '../e2e/fake-website.mjs';
import { startProgram } from '../../tests/ui/program.mjs';

const [program = process.env.SOLVARO_PROGRAM] = process.argv.slice(2);
if (!program) throw new Error('usage: node bench/document-download.mjs PROGRAM');
const HOST = 'storage.googleapis.com';
const MB = 20;
const RUNS = Number(process.env.SOLVARO_BENCH_ROUNDS ?? 3);

/** Bytes nothing compresses away; the page checks them by this sum. */
function bytesOf(size) {
	const bytes = Buffer.alloc(size);
	let x = 2463534242;
	for (let i = 0; i < size; i++) {
		x ^= x << 13;
		x ^= x >>> 17;
		x ^= x << 5;
		bytes[i] = x & 255;
	}
	return bytes;
}
const sum = (bytes) => {
	let s = 0;
	for (let i = 0; i < bytes.length; i++) s = (s * 31 + bytes[i]) >>> 0;
	return s;
};

const dir = await mkdtemp(join(tmpdir(), 'solvaro-download-bench-'));
const website = await startFakeWebsite({ tls: { hosts: [HOST] } });
let window;
try {
	const bytes = bytesOf(MB << 20);
	// Served as storage serves a letter: no app header, no bearer.
	website.roof.letters.set('document.pdf', bytes);
	const address = `https://${HOST}/files/document.pdf`;
	const transport = join(dir, 'transport.json');
	await writeFile(transport, JSON.stringify({ ca_file: website.caFile, hosts: { [`${HOST}:443`]: website.port } }));

	const curlMs = [];
	const saved = join(dir, 'curl.pdf');
	for (let i = 0; i < RUNS; i++) {
		// Not a blocking call: the fake answering it runs in this process.
		const { stdout: seconds } = await promisify(execFile)('curl', [
			'-sS', '--fail', '-o', saved, '-w', '%{time_total}',
			'--cacert', website.caFile, '--connect-to', `${HOST}:443:127.0.0.1:${website.port}`, address
		]);
		if (Buffer.compare(await readFile(saved), bytes) !== 0) throw new Error('curl: other bytes arrived');
		curlMs.push(Number(seconds) * 1000);
	}

	window = await startProgram(program, { env: { SOLVARO_TEST_TRANSPORT: transport } });
	const code = (await bundle(fileURLToPath(new URL('./shell-http-entry.ts', import.meta.url)), 'ShellHttp')).replace(/^"use strict";/, '');
	// The driver runs scripts as function bodies: the bundle's `var` global would stay local.
	await window.run(`${code}\nwindow.ShellHttp = ShellHttp; window.__sum = ${sum.toString()}; return true;`);
	const windowMs = [];
	for (let i = 0; i < RUNS; i++) {
		// Started and then watched: one script may run at most 30 s under the driver.
		await window.run(
			`window.__got = undefined;
			 const start = performance.now();
			 window.ShellHttp.http
				.fetch(a[0], { connectTimeout: 120000 })
				.then(async (r) => { const body = new Uint8Array(await r.arrayBuffer()); window.__got = { status: r.status, ms: performance.now() - start, size: body.length, sum: window.__sum(body) }; },
				      (e) => { window.__got = { error: String(e) }; });
			 return true;`,
			address
		);
		const got = await window.until('return window.__got;', `the window's download ${i + 1}`, 600_000);
		if (got.error || got.status !== 200) throw new Error(`window: ${JSON.stringify(got)}`);
		if (got.size !== bytes.length || got.sum !== sum(bytes)) throw new Error('window: other bytes arrived');
		windowMs.push(got.ms);
	}

	const load = loadavg().map((l) => l.toFixed(1)).join(' ');
	const c = median([...curlMs]);
	const w = median([...windowMs]);
	console.log(`document download (curl): ${MB} MB GET median ${Math.round(c)} ms (runs ${curlMs.map(Math.round).join(', ')})`);
	console.log(
		`document download (WebKitGTK): ${MB} MB GET median ${Math.round(w)} ms (runs ${windowMs.map(Math.round).join(', ')}), ${(w / c).toFixed(2)} x curl (goal <= 3), load ${load}`
	);
} finally {
	await window?.close();
	await website.close();
	await rm(dir, { recursive: true, force: true });
}
