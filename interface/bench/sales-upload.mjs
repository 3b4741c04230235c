// A 25 MB upload as the sales screens send a plan: a PUT to the storage host
// through the real window's HTTP plugin (the page's own module, its body
// handed over the bridge as raw bytes), against curl's PUT of the same bytes
// to the same fake web service, both in this run (goal: the window at most
// 3 × curl). Each is timed until the answer is in hand; medians of a few.
// Usage: node bench/sales-upload.mjs PROGRAM
//   PROGRAM: a program that honours the test transport (the bench build's
//   solvaro-bench-window, or a test build's solvaro), run
//   under a display (xvfb-run)

import { writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { declareGoals } from './goals.mjs';
import { STORAGE_HOST, benchBytes, startShellHttpBench, transferGoal } from './shell-http.mjs';

const MB = 25;
declareGoals([transferGoal('sales upload', `${MB} MB PUT`)]);

const [program = process.env.SOLVARO_PROGRAM] = process.argv.slice(2);
if (!program) throw new Error('usage: node bench/sales-upload.mjs PROGRAM');
const RUNS = Number(process.env.SOLVARO_BENCH_ROUNDS ?? 3);

const bench = await startShellHttpBench();
try {
	const { website } = bench;
	const file = join(bench.dir, 'plan.pdf');
	const bytes = benchBytes(MB << 20);
	await writeFile(file, bytes);
	const bucket = website.sales.uploadBucket;
	const address = (name) => `https://${STORAGE_HOST}/${bucket}/person-files/${name}`;
	const received = (name) => website.sales.uploads.find((u) => u.fileId === name)?.bytes;
	const same = (name) => Buffer.compare(received(name) ?? Buffer.alloc(0), bytes) === 0;

	const curlMs = [];
	for (let i = 0; i < RUNS; i++) {
		const name = `curl-${i}`;
		const ms = await bench.curl([
			'-o',
			'/dev/null',
			'-X',
			'PUT',
			'-H',
			'Content-Type: application/pdf',
			'-H',
			'Expect:',
			'--data-binary',
			`@${file}`,
			address(name)
		]);
		if (!same(name)) throw new Error('curl: the fake received other bytes');
		curlMs.push(ms);
	}

	const window = await bench.openWindow(program);
	// The bytes made once in the page, as a plan's would be, outside the timing.
	await window.run(`window.__bytes = (${benchBytes.toString()})(a[0]); return true;`, MB << 20);
	const windowMs = [];
	for (let i = 0; i < RUNS; i++) {
		const name = `window-${i}`;
		// Started and then watched: one script may run at most 30 s under the driver.
		await window.run(
			`window.__sent = undefined;
			 const start = performance.now();
			 window.ShellHttp.http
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
	bench.report('sales upload', `${MB} MB PUT`, curlMs, windowMs);
} finally {
	await bench.close();
}
