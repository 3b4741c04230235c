// A 20 MB document as the document viewer downloads one: a GET from the
// storage host through the real window's HTTP plugin (the page's own module,
// the body handed back over the bridge as raw bytes), against curl's GET of
// the same bytes from the same fake web service, both in this run (goal: the
// window at most 3 × curl). Each is timed until the bytes are in hand (in
// the page; for curl, on the disk); medians of a few. Beside them, in the
// same turns, the page reads the same bytes from a local file as a raw-bytes
// answer: the page reads the download as it comes, so that is the least the
// window can take. A second download in each turn goes through the plugin's
// calls one by one, stamped, to show where the window's time goes: bytes
// arriving in the plugin, pieces handed over, the page holding them.
// Usage: node bench/document-download.mjs PROGRAM
//   PROGRAM: a program that honours the test transport (the bench build's
//   solvaro-bench-window, or a test build's solvaro), run
//   under a display (xvfb-run)

import { mkdir, readFile, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { declareGoals } from './goals.mjs';
import { median } from './node-entry.mjs';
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
	const steps = [];
	const fetchedMs = [];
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
				        const fetched = performance.now() - start;
				        const body = new Uint8Array(await r.arrayBuffer());
				        window.__got = { status: r.status, ms: performance.now() - start, fetched, size: body.length, sum: window.__checksum(body) };
				      },
				      (e) => { window.__got = { error: String(e) }; });
			 return true;`,
			address
		);
		const got = await window.until('return window.__got;', `the window's download ${i + 1}`, 600_000);
		if (got.error || got.status !== 200) throw new Error(`window: ${JSON.stringify(got)}`);
		if (got.size !== bytes.length || got.sum !== checksum(bytes)) throw new Error('window: other bytes arrived');
		windowMs.push(got.ms);
		fetchedMs.push(got.fetched);
		// The same download through the plugin's own calls, each step stamped:
		// where the time goes. After a curl of its own, as the timed one is.
		curlMs.push(await bench.curl(['-o', saved, address]));
		await window.run(
			`window.__steps = undefined;
			 const b = window.__SOLVARO__;
			 const start = performance.now();
			 const at = () => performance.now() - start;
			 (async () => {
				const rid = await b.invoke('plugin:http|fetch', { clientConfig: { method: 'GET', url: a[0], headers: [], connectTimeout: 120000 } });
				const registered = at();
				let sent;
				const sending = b.invoke('plugin:http|fetch_send', { rid }).then((answer) => { sent = at(); return answer; });
				const pieces = [];
				for (;;) {
					const piece = await b.invokeBytes('plugin:http|fetch_read_body', { rid });
					if (piece.length === 0) break;
					pieces.push({ at: at(), bytes: piece });
				}
				const ended = at();
				await sending;
				const whole = new Uint8Array(pieces.reduce((size, p) => size + p.bytes.length, 0));
				let offset = 0;
				for (const p of pieces) { whole.set(p.bytes, offset); offset += p.bytes.length; }
				window.__steps = { registered, sent, first: pieces[0].at, last: pieces.at(-1).at, ended, held: at(), pieces: pieces.length, size: whole.length };
			 })().catch((e) => { window.__steps = { error: String(e) }; });
			 return true;`,
			address
		);
		const stamped = await window.until('return window.__steps;', `the window's stamped download ${i + 1}`, 600_000);
		if (stamped.error || stamped.size !== bytes.length) throw new Error(`window, stamped: ${JSON.stringify(stamped)}`);
		steps.push(stamped);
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
	const step = (name) => Math.round(median(steps.map((stamped) => stamped[name])));
	console.log(
		`document download (WebKitGTK), where the time goes, medians from the request: registered ${step('registered')} ms, first piece handed over ${step('first')} ms, every byte in the plugin (the send answered) ${step('sent')} ms, last piece handed over ${step('last')} ms, the closing read ${step('ended')} ms, the page holding the bytes joined ${step('held')} ms; ${step('pieces')} pieces. Through the page's module: its response in hand ${Math.round(median(fetchedMs))} ms, read whole (arrayBuffer) ${Math.round(median(windowMs))} ms`
	);
	bench.report('document download', `${MB} MB GET`, curlMs, windowMs, {
		ms: localMs,
		what: 'the web view reading the same bytes from a local file'
	});
} finally {
	await bench.close();
}
