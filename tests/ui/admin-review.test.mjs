// The office's review screens and developer pages in the real window, as an
// administrator with the developer tools switched on: the page's cloud was
// started with exactly the configuration the native side gives for the
// company, the permission tests pass against it, and cancelling a job asks a
// native question that Escape answers No. Needs SOLVARO_PROGRAM,
// SOLVARO_FAKES, SOLVARO_INVOKE, SOLVARO_SCREENSHOTS, and xdotool on the X
// display.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { describe, it } from 'node:test';
import { startSignedIn } from './signed-in.mjs';
import { until } from './until.mjs';

const run = promisify(execFile);
const programs = { program: process.env.SOLVARO_PROGRAM, fakes: process.env.SOLVARO_FAKES };
const ADMIN = { uid: 'u-office', email: 'office@acme.test', password: 'correct horse', role: 'admin' };
const WORLD = {
	project: 'acme-cloud',
	apiKey: 'AIzaSyFakeAcme0Web0Api0Key000000000000',
	company: { id: 'solvaro', name: 'Acme' },
	users: [ADMIN],
	documents: {
		'jobs/job-ella': {
			reference: 'BW-4001', customerName: 'Ella Ember', address: '7 Orchard Row', postcode: 'BR1 4XY', status: 'in_progress',
			installationType: 'solar', value: 8200, createdAt: '2026-12-03T09:00:00.000Z'
		},
		'phase_submissions/ps-ella': { jobId: 'job-ella', phase: 'mid_install', status: 'submitted', submittedByName: 'Priya Heat', submittedAt: '2026-12-10T09:00:00.000Z', mediaFileIds: ['m1'] },
		'users/s-priya': { role: 'subcontractor', firstName: 'Priya', lastName: 'Heat', email: 'priya@heat.test', approvalStatus: 'approved' },
		'documents/doc-1': { name: 'Gas certificate', type: 'certificate', reviewStatus: 'pending_review', submittedByName: 'Priya Heat', jobReference: 'BW-4001' }
	}
};

/** The visible windows titled exactly `title`. */
async function windowsTitled(title) {
	try {
		const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`]);
		return stdout.trim().split('\n').filter(Boolean);
	} catch {
		return []; // xdotool exits 1 when nothing matches
	}
}

/** What solvaro-invoke answers for the company's cloud configuration, against the same fakes. */
async function nativeFirebaseConfig(env, email, companyId) {
	const dataDir = await mkdtemp(join(tmpdir(), 'solvaro-invoke-'));
	try {
		const lines = [
			{ cmd: 'directory_lookup', args: { email } },
			{ cmd: 'get_firebase_config', args: { companyId } }
		];
		const child = execFile(process.env.SOLVARO_INVOKE, ['--data-dir', dataDir], { env: { ...process.env, ...env } });
		child.stdin.end(lines.map((line) => JSON.stringify(line)).join('\n') + '\n');
		let out = '';
		child.stdout.on('data', (chunk) => (out += chunk));
		await new Promise((resolve, reject) => child.on('exit', (code) => (code === 0 ? resolve() : reject(new Error(`solvaro-invoke ended ${code}: ${out}`)))));
		const answer = JSON.parse(out.trim().split('\n').at(-1));
		if (!('ok' in answer)) throw new Error(`get_firebase_config failed: ${answer.err}`);
		return answer.ok;
	} finally {
		await rm(dataDir, { recursive: true, force: true });
	}
}

describe('the review screens in the real window', () => {
	it('runs the permission tests on the cloud the native side configured, and Escape on the cancel question writes nothing', async () => {
		const road = await startSignedIn(programs, WORLD, { user: ADMIN });
		try {
			const { window, page } = road;
			road.website.reviews.submissions.push({ id: 'ps-ella', jobId: 'job-ella', phase: 'mid_install', status: 'submitted', submittedAt: '2026-12-10T09:00:00.000Z', mediaFileIds: ['m1'] });
			const go = (path) =>
				window.run(`const link = document.createElement('a'); link.href = a[0]; document.body.append(link); link.click(); link.remove(); return true;`, path);

			const used = await window.run('return window.__SOLVARO_CLOUD_MOCK__.app.options;');
			assert.deepEqual(used, await nativeFirebaseConfig({ SOLVARO_TEST_TRANSPORT: road.env.SOLVARO_TEST_TRANSPORT }, ADMIN.email, WORLD.company.id));

			// Seven taps on the version switch the developer tools on, as a developer does.
			await go('/settings');
			for (let tap = 0; tap < 7; tap++) {
				const at = await page.until(
					`const b = [...document.querySelectorAll('button')].find((x) => x.innerText.trim().startsWith('Version'));
					 b?.scrollIntoView({ block: 'center' });
					 return centre(b);`,
					'the version entry'
				);
				await window.actions([
					{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
						{ type: 'pointerMove', duration: 0, origin: 'viewport', x: Math.round(at.x), y: Math.round(at.y) },
						{ type: 'pointerDown', button: 0 },
						{ type: 'pointerUp', button: 0 }
					] }
				]);
			}
			await page.until("return localStorage.getItem('devToolsEnabled') === '1';", 'the developer tools');

			await go('/settings/permissions-test');
			await page.shows('Firebase: Ready');
			await page.press('Firestore');
			await page.shows('8 passed');
			await page.shows('0 errors');
			await window.saveScreenshot('permission-tests.png');

			await go('/admin/test-storage');
			await page.press('Run All 9 Storage Tests');
			await page.shows('9 passed');
			assert.deepEqual(await window.run('return window.__SOLVARO_CLOUD_MOCK__.files();'), []);
			await window.saveScreenshot('storage-permission-test.png');

			await go('/admin/test-admin');
			await page.press('Run All Admin Tests');
			await page.shows('5 passed');
			await window.saveScreenshot('admin-actions-test.png');

			await go('/admin/submissions');
			await page.shows('Mid Install');
			await page.until("return [...document.querySelectorAll('main button')].some((b) => b.innerText.trim() === 'Approve');", 'the phase row');
			await window.saveScreenshot('review-queue.png');

			await go('/admin/jobs?job=job-ella');
			await page.shows('Job Details');
			await page.shows('Mid Install');
			await window.run(
				`const select = [...document.querySelectorAll('[role=dialog] select')].find((s) => [...s.options].some((o) => o.value === 'cancelled'));
				 select.value = 'cancelled'; select.dispatchEvent(new Event('change', { bubbles: true })); return true;`
			);
			const [question] = await until(async () => (await windowsTitled('Cancel job')).length > 0 && windowsTitled('Cancel job'), 'the native question');
			await run('xdotool', ['windowfocus', '--sync', question]);
			await until(async () => (await run('xdotool', ['getwindowfocus'])).stdout.trim() === question, 'the question to take the keys');
			await run('xdotool', ['key', 'Escape']);
			await until(async () => (await windowsTitled('Cancel job')).length === 0, 'the question to close');
			const after = await page.until(
				`const select = [...document.querySelectorAll('[role=dialog] select')].find((s) => [...s.options].some((o) => o.value === 'cancelled'));
				 return select && !select.disabled && { value: select.value };`,
				'the status list back'
			);
			assert.equal(after.value, 'in_progress');
			const writes = await window.run(
				"return window.__SOLVARO_CLOUD_MOCK__.calls.filter(([n, d]) => n === 'updateDoc' && String(d).startsWith('jobs/'));"
			);
			assert.deepEqual(writes, []);
			await window.saveScreenshot('admin-jobs.png');
		} finally {
			await road.close();
		}
	});
});
