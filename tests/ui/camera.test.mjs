// The camera in the real window: with WebKit's stand-in camera (a test
// build's switch) a photo is taken, stamped, stored by the program and shown
// from its stored file; without it the screen says there is no camera.
// Needs SOLVARO_PROGRAM, SOLVARO_FAKES and SOLVARO_SCREENSHOTS.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdir, readdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { IN_VIEW } from './in-view.mjs';
import { startSignedIn } from './signed-in.mjs';

const programs = { program: process.env.SOLVARO_PROGRAM, fakes: process.env.SOLVARO_FAKES };
const ENGINEER = { uid: 'u-field', email: 'field@acme.test', password: 'correct horse', role: 'engineer' };
const WORLD = {
	project: 'acme-cloud',
	apiKey: 'AIzaSyFakeAcme0Web0Api0Key000000000000',
	company: { id: 'solvaro', name: 'Acme' },
	users: [ENGINEER]
};
const START = 'Start Camera Preview Click to activate your webcam';

async function openCamera(window) {
	await window.run(`const link = document.createElement('a'); link.href = '/camera'; document.body.append(link); link.click(); link.remove(); return true;`);
}

/** The program's media rows, from whichever database file holds them. */
async function mediaRows(dataDir) {
	const files = (await readdir(dataDir, { recursive: true })).filter((name) => name.endsWith('.db'));
	for (const file of files) {
		const out = execFileSync('sqlite3', ['-json', join(dataDir, file), 'SELECT file_type, title, mime_type, lat, filename FROM media_files'], {
			encoding: 'utf8'
		}).trim();
		if (out) return JSON.parse(out);
	}
	return [];
}

/** Width, height and the colour at (x, y) of a JPEG, as djpeg decodes it. */
function jpegPixel(path, x, y) {
	const ppm = execFileSync('djpeg', ['-pnm', path], { maxBuffer: 64 * 1024 * 1024 });
	const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(ppm.toString('latin1', 0, 40));
	assert.ok(header, 'djpeg wrote a colour PPM');
	const [width, height] = [Number(header[1]), Number(header[2])];
	const at = header[0].length + (y * width + x) * 3;
	return { width, height, rgb: [...ppm.subarray(at, at + 3)] };
}

async function findFile(dataDir, filename) {
	const found = (await readdir(dataDir, { recursive: true })).find((name) => name.endsWith(`/${filename}`) || name === filename);
	assert.ok(found, `the stored file ${filename}`);
	return join(dataDir, found);
}

describe('camera in the real window', () => {
	it('takes a stamped photo with the stand-in camera and stores it in the program', async () => {
		const road = await startSignedIn(programs, WORLD, { user: ENGINEER, env: { SOLVARO_TEST_MOCK_CAMERA: '1' } });
		try {
			const { window, page } = road;
			await openCamera(window);
			await page.shows('Take GPS-stamped compliance photos');
			await page.press(START);
			await window.until(`const v = document.querySelector('video'); return v && v.readyState >= 2 && v.videoWidth > 0;`, 'the preview to play', 60_000);
			// On a 1366×768 screen the preview, the job picker and Take Photo are all in view at once, above the bottom bar.
			const cuts = await window.run(`${IN_VIEW}
				document.querySelector('main').scrollTop = 0;
				const take = [...document.querySelectorAll('button')].find((b) => b.innerText.trim() === 'Take Photo');
				return [cutOff(document.querySelector('section[aria-label="Camera preview"]')), cutOff(document.querySelector('[aria-labelledby="camera-job"]')), cutOff(take)];`);
			await window.saveScreenshot('camera-preview.png');
			assert.deepEqual(cuts, [null, null, null]);
			await page.press('Take Photo');
			await page.shows('Photo Saved');
			await page.shows('This Session (1)');
			// The preview comes from the stored file, through the asset address.
			const shown = await window.until(
				`const img = document.querySelector('img[src^="asset://"]'); return img && img.complete && img.naturalWidth > 0 && img.naturalWidth;`,
				'the saved photo to show'
			);
			assert.equal(shown, 1920);

			const rows = await mediaRows(window.dataDir);
			assert.equal(rows.length, 1);
			const [row] = rows;
			assert.deepEqual([row.file_type, row.mime_type, row.lat], ['photo', 'image/jpeg', null]);
			assert.match(row.title, /^Camera \d{1,2} [A-Z][a-z]{2} \d{4}, \d{2}:\d{2}:\d{2}$/);
			const { width, height, rgb } = jpegPixel(await findFile(window.dataDir, row.filename), 4, 2);
			assert.deepEqual([width, height], [1920, 1080]);
			const [red, green, blue] = rgb;
			assert.ok(red <= 60 && green <= 77 && blue >= 55 && blue <= 103, `the band at (4, 2) is ${rgb}`);

			await window.run(`[...document.querySelectorAll('h2')].find((h) => h.innerText === 'Photo Saved').scrollIntoView({ block: 'center', behavior: 'instant' }); return true;`);
			await mkdir(process.env.SOLVARO_SCREENSHOTS, { recursive: true });
			await writeFile(join(process.env.SOLVARO_SCREENSHOTS, 'camera.png'), await window.screenshot());
		} finally {
			await road.close();
		}
	});

	it('says there is no camera without the switch', async () => {
		const road = await startSignedIn(programs, WORLD, { user: ENGINEER });
		try {
			const { window, page } = road;
			await openCamera(window);
			await page.press(START);
			await page.shows('No camera found. Please connect a camera and try again.');
		} finally {
			await road.close();
		}
	});
});
