// Sync in the real window: a photo filed to a job reaches the storage fake
// when the top bar's "Sync" runs, and an office task placed in the document
// store shows in the tasks badge. Needs SOLVARO_PROGRAM, SOLVARO_FAKES and
// SOLVARO_SCREENSHOTS.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readdir } from 'node:fs/promises';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { startSignedIn } from './signed-in.mjs';

const programs = { program: process.env.SOLVARO_PROGRAM, fakes: process.env.SOLVARO_FAKES };
const ENGINEER = { uid: 'u-field', email: 'field@acme.test', password: 'correct horse', role: 'engineer' };
const text = (value) => ({ stringValue: value });
const WORLD = {
	project: 'acme-cloud',
	apiKey: 'AIzaSyFakeAcme0Web0Api0Key000000000000',
	company: { id: 'solvaro', name: 'Acme' },
	users: [ENGINEER],
	fakesDocuments: {
		'jobs/job-1': { assignedSubcontractorId: text(ENGINEER.uid), customerName: text('Ann Lee'), postcode: text('AB1 2CD'), status: text('scheduled') },
		'admin_tasks/task-1': {
			assignedTo: text(ENGINEER.uid),
			status: text('pending'),
			taskType: text('photo_rejected'),
			priority: text('urgent'),
			title: text('Retake the roof photo'),
			description: text('The roof is out of frame'),
			jobId: text('job-1'),
			createdAt: text('2025-06-05T09:00:00Z')
		}
	}
};

/** One value from whichever database file holds the media library. */
async function uploadedAt(dataDir, mediaId) {
	const files = (await readdir(dataDir, { recursive: true })).filter((name) => name.endsWith('.db'));
	for (const file of files) {
		const out = execFileSync('sqlite3', [join(dataDir, file), `SELECT COALESCE(uploaded_at, 'none') FROM media_files WHERE id = '${mediaId}'`], {
			encoding: 'utf8',
			stdio: ['ignore', 'pipe', 'ignore']
		}).trim();
		if (out) return out;
	}
	return null;
}

describe('sync in the real window', () => {
	it('sends a photo filed to a job with "Sync" and lists the office task', async () => {
		const road = await startSignedIn(programs, WORLD, { user: ENGINEER });
		try {
			const { window, page } = road;
			// A photo as the camera leaves one: a real JPEG, filed to the job.
			const photo = await window.run(`
				const canvas = document.createElement('canvas');
				canvas.width = 64; canvas.height = 48;
				const draw = canvas.getContext('2d'); draw.fillStyle = '#3b82f6'; draw.fillRect(0, 0, 64, 48);
				const data = canvas.toDataURL('image/jpeg', 0.9).split(',')[1];
				return window.__SOLVARO__.invoke('upload_media_file_base64', {
					fileData: data, originalFilename: 'roof.jpg',
					input: { file_type: 'photo', job_id: 'job-1', phase: 'pre_install' }
				});`);
			assert.equal(await uploadedAt(window.dataDir, photo.id), 'none');
			await page.press('Sync');
			await page.shows('All synced');
			const stored = (await road.fakes.requests()).filter((request) => /storage/.test(request.host) && request.method !== 'GET');
			assert.ok(stored.length > 0, 'the storage fake received the photo');
			assert.match(await uploadedAt(window.dataDir, photo.id), /^\d{4}-\d\d-\d\dT/);

			await window.run(`document.querySelector('button[aria-label="View tasks"]').click(); return true;`);
			await page.shows('Tasks (1)');
			await page.shows('Retake the roof photo');
			await window.saveScreenshot('sync.png');
		} finally {
			await road.close();
		}
	});
});
