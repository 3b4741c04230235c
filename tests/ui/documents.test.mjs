// The field home and the documents screen in the real window: without the
// cloud fake the dashboard says its live data is unavailable and why; with
// it, a subcontractor reads a PDF drawn by pdf.js under the program's own
// page policy (its address a blob made in the page) and signs it, and a
// Word file carrying an embedded page and a hostile style name shows in a
// sandboxed frame of its own. Needs SOLVARO_PROGRAM, SOLVARO_FAKES and
// SOLVARO_SCREENSHOTS.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { makeDocx, makePdf } from '../../interface/e2e/document-fixtures.mjs';
import { startSignedIn, startSignedOut } from './signed-in.mjs';

const programs = { program: process.env.SOLVARO_PROGRAM, fakes: process.env.SOLVARO_FAKES };
const ENGINEER = { uid: 'u-field', email: 'field@acme.test', password: 'correct horse', role: 'engineer' };
const SUBCONTRACTOR = { uid: 'u-sub', email: 'sub@acme.test', password: 'other horse', role: 'subcontractor' };
const WORLD = {
	project: 'acme-cloud',
	apiKey: 'AIzaSyFakeAcme0Web0Api0Key000000000000',
	company: { id: 'solvaro', name: 'Acme' },
	users: [ENGINEER, SUBCONTRACTOR],
	documents: { 'users/u-sub': { role: 'subcontractor', approvalStatus: 'approved' } }
};

// An embedded page that loads, runs and reaches its parent, and a style name that writes a rule for the whole page.
const HOSTILE = {
	altChunk:
		'<html><body><p>From the chunk</p><img src="https://tracker.example/pixel.png">' +
		'<script src="/_app/version.json"></script><script>parent.document.body.dataset.chunkRan = "1"</script></body></html>',
	styleId: 'X{}body{color:rgb(1,2,3);background:rgb(4,5,6)}x'
};

/** Follows a link inside the page as a click does, once the page shows one to `href`. */
const follow = (page, href) =>
	page.until(
		`const link = document.querySelector('a[href=${JSON.stringify(href)}]'); if (!link) return false; link.click(); return true;`,
		`a link to ${href}`
	);

describe('documents in the real window', () => {
	it('tells the field user his live data is unavailable when the page has no cloud session', async () => {
		// No page script: the page has the real cloud SDK, and no cloud to reach.
		const road = await startSignedOut(programs, WORLD, { user: ENGINEER, env: { SOLVARO_TEST_PAGE_SCRIPT: '' } });
		try {
			await road.page.signIn(ENGINEER, WORLD.company.name);
			await road.window.until("return location.pathname === '/dashboard';", 'the dashboard');
			await road.page.shows('Live data unavailable');
			const banner = await road.window.run(
				"return [...document.querySelectorAll('.live-data p')].map((p) => p.textContent);"
			);
			assert.match(banner[0], /^Signed in, but this device could not open a Firebase session: \S/);
			assert.equal(banner[1], 'Sign out and sign in again to retry.');
			// The cause is shown as text, never read as markup.
			assert.equal(await road.window.run("return document.querySelector('.live-data p').children.length;"), 0);
			await road.window.saveScreenshot('dashboard-live-data-unavailable.png');
		} finally {
			await road.close();
		}
	});

	it('draws a document’s three pages under the program’s policy and signs it', async () => {
		const road = await startSignedIn(programs, WORLD, { user: SUBCONTRACTOR });
		try {
			const { window, page } = road;
			await window.until("return location.pathname === '/dashboard';", 'the dashboard');
			// The document's file is a blob the page made: the viewer fetches it under the page's own connect-src.
			await window.run(
				`const url = URL.createObjectURL(new Blob([new Uint8Array(a[0])], { type: 'application/pdf' }));
				 window.__SOLVARO_CLOUD_MOCK__.setDocument('complianceDocuments/d1', {
					title: 'Site rules', description: 'How we work in customers’ homes', isActive: true, fileUrl: url, fileName: 'site-rules.pdf'
				 });
				 return true;`,
				[...makePdf(3)]
			);
			await follow(page, '/documents');
			await page.shows('Read and sign');
			await page.press('Read and sign');
			await page.shows('Page 3 of 3');
			const drawn = await window.until(
				`const canvases = [...document.querySelectorAll('[role=dialog] canvas')];
				 return canvases.length === 3 && canvases.every((c) => c.width > 0 && c.height > 0) && canvases.length;`,
				'three drawn pages'
			);
			assert.equal(drawn, 3);
			await window.saveScreenshot('documents-read-and-sign.png');
			await page.press("I've read and agree");
			await page.shows('All Caught Up!');
			const signed = await window.run(
				"return window.__SOLVARO_CLOUD_MOCK__.documents('documentAcknowledgments').map((d) => [d.data.userId, d.data.documentId]);"
			);
			assert.deepEqual(signed, [['u-sub', 'd1']]);
			await window.saveScreenshot('documents-all-caught-up.png');
		} finally {
			await road.close();
		}
	});

	it('shows a Word file with an embedded page and a hostile style name in a sandboxed frame, leaving the page as it was', async () => {
		const road = await startSignedIn(programs, WORLD, { user: SUBCONTRACTOR });
		try {
			const { window, page } = road;
			await window.until("return location.pathname === '/dashboard';", 'the dashboard');
			const look = "const s = getComputedStyle(document.body); return [s.color, s.backgroundColor];";
			const before = await window.run(look);
			await window.run(
				`const url = URL.createObjectURL(new Blob([new Uint8Array(a[0])]));
				 window.__SOLVARO_CLOUD_MOCK__.setDocument('complianceDocuments/d1', {
					title: 'Induction', isActive: true, fileUrl: url, fileName: 'induction.docx'
				 });
				 return true;`,
				[...(await makeDocx(undefined, HOSTILE))]
			);
			await follow(page, '/documents');
			await page.press('Read and sign');
			const frame = await window.until(
				`const frame = document.querySelector('[role=dialog] iframe[srcdoc]');
				 return frame && { sandbox: frame.getAttribute('sandbox'), srcdoc: frame.srcdoc };`,
				'the Word file in its frame'
			);
			assert.equal(frame.sandbox, 'allow-popups allow-popups-to-escape-sandbox');
			assert.match(frame.srcdoc, /Site induction: read before starting work\./);
			assert.doesNotMatch(frame.srcdoc, /<(iframe|script)\b/i);
			// The one frame's document is out of the page's reach: it is not of the app's origin.
			const reachable = await window.run(
				"return [...Array(window.length).keys()].map((i) => { try { return window[i].document.URL; } catch { return 'closed'; } });"
			);
			assert.deepEqual(reachable, ['closed']);
			assert.deepEqual(await window.run(look), before);
			assert.equal(await window.run('return document.body.dataset.chunkRan ?? null;'), null);
			await window.saveScreenshot('documents-word-file.png');
		} finally {
			await road.close();
		}
	});
});
