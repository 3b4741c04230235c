// The pipeline screens in the real window: the leads list from the lead
// index, a lead's status set to Converted raising the native "Convert lead"
// question that Escape (typed by xdotool into the GTK dialog) turns down, and
// a sales job moved on the jobs board.
// Needs SOLVARO_PROGRAM, SOLVARO_FAKES, SOLVARO_SCREENSHOTS and xdotool.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { describe, it } from 'node:test';
import { salesJob } from '../../interface/e2e/fake-website-pipeline.mjs';
import { IN_VIEW, SETTLED } from './in-view.mjs';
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
		'lead_index/L1': { ix: { listState: 'active' }, firstName: 'Ann', lastName: 'Lee', phone: '07700 900123', postcode: 'LS1 4AB', service: 'Solar', status: 'new', createdAt: '2026-09-10T09:00:00.000Z' },
		'lead_index/L2': { ix: { listState: 'active' }, firstName: 'Bo', lastName: 'Ray', postcode: 'LS2 9CD', status: 'contacted', createdAt: '2026-09-09T09:00:00.000Z' }
	}
};
// Each indexed lead has its own document, which the lead's page follows.
for (const [path, data] of Object.entries(WORLD.documents)) WORLD.documents[path.replace('lead_index/', 'leads/')] = data;

/** The visible window titled exactly `title`, or '' when there is none. */
async function windowTitled(title) {
	const found = await run('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`]).catch(() => ({ stdout: '' }));
	return found.stdout.trim().split('\n')[0];
}

/** Presses `key` in the window titled `title` until it closes: a key that reaches it before it takes input is lost. */
async function dismiss(title, key) {
	await until(() => windowTitled(title), `the "${title}" window`);
	for (let attempt = 1; ; attempt++) {
		const id = await windowTitled(title);
		if (!id) return;
		await run('xdotool', ['windowfocus', '--sync', id]).catch(() => {});
		await run('xdotool', ['key', key]);
		const closed = await until(async () => !(await windowTitled(title)), `the "${title}" window to close`, 5_000).catch(() => false);
		if (closed) return;
		if (attempt === 6) throw new Error(`the "${title}" window did not close`);
	}
}

/** Follows a link inside the page, as the router does for a click. */
const go = (page, path) =>
	page.until(`const link = document.createElement('a'); link.href = ${JSON.stringify(path)}; document.body.append(link); link.click(); link.remove(); return true;`, `a link to ${path}`);

describe('pipeline screens in the real window', () => {
	it('lists the leads; Converted asks natively and Escape keeps the status; a sales job moves on the board', async () => {
		const road = await startSignedIn(programs, WORLD, { user: ADMIN });
		try {
			const { window, page, website } = road;
			website.pipeline.jobs.push(salesJob('JOB-7'), salesJob('JOB-8', { installStage: 'installed' }));
			await go(page, '/leads?owner=all');
			await page.shows('Ann Lee');
			await page.shows('Bo Ray');
			await page.until(`const link = [...document.querySelectorAll('a')].find((x) => x.innerText.includes('Ann Lee')); if (!link) return false; link.click(); return true;`, 'the lead Ann Lee');
			await page.until(`return !!document.querySelector('aside select[aria-label="Lead status"]');`, 'the lead status');
			await window.saveScreenshot('leads.png');
			await page.until(
				`const s = document.querySelector('aside select[aria-label="Lead status"]'); s.value = 'converted'; s.dispatchEvent(new Event('change', { bubbles: true })); return true;`,
				'the status set to Converted'
			);
			await until(() => windowTitled('Convert lead'), 'the "Convert lead" question');
			await dismiss('Convert lead', 'Escape');
			await page.until(`return document.querySelector('aside select[aria-label="Lead status"]')?.value === 'new';`, 'the status put back');
			assert.equal(website.requests.filter((r) => r.method === 'PATCH').length, 0, 'nothing was written');

			await go(page, '/sales-jobs');
			await page.shows('Customer JOB-7');
			await page.until(SETTLED, 'the board to come to rest');
			// On a 1366×768 screen every stage's column is whole, nothing scrolls sideways, with the detail open or not.
			const board = `${IN_VIEW}
				const columns = document.querySelector('.columns');
				const cut = [...columns.querySelectorAll('section')].map((column) => { column.scrollIntoView({ block: 'nearest' }); return cutOff(column); }).filter(Boolean);
				return { cut, sideways: columns.scrollWidth > columns.clientWidth || document.querySelector('main').scrollWidth > document.querySelector('main').clientWidth };`;
			const alone = await window.run(board);
			await window.saveScreenshot('sales-jobs-board.png');
			assert.deepEqual(alone, { cut: [], sideways: false });
			await page.until(`const b = [...document.querySelectorAll('.columns button.card')].find((x) => x.innerText.includes('Customer JOB-7')); if (!b) return false; b.click(); return true;`, 'the job card');
			await page.shows('Install stage');
			const withDetail = await window.run(board);
			await window.saveScreenshot('sales-jobs-detail.png');
			assert.deepEqual(withDetail, { cut: [], sideways: false });
			await page.press('Book install');
			await page.shows('JOB-7 moved to Book install');
			await page.until(
				`const col = [...document.querySelectorAll('.columns section')].find((s) => s.querySelector('h2')?.innerText.startsWith('Book install'));
				 return !!col && col.innerText.includes('Customer JOB-7');`,
				'the job in the Book install column'
			);
			assert.equal(website.pipeline.jobs[0].installStage, 'book_install');
			await window.saveScreenshot('sales-jobs.png');
		} finally {
			await road.close();
		}
	});
});
