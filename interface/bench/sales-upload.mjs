// A 25 MB upload as the sales screens send a plan: a PUT to the storage host
// through the real window's HTTP plugin (the page's own module, its body
// handed over the bridge as raw bytes), against curl's PUT of the same bytes
// to the same fake web service, both in this run (goal: the window at most
// 3 × curl). Each is timed until the answer is in hand; medians of a few.
// Usage: node bench/sales-upload.mjs PROGRAM
//   PROGRAM: a test build's solvaro (it honours the test transport), run
//   under a display (xvfb-run)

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

const [program = process.env.SOLVARO_PROGRAM] = process.argv.slice(2);
if (!program) throw new Error('usage: node bench/sales-upload.mjs PROGRAM');
const HOST = 'storage.googleapis.com';
const MB = 25;
const RUNS = Number(process.env.SOLVARO_BENCH_ROUNDS ?? 3);

/** The same bytes on both sides: a simple generator, so nothing compresses them away. */
function bytesOf(size) {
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

const dir = await mkdtemp(join(tmpdir(), 'solvaro-upload-bench-'));
const website = await startFakeWebsite({ tls: { hosts: [HOST] } });
let window;
try {
	const file = join(dir, 'plan.pdf');
	const bytes = bytesOf(MB << 20);
	await writeFile(file, bytes);
	const transport = join(dir, 'transport.json');
	await writeFile(transport, JSON.stringify({ ca_file: website.caFile, hosts: { [`${HOST}:443`]: website.port } }));
	const bucket = website.sales.uploadBucket;
	const address = (name) => `https://${HOST}/${bucket}/person-files/${name}`;
	const received = (name) => website.sales.uploads.find((u) => u.fileId === name)?.bytes;
	const same = (name) => Buffer.compare(received(name) ?? Buffer.alloc(0), Buffer.from(bytes.buffer)) === 0;

	const curlMs = [];
	for (let i = 0; i < RUNS; i++) {
		const name = `curl-${i}`;
		// Not a blocking call: the fake answering it runs in this process.
		const { stdout: seconds } = await promisify(execFile)('curl', [
			'-sS', '--fail', '-o', '/dev/null', '-w', '%{time_total}',
			'--cacert', website.caFile, '--connect-to', `${HOST}:443:127.0.0.1:${website.port}`,
			'-X', 'PUT', '-H', 'Content-Type: application/pdf', '-H', 'Expect:', '--data-binary', `@${file}`,
			address(name)
		]);
		if (!same(name)) throw new Error('curl: the fake received other bytes');
		curlMs.push(Number(seconds) * 1000);
	}

	window = await startProgram(program, { env: { SOLVARO_TEST_TRANSPORT: transport } });
	const code = (await bundle(fileURLToPath(new URL('./shell-http-entry.ts', import.meta.url)), 'SalesUpload')).replace(/^"use strict";/, '');
	// The driver runs scripts as function bodies: the bundle's `var` global would stay local.
	await window.run(`${code}\nwindow.SalesUpload = SalesUpload; return true;`);
	// The bytes made once in the page, as a plan's would be, outside the timing.
	await window.run(`window.__bytes = (${bytesOf.toString()})(a[0]); return true;`, MB << 20);
	const windowMs = [];
	for (let i = 0; i < RUNS; i++) {
		const name = `window-${i}`;
		// Started and then watched: one script may run at most 30 s under the driver.
		await window.run(
			`window.__sent = undefined;
			 const start = performance.now();
			 window.SalesUpload.http
				.fetch(a[0], { method: 'PUT', headers: { 'Content-Type': 'application/pdf' }, body: window.__bytes, connectTimeout: 120000 })
				.then(async (r) => { await r.arrayBuffer(); window.__sent = { status: r.status, ms: performance.now() - start }; },
				      (e) => { window.__sent = { error: String(e) }; });
			 return true;`,
			address(name)
		);
		const sent = await window.until('return window.__sent;', `the window's upload ${i + 1}`, 600_000);
		if (sent.error || sent.status !== 200) throw new Error(`window: ${JSON.stringify(sent)}`);
		if (!same(name)) throw new Error('window: the fake received other bytes');
		windowMs.push(sent.ms);
	}

	const load = loadavg().map((l) => l.toFixed(1)).join(' ');
	const c = median([...curlMs]);
	const w = median([...windowMs]);
	console.log(`sales upload (curl): ${MB} MB PUT median ${Math.round(c)} ms (runs ${curlMs.map(Math.round).join(', ')})`);
	console.log(
		`sales upload (WebKitGTK): ${MB} MB PUT median ${Math.round(w)} ms (runs ${windowMs.map(Math.round).join(', ')}), ${(w / c).toFixed(2)} x curl (goal <= 3), load ${load}`
	);
} finally {
	await window?.close();
	await website.close();
	await rm(dir, { recursive: true, force: true });
}
