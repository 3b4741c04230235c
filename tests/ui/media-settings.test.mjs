// The media compression settings in the real window: the switch and a
// preset reach the program's own settings rows. Needs SOLVARO_PROGRAM,
// SOLVARO_FAKES and SOLVARO_SCREENSHOTS.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdir, readdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { startSignedIn } from './signed-in.mjs';

const programs = { program: process.env.SOLVARO_PROGRAM, fakes: process.env.SOLVARO_FAKES };
const ENGINEER = { uid: 'u-field', email: 'field@acme.test', password: 'correct horse', role: 'engineer' };
const WORLD = {
	project: 'acme-cloud',
	apiKey: 'AIzaSyFakeAcme0Web0Api0Key000000000000',
	company: { id: 'solvaro', name: 'Acme' },
	users: [ENGINEER]
};

/** The program's settings rows for compression, from whichever database file holds them. */
async function compressionRows(dataDir) {
	const files = (await readdir(dataDir, { recursive: true })).filter((name) => name.endsWith('.db'));
	for (const file of files) {
		const out = execFileSync(
			'sqlite3',
			['-json', join(dataDir, file), "SELECT key, value FROM settings WHERE key LIKE 'media_compression_%' ORDER BY key"],
			{ encoding: 'utf8' }
		).trim();
		if (out) return Object.fromEntries(JSON.parse(out).map((row) => [row.key, row.value]));
	}
	return {};
}

describe('media settings in the real window', () => {
	it('switches compression on and sets a preset in the program', async () => {
		const road = await startSignedIn(programs, WORLD, { user: ENGINEER });
		try {
			const { window, page } = road;
			await window.run(
				`const link = document.createElement('a'); link.href = '/settings/media'; document.body.append(link); link.click(); link.remove(); return true;`
			);
			await page.shows('WebP Compression');
			const switchState = () => window.run(`return document.querySelector('[role=switch]')?.getAttribute('aria-checked');`);
			assert.equal(await switchState(), 'false');
			// The switch has no text to press by: the pointer goes to its middle.
			await page.pressOn(`document.querySelector('[role=switch][aria-label="Toggle compression"]:not(:disabled)')`, 'the compression switch');
			await page.shows('Compression enabled');
			assert.equal(await switchState(), 'true');
			assert.deepEqual(await compressionRows(window.dataDir), { media_compression_enabled: 'true', media_compression_quality: '75' });
			await page.press('High 90%');
			await page.shows('Quality updated');
			await page.shows('2.0 MB');
			assert.deepEqual(await compressionRows(window.dataDir), { media_compression_enabled: 'true', media_compression_quality: '90' });
			await mkdir(process.env.SOLVARO_SCREENSHOTS, { recursive: true });
			await writeFile(join(process.env.SOLVARO_SCREENSHOTS, 'media-settings.png'), await window.screenshot());
		} finally {
			await road.close();
		}
	});
});
