// The job screens in the real window: an approved subcontractor files a
// library photo to his job's first phase, completes its checklist task, sends
// the phase straight to the office's review with the upload queue pushed, and
// opens the address in maps; an administrator's workflows are the native
// side's (none). Needs SOLVARO_PROGRAM, SOLVARO_FAKES and SOLVARO_SCREENSHOTS.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readdir } from 'node:fs/promises';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { startSignedIn } from './signed-in.mjs';

const programs = { program: process.env.SOLVARO_PROGRAM, fakes: process.env.SOLVARO_FAKES };
const SUBCONTRACTOR = { uid: 'u-sub', email: 'sub@acme.test', password: 'other horse', role: 'subcontractor' };
const ADMIN = { uid: 'u-admin', email: 'admin@acme.test', password: 'correct horse', role: 'admin' };
const WORLD = {
	project: 'acme-cloud',
	apiKey: 'AIzaSyFakeAcme0Web0Api0Key000000000000',
	company: { id: 'solvaro', name: 'Acme' },
	users: [SUBCONTRACTOR, ADMIN],
	documents: {
		'users/u-sub': { role: 'subcontractor', approvalStatus: 'approved' },
		'jobs/J1': {
			customerName: 'Ada Lovelace', installationType: 'solar', status: 'in_progress', address: '3 Mill Lane', postcode: 'QQ1 1AA',
			assignedSubcontractorId: SUBCONTRACTOR.uid, createdAt: '2026-03-01T10:00:00.000Z'
		}
	}
};

/** Rows of a query on whichever database file holds the media library, as JSON. */
async function query(dataDir, sql) {
	const files = (await readdir(dataDir, { recursive: true })).filter((name) => name.endsWith('.db'));
	for (const file of files) {
		const out = execFileSync('sqlite3', ['-json', join(dataDir, file), sql], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
		if (out) return JSON.parse(out);
	}
	return [];
}

/** Follows an in-app address as a link click does. */
const go = (window, path) =>
	window.run(`const link = document.createElement('a'); link.href = a[0]; document.body.append(link); link.click(); link.remove(); return true;`, [path]);

/** Chooses the tab whose name starts with `name`. */
const tab = (window, name) =>
	window.until(
		`const t = [...document.querySelectorAll('[role=tab]')].find((t) => t.textContent.trim().startsWith(${JSON.stringify(name)})); if (!t) return false; t.click(); return true;`,
		`the ${name} tab`
	);

describe('job screens in the real window', () => {
	it('files a library photo, completes the task, sends the phase to review and opens the map', async () => {
		const road = await startSignedIn(programs, WORLD, { user: SUBCONTRACTOR });
		try {
			const { window, page } = road;
			await window.until("return location.pathname === '/dashboard';", 'the dashboard');
			// A photo in the library, on no job yet: a real JPEG.
			const photo = await window.run(`
				const canvas = document.createElement('canvas');
				canvas.width = 64; canvas.height = 48;
				const draw = canvas.getContext('2d'); draw.fillStyle = '#f59e0b'; draw.fillRect(0, 0, 64, 48);
				const data = canvas.toDataURL('image/jpeg', 0.9).split(',')[1];
				return window.__SOLVARO__.invoke('upload_media_file_base64', { fileData: data, originalFilename: 'roof.jpg', input: { file_type: 'photo' } });`);

			await go(window, '/jobs');
			await page.shows('Jobs assigned to you by Acme');
			await page.shows('Ada Lovelace');
			await go(window, '/jobs/J1?tab=photos');
			await page.shows('No pre install photos yet');
			await page.press('Pick from Library');
			await page.press('roof.jpg');
			await page.press('Assign 1 Photo to Pre Install');
			await page.shows('Pre Install (1)');
			const [filed] = await query(window.dataDir, `SELECT job_id, phase, file_type, title FROM media_files WHERE id = '${photo.id}'`);
			assert.deepEqual({ ...filed, title: filed.title.replace(/_\d{8}_\d{6}$/, '_…') }, { job_id: 'J1', phase: 'pre_install', file_type: 'compliance', title: 'SOLAR_PIC_P_…' });

			await tab(window, 'Checklist');
			await page.press('Confirm');
			await window.until("return [...document.querySelectorAll('[role=tab]')].some((t) => t.textContent.includes('33%'));", 'the progress at 33%');
			const [saved] = await query(window.dataDir, "SELECT key, value FROM settings WHERE key LIKE 'job_workflow_%'");
			assert.match(saved.key, /^job_workflow_.+_J1$/);
			assert.equal(JSON.parse(saved.value).tasks[0].status, 'completed');
			await window.saveScreenshot('job-checklist.png');

			await page.press('Submit Pre Install for Review');
			await page.press('Skip validation - Send to Admin Review');
			await page.shows('Pre Install submitted for admin review.');
			const [uploaded] = await query(window.dataDir, `SELECT uploaded_at FROM media_files WHERE id = '${photo.id}'`);
			assert.match(uploaded.uploaded_at ?? '', /^\d{4}-\d\d-\d\dT/);
			const submissions = await window.run("return window.__SOLVARO_CLOUD_MOCK__.documents('phase_submissions').map((d) => [d.data.jobId, d.data.phase]);");
			assert.deepEqual(submissions, [['J1', 'pre_install']]);

			await tab(window, 'Overview');
			await page.press('3 Mill Lane, QQ1 1AA');
			const deadline = Date.now() + 60_000;
			while (!(await road.opened()).includes('https://maps.apple.com/?q=3%20Mill%20Lane%2C%20QQ1%201AA')) {
				if (Date.now() > deadline) assert.fail(`the map was not opened: ${JSON.stringify(await road.opened())}`);
				await new Promise((resolve) => setTimeout(resolve, 100));
			}
			await window.saveScreenshot('job-overview.png');
		} finally {
			await road.close();
		}
	});

	it('shows an administrator no active workflows, from the native list', async () => {
		const road = await startSignedIn(programs, WORLD, { user: ADMIN });
		try {
			const { window, page } = road;
			await window.until("return location.pathname !== '/';", 'the first screen');
			await go(window, '/workflows');
			await page.shows('No active workflows');
			await page.shows('Job workflows will appear here when you have active jobs.');
			await window.saveScreenshot('workflows.png');
		} finally {
			await road.close();
		}
	});
});
