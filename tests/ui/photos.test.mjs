// The photo gallery in the real window: photos put into the library through
// the bridge show from the program's asset addresses, a PNG kept as WebP
// opens at its own size, an analysis reaches the AI proxy fake and is stored,
// and the training export writes its files. Needs SOLVARO_PROGRAM,
// SOLVARO_FAKES and SOLVARO_SCREENSHOTS.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readdir } from 'node:fs/promises';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { startSignedIn } from './signed-in.mjs';

const programs = { program: process.env.SOLVARO_PROGRAM, fakes: process.env.SOLVARO_FAKES };
const ENGINEER = { uid: 'u-field', email: 'field@acme.test', password: 'correct horse', role: 'engineer' };

/** One answer the AI proxy gives every call: what the analysis and the photo check each read. */
const ANSWER = {
	scene: { caption: 'A solar inverter on a garage wall.', tags: ['solar', 'inverter'], equipment_detected: ['inverter'] },
	objects: [{ label: 'inverter', confidence: 0.9, box_2d: [100, 200, 400, 600] }],
	quality: { acceptable: true, issues: [], reason: 'Clear and well lit' },
	overlay: { has_overlay: false },
	site: { plausible: true, reason: 'A garage wall' },
	relevance: { relevant: true, equipment_visible: ['inverter'], reason: 'Shows the inverter' }
};
const WORLD = {
	project: 'acme-cloud',
	apiKey: 'AIzaSyFakeAcme0Web0Api0Key000000000000',
	company: { id: 'solvaro', name: 'Acme' },
	users: [ENGINEER],
	scenario: {
		gemini_reply: { candidates: [{ content: { parts: [{ text: JSON.stringify(ANSWER) }], role: 'model' }, finishReason: 'STOP' }], modelVersion: 'fake-model' }
	}
};

/** Rows of one query from whichever database file holds the media library. */
async function query(dataDir, sql) {
	for (const file of (await readdir(dataDir, { recursive: true })).filter((name) => name.endsWith('.db'))) {
		const out = execFileSync('sqlite3', ['-json', join(dataDir, file), sql], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
		if (out) return JSON.parse(out);
	}
	return [];
}

/** A picture drawn in the page and put into the library as the camera would, answering its record. */
const addPhoto = (window, { name, cloud, type, width, height, colour }) =>
	window.run(
		`const [name, cloud, type, width, height, colour] = a;
		 const canvas = document.createElement('canvas');
		 canvas.width = width; canvas.height = height;
		 const draw = canvas.getContext('2d');
		 draw.fillStyle = colour; draw.fillRect(0, 0, width, height);
		 draw.fillStyle = '#fff'; draw.fillRect(width / 4, height / 4, width / 2, height / 2);
		 return window.__SOLVARO__.invoke('upload_media_file_base64', {
			fileData: canvas.toDataURL(type, 0.9).split(',')[1], originalFilename: name,
			input: { file_type: 'photo', title: name.split('.')[0], cloud_filename: cloud }
		 });`,
		name,
		cloud,
		type,
		width,
		height,
		colour
	);

describe('photo gallery in the real window', () => {
	it('shows photos from the library, opens one at its size, analyses it and exports', async () => {
		const road = await startSignedIn(programs, WORLD, { user: ENGINEER });
		try {
			const { window, page } = road;
			const pointAt = (selector) =>
				window.until(
					`const el = document.querySelector(${JSON.stringify(selector)}); if (!el) return null;
					 const r = el.getBoundingClientRect(); return r.width > 0 && { x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) };`,
					selector
				);
			const click = async (selector) =>
				window.actions([
					{
						type: 'pointer',
						id: 'mouse',
						parameters: { pointerType: 'mouse' },
						actions: [{ type: 'pointerMove', duration: 0, origin: 'viewport', ...(await pointAt(selector)) }, { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }]
					}
				]);

			await window.run(`return window.__SOLVARO__.invoke('set_compression_settings', { enabled: true, quality: 80 });`);
			const plan = await addPhoto(window, { name: 'plan.png', cloud: 'PHOTO_PIC_X_20250605_120000.jpg', type: 'image/png', width: 320, height: 200, colour: '#2563eb' });
			const roof = await addPhoto(window, { name: 'roof.jpg', cloud: 'PHOTO_PIC_X_20250605_120100.jpg', type: 'image/jpeg', width: 640, height: 480, colour: '#16a34a' });
			const [stored] = await query(window.dataDir, `SELECT mime_type, filename FROM media_files WHERE id = '${plan.id}'`);
			assert.equal(stored.mime_type, 'image/webp', 'the PNG is kept as WebP');

			await window.run(`const link = document.createElement('a'); link.href = '/photos'; document.body.append(link); link.click(); link.remove(); return true;`);
			// Both tiles draw their pictures from the program's asset addresses.
			const sources = await window.until(
				`const images = [...document.querySelectorAll('article img')];
				 return images.length === 2 && images.every((img) => img.complete && img.naturalWidth > 0) && images.map((img) => img.getAttribute('src'));`,
				'both photos drawn'
			);
			for (const src of sources) assert.match(src, /^asset:\/\/localhost\//);

			await click('button[aria-label="Open PHOTO_PIC_X_20250605_120000.jpg"]');
			await page.shows('AI Analysis');
			await click('button[aria-label="View fullscreen"]');
			const natural = await window.until(
				`const img = document.querySelector('.viewer img'); return img?.complete && img.naturalWidth > 0 && [img.naturalWidth, img.naturalHeight];`,
				'the photo in the viewer'
			);
			assert.deepEqual(natural, [320, 200]);
			await page.press('Back');

			await click('button[aria-label="Open PHOTO_PIC_X_20250605_120000.jpg"]');
			await page.press('Analyze with AI');
			await page.shows('Analysis complete and saved!');
			await page.shows('A solar inverter on a garage wall.');
			const asked = (await road.fakes.requests()).filter((request) => request.path === '/api/solvaro/gemini');
			assert.equal(asked.length, 2, 'the analysis and the photo check each ask the AI proxy');
			const rows = await query(window.dataDir, `SELECT profile FROM media_analysis WHERE media_file_id = '${plan.id}'`);
			assert.equal(rows.length, 2, 'both answers are stored');
			// The panel slides over the gallery: the snapshot waits for it to be painted.
			await window.run(`await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))); return true;`);
			await window.saveScreenshot('photos-panel.png');
			await click('button[aria-label="Close"]');

			// The training export takes the single-purpose analyses: one of each kind, stored for the other photo.
			const result = { success: true, caption: 'A roof', suggested_tags: ['roof'], detected_objects: ANSWER.objects, image_width: 640, image_height: 480 };
			for (const profile of ['object_detection', 'scene_description']) {
				await window.run(`return window.__SOLVARO__.invoke('save_media_analysis', { mediaFileId: a[0], profile: a[1], analysis: { ...a[2], profile: a[1] } });`, roof.id, profile, result);
			}
			await page.press('Batch');
			await page.press('JSONL');
			await page.shows('Exported 1 detection + 1 description entries');
			const files = (await readdir(window.dataDir, { recursive: true })).filter((name) => /exports\/.+\.jsonl$/.test(name)).map((name) => name.split('/').pop());
			assert.deepEqual(files.map((name) => name.split('_')[0]).sort(), ['description', 'detection']);
			await window.saveScreenshot('photos.png');
		} finally {
			await road.close();
		}
	});
});
