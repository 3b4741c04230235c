// A 20 MB document as the document viewer downloads one: a GET from the
// storage host through the real window's HTTP plugin (the page's own module,
// the body handed back over the bridge as raw bytes), against curl's GET of
// the same bytes from the same fake web service, both in this run (goal: the
// window at most 3 × curl). Each is timed until the bytes are in hand (in
// the page; for curl, on the disk); medians of a few. Beside them, in the
// same turns, the page reads the same bytes from a local file as a raw-bytes
// answer: the page reads the download as it comes, so that is the least the
// window can take.
// Usage: node bench/document-download.mjs PROGRAM
//   PROGRAM: a program that honours the test transport (the bench build's
//   solvaro-bench-window, or a test build's solvaro), run
//   under a display (xvfb-run)

import { mkdir, readFile, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { declareGoals } from './goals.mjs';
import { STORAGE_HOST, benchBytes, startShellHttpBench, transferGoal } from './shell-http.mjs';

declareGoals([transferGoal('document download', '20 MB GET')]);

const [program = process.env.SOLVARO_PROGRAM] = process.argv.slice(2);
if (!program) throw new Error('usage: node bench/document-download.mjs PROGRAM');
const MB = 20;
const RUNS = Number(process.env.SOLVARO_BENCH_ROUNDS ?? 3);

/** A check of the bytes, the same in the page. */
function checksum(bytes) {
	let s = 0;
	for (let i = 0; i < bytes.length; i++) s = (s * 31 + bytes[i]) >>> 0;
	return s;
}

const bench = await startShellHttpBench();
try {
	const bytes = benchBytes(MB << 20);
	// A person's file in storage, as if put there earlier.
	const { sales } = bench.website;
	sales.uploads.push({ fileId: 'document.pdf', headers: { 'content-type': 'application/pdf' }, bytes: Buffer.from(bytes.buffer) });
	const address = `https://${STORAGE_HOST}/${sales.uploadBucket}/person-files/document.pdf`;

	const curlMs = [];
	const windowMs = [];
	const saved = join(bench.dir, 'curl.pdf');
	const window = await bench.openWindow(program);
	await window.run(`window.__checksum = ${checksum.toString()}; return true;`);
	// The web view's own cost of handing the page 20 MB as raw bytes: the
	// same bytes read from a local file, answered the way the download is.
	const documents = join(window.dataDir, 'documents');
	await mkdir(documents, { recursive: true });
	const local = join(documents, 'bench.pdf');
	await writeFile(local, bytes);
	const localMs = [];
	// curl and the window in turns, so a slow spell of the machine weighs on both.
	for (let i = 0; i < RUNS; i++) {
		const ms = await bench.curl(['-o', saved, address]);
		if (Buffer.compare(await readFile(saved), bytes) !== 0) throw new Error('curl: other bytes arrived');
		curlMs.push(ms);
		// Started and then watched: one script may run at most 30 s under the driver.
		await window.run(
			`window.__got = undefined;
			 const start = performance.now();
			 window.ShellHttp.http
				.fetch(a[0], { connectTimeout: 120000 })
				.then(async (r) => {
				        const body = new Uint8Array(await r.arrayBuffer());
				        window.__got = { status: r.status, ms: performance.now() - start, size: body.length, sum: window.__checksum(body) };
				      },
				      (e) => { window.__got = { error: String(e) }; });
			 return true;`,
			address
		);
		const got = await window.until('return window.__got;', `the window's download ${i + 1}`, 600_000);
		if (got.error || got.status !== 200) throw new Error(`window: ${JSON.stringify(got)}`);
		if (got.size !== bytes.length || got.sum !== checksum(bytes)) throw new Error('window: other bytes arrived');
		windowMs.push(got.ms);
		const read = await window.run(
			`const start = performance.now();
			 return window.__SOLVARO__.invokeBytes('plugin:fs|read_file', { path: a[0] }).then((body) => ({
				        ms: performance.now() - start,
				        size: body.length,
				        sum: window.__checksum(body)
				      }));`,
			local
		);
		if (read.size !== bytes.length || read.sum !== checksum(bytes)) throw new Error('local file: other bytes arrived');
		localMs.push(read.ms);
	}
	bench.report('document download', `${MB} MB GET`, curlMs, windowMs, {
		ms: localMs,
		what: 'the web view reading the same bytes from a local file'
	});
} finally {
	await bench.close();
}
