// The document viewer in a real browser, on a bare page holding only it:
// documents reached through the scripted HTTP plugin, refused addresses, a
// document closed while loading, and a blob under the program's own policy.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { once } from 'node:events';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { makeDocx, makePdf, truncated } from './document-fixtures.mjs';
import { startHarness } from './harness.mjs';
import { buildViewerPage } from './viewer-page/build.mjs';

const FILES = 'https://files.example';
// An embedded page that loads, runs and reaches its parent, and a style name that writes a rule for the whole page.
const HOSTILE = {
	altChunk:
		'<html><body><p>From the chunk</p><img src="https://tracker.example/pixel.png">' +
		'<script>parent.document.body.dataset.chunkRan = "1"</script></body></html>',
	styleId: 'X{}body{color:rgb(1,2,3);background:rgb(4,5,6)}x'
};

/** The fixtures on disk checked by the PDF tools, so the viewer is measured against them. */
function checkedPdf(pdf) {
	const folder = mkdtempSync(join(tmpdir(), 'viewer-pdf-'));
	try {
		const path = join(folder, 'three.pdf');
		writeFileSync(path, pdf);
		execFileSync('qpdf', ['--check', path]);
		return Number(/^Pages:\s+(\d+)/m.exec(execFileSync('pdfinfo', [path], { encoding: 'utf8' }))[1]);
	} finally {
		rmSync(folder, { recursive: true, force: true });
	}
}

/** Serves the fixtures on 127.0.0.1; "/slow.pdf" waits until `release()`. */
async function startFiles(files) {
	let release;
	const held = new Promise((resolve) => (release = resolve));
	const server = createServer(async (request, response) => {
		const path = new URL(request.url, 'http://x').pathname;
		if (path === '/docs/slow.pdf') await held;
		const body = files[path.replace('/docs/slow.pdf', '/docs/three.pdf')];
		// The scripted plugin fetches from the page, so the answers must allow its origin.
		response.setHeader('access-control-allow-origin', '*');
		if (!body) return response.writeHead(404).end('missing');
		response.writeHead(200, { 'content-type': 'application/octet-stream' }).end(body);
	});
	server.listen(0, '127.0.0.1');
	await once(server, 'listening');
	return { origin: `http://127.0.0.1:${server.address().port}`, release: () => release(), close: () => server.close() };
}

describe('document viewer', () => {
	let harness;
	let files;
	let folder;
	const pdf = makePdf(3);
	let pages;
	before(async () => {
		pages = checkedPdf(pdf);
		folder = await buildViewerPage();
		harness = await startHarness({ folder });
		files = await startFiles({
			'/docs/three.pdf': pdf,
			'/docs/cut.pdf': truncated(pdf),
			'/docs/induction.docx': await makeDocx(),
			'/docs/hostile.docx': await makeDocx(undefined, HOSTILE)
		});
	});
	after(async () => {
		await harness?.close();
		files?.close();
		if (folder) rmSync(folder, { recursive: true, force: true });
	});

	/** A page whose HTTP plugin reaches the fixtures as if they were at FILES. */
	async function viewerPage() {
		const opened = await harness.newPage({ bridge: { http: { [FILES]: files.origin } }, reachable: [files.origin] });
		const errors = [];
		opened.page.on('pageerror', (error) => errors.push(error.message));
		await opened.page.goto(harness.origin + '/');
		await opened.page.waitForFunction(() => typeof window.__showViewer === 'function');
		return { ...opened, errors };
	}

	const show = (page, props) => page.evaluate((p) => window.__showViewer(p), props);

	it('draws every page of a PDF fetched through the shell, labelled "Page i of n"', async () => {
		const { context, page, errors } = await viewerPage();
		await show(page, { address: `${FILES}/docs/three.pdf`, title: 'Method statement', fileType: 'application/octet-stream' });
		await page.getByText(`Page ${pages} of ${pages}`).waitFor();
		assert.equal(pages, 3);
		for (let i = 1; i <= pages; i++) assert.equal(await page.getByRole('img', { name: `Page ${i} of ${pages}` }).count(), 1);
		const width = await page
			.locator('canvas')
			.first()
			.evaluate((canvas) => canvas.getBoundingClientRect().width);
		assert.ok(width >= 280 && width <= 1100, String(width));
		assert.deepEqual(errors, []);
		await context.close();
	});

	it('shows a PDF that pdf.js cannot read in the frame, draws the next one, and renders a Word file with only its safe link', async () => {
		const { context, page } = await viewerPage();
		await show(page, { address: `${FILES}/docs/cut.pdf`, title: 'Cut short' });
		await page.locator('iframe.frame[src^="blob:"]').waitFor();
		assert.equal(await page.locator('canvas').count(), 0);
		// Documents share one pdf.js worker: the one that could not be read leaves it working for the next.
		await show(page, { address: `${FILES}/docs/three.pdf`, title: 'Sound' });
		await page.getByText(`Page ${pages} of ${pages}`).waitFor();

		await show(page, { address: `${FILES}/docs/induction.docx`, title: 'Induction' });
		const word = page.frameLocator('iframe.frame');
		await word.locator('.docx').getByText('Site induction: read before starting work.').waitFor();
		assert.equal(await word.getByRole('link', { name: 'Safety rules' }).getAttribute('href'), 'https://example.com/rules');
		assert.equal(await word.getByText('Bad link').locator('xpath=ancestor-or-self::a[@href]').count(), 0);
		await context.close();
	});

	// The file's embedded page would be a frame of the app's own origin, and a
	// style name such as `X{}body{…}x` a rule for the whole page: the file is
	// shown in a frame of its own, without scripts or the app's origin.
	it("shows a Word file with an embedded page and a hostile style name in a sandboxed frame, leaving the app's page as it was", async () => {
		const { context, page, errors } = await viewerPage();
		const remote = [];
		page.on('request', (request) => !request.url().startsWith('http://127.0.0.1') && !request.url().startsWith('data:') && remote.push(request.url()));
		const look = () => page.evaluate(() => [getComputedStyle(document.body).color, getComputedStyle(document.body).backgroundColor]);
		const before = await look();
		await show(page, { address: `${FILES}/docs/hostile.docx`, title: 'Hostile' });
		await page.frameLocator('iframe.frame').getByText('Site induction: read before starting work.').waitFor();

		const frame = page.locator('iframe');
		assert.equal(await frame.count(), 1);
		assert.equal(await frame.getAttribute('sandbox'), 'allow-popups allow-popups-to-escape-sandbox');
		// No frame whose document the page can reach, at any depth.
		assert.deepEqual(
			await page.evaluate(() =>
				[...Array(window.length).keys()].map((i) => {
					try {
						return window[i].document.URL;
					} catch {
						return 'closed';
					}
				})
			),
			['closed']
		);
		assert.doesNotMatch(await frame.getAttribute('srcdoc'), /<(iframe|script)\b/i);
		assert.deepEqual(await look(), before);
		assert.equal(await page.evaluate(() => document.body.dataset.chunkRan), undefined);
		assert.deepEqual(remote, []);
		assert.deepEqual(errors, []);
		await context.close();
	});

	it('frames only a blob of the page or a tutorial player, never its own origin or another site', async () => {
		const { context, page } = await harness.newPage();
		await page.goto(harness.origin + '/');
		const refused = await page.evaluate(async () => {
			const blocked = [];
			document.addEventListener('securitypolicyviolation', (e) => e.effectiveDirective === 'frame-src' && blocked.push(e.blockedURI));
			const blob = URL.createObjectURL(new Blob(['<p>blob</p>'], { type: 'text/html' }));
			const sources = [
				'/',
				'https://demo.firebaseapp.com/',
				'https://firebasestorage.googleapis.com/v0/b/x/o/y',
				blob,
				'https://www.youtube-nocookie.com/embed/x'
			];
			// Every frame ends its load, refused or not (the player finds no network here).
			await Promise.all(
				sources.map((src) => {
					const frame = document.createElement('iframe');
					const loaded = new Promise((resolve) => frame.addEventListener('load', resolve, { once: true }));
					frame.src = src;
					document.body.append(frame);
					return loaded;
				})
			);
			// The refusals are reported on their own, each soon after its frame's load.
			for (let waited = 0; blocked.length < 3 && waited < 10_000; waited += 100) await new Promise((resolve) => setTimeout(resolve, 100));
			return blocked.map((address) => new URL(address).origin);
		});
		assert.deepEqual(refused.sort(), [harness.origin, 'https://demo.firebaseapp.com', 'https://firebasestorage.googleapis.com'].sort());
		await context.close();
	});

	it('refuses an http: address with no download, and reports a missing file with its status', async () => {
		const { context, page } = await viewerPage();
		await show(page, { address: 'http://files.example/docs/three.pdf', title: 'Plain' });
		await page.getByText('This document link is not a secure web address, so it was not opened.').waitFor();
		assert.equal(await page.locator('.file-view').getByRole('button', { name: 'Download' }).count(), 0);

		await show(page, { address: `${FILES}/docs/gone.pdf`, title: 'Gone' });
		await page.getByText('The file could not be fetched (HTTP 404).').waitFor();
		assert.equal(await page.locator('.file-view').getByRole('button', { name: 'Download' }).count(), 1);
		await context.close();
	});

	it('draws nothing once closed during a long load', async () => {
		const { context, page, errors } = await viewerPage();
		await show(page, { address: `${FILES}/docs/slow.pdf`, title: 'Slow' });
		await page.getByText('Opening the pdf…').waitFor();
		const abandoned = page.waitForEvent('requestfailed', (request) => request.url().endsWith('/docs/slow.pdf'));
		await page.keyboard.press('Escape');
		assert.equal(await page.evaluate(() => window.__closed), 1);
		// Closing gives up the fetch: once it has, nothing is left to draw.
		await abandoned;
		files.release();
		assert.equal(await page.locator('canvas, .pdf-page').count(), 0);
		assert.deepEqual(errors, []);
		await context.close();
	});

	it("draws a blob of the PDF under the program's policy and signs from the sign bar", async () => {
		const { context, page } = await harness.newPage();
		const errors = [];
		page.on('pageerror', (error) => errors.push(error.message));
		await page.goto(harness.origin + '/');
		await page.waitForFunction(() => typeof window.__showViewer === 'function');
		await page.evaluate(
			(bytes) => {
				window.__agreed = 0;
				const address = URL.createObjectURL(new Blob([new Uint8Array(bytes)], { type: 'application/pdf' }));
				window.__showViewer({
					address,
					title: 'Code of conduct',
					fileName: 'conduct.pdf',
					sign: { signedAt: null, signing: false, onagree: () => window.__agreed++ }
				});
			},
			[...pdf]
		);
		await page.getByText('Page 3 of 3').waitFor();
		await page.getByRole('button', { name: "I've read and agree" }).click();
		assert.equal(await page.evaluate(() => window.__agreed), 1);

		await page.evaluate(() => window.__showViewer({ address: '', title: 'Signed', sign: { signedAt: '2026-03-05T10:00:00Z', signing: false, onagree() {} } }));
		await page.getByText('You signed this on 5 Mar 2026').waitFor();
		await page.getByText("The office hasn't attached a file to this document.").waitFor();
		assert.deepEqual(errors, []);
		await context.close();
	});
});
