// The compliance library and a new subcontractor account in the real window,
// as a super admin: the GTK file chooser picks a PDF whose bytes reach the
// cloud fake's storage, a text file is refused, and the share text of a new
// account reaches the system clipboard. Needs SOLVARO_PROGRAM, SOLVARO_FAKES,
// SOLVARO_SCREENSHOTS, and xdotool and xclip on the X display.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { describe, it } from 'node:test';
import { makePdf } from '../../interface/e2e/document-fixtures.mjs';
import { chooseInGtk } from './gtk-chooser.mjs';
import { startSignedIn } from './signed-in.mjs';

const run = promisify(execFile);
const programs = { program: process.env.SOLVARO_PROGRAM, fakes: process.env.SOLVARO_FAKES };
const ADMIN = { uid: 'u-super', email: 'super@acme.test', password: 'correct horse', role: 'super_admin' };
const WORLD = {
	project: 'acme-cloud',
	apiKey: 'AIzaSyFakeAcme0Web0Api0Key000000000000',
	company: { id: 'solvaro', name: 'Acme' },
	users: [ADMIN],
	documents: {
		'complianceDocuments/rules': { title: 'Site rules', tradeCategory: 'general', isActive: true, fileUrl: '', uploadedAt: '2026-09-01T09:00:00.000Z' },
		'subcontractors/s1': { fullName: 'Priya Heat', trades: ['ashp'], approvalStatus: 'approved' }
	}
};

describe('admin screens in the real window', () => {
	it('attaches a PDF picked in the GTK chooser, refuses a text file, and copies a new account’s share text', async () => {
		const folder = await mkdtemp(join(tmpdir(), 'solvaro-admin-'));
		const pdf = Buffer.from(makePdf(1));
		const pdfPath = join(folder, 'gas-policy.pdf');
		const textPath = join(folder, 'notes.txt');
		await writeFile(pdfPath, pdf);
		await writeFile(textPath, 'not a document');
		const road = await startSignedIn(programs, WORLD, { user: ADMIN });
		try {
			const { window, page } = road;
			const go = (path) =>
				window.run(`const link = document.createElement('a'); link.href = ${JSON.stringify(path)}; document.body.append(link); link.click(); link.remove(); return true;`);
			const typeInto = async (label, value) => {
				await page.until(
					`const l = [...document.querySelectorAll('label')].find((x) => x.innerText.trim() === ${JSON.stringify(label)});
					 const el = l && (document.getElementById(l.htmlFor) ?? l.querySelector('input'));
					 if (!el) return null; el.focus(); el.select?.(); return true;`,
					`the "${label}" field`
				);
				await window.actions([{ type: 'key', id: 'keyboard', actions: [...value].flatMap((v) => [{ type: 'keyDown', value: v }, { type: 'keyUp', value: v }]) }]);
			};

			await go('/admin/documents');
			await page.shows('1 document: 1 in use');
			await page.press('New document');
			await typeInto('Title', 'Gas policy');

			await page.press('Choose a file');
			await chooseInGtk('Choose a document', textPath);
			await page.shows('Compliance documents must be a PDF, PNG or JPEG file.');
			await page.press('Choose a file');
			await chooseInGtk('Choose a document', pdfPath);
			await page.shows('gas-policy.pdf');
			await window.saveScreenshot('admin-documents-editor.png');
			await page.press('Create');
			await page.shows('Document created');
			const stored = await window.run(`
				const cloud = window.__SOLVARO_CLOUD_MOCK__;
				const path = cloud.files().find((p) => p.startsWith('compliance-documents/'));
				return path ? { path, file: cloud.file(path) } : null;`);
			assert.match(stored.path, /^compliance-documents\/\d+_gas-policy\.pdf$/);
			assert.equal(stored.file.contentType, 'application/pdf');
			const digest = (bytes) => createHash('sha256').update(bytes).digest('hex');
			assert.equal(digest(Buffer.from(stored.file.base64, 'base64')), digest(pdf));
			await window.saveScreenshot('admin-documents.png');

			await go('/settings/subcontractors/add');
			await page.shows('Password Auto-Generated');
			await typeInto('Full Name *', 'Dee Van Dyke');
			await typeInto('Email Address *', 'dee@trade.test');
			await page.press('Create Account');
			await page.shows('Subcontractor Created');
			const [added] = road.website.subcontractors.added;
			await page.press('Share Credentials');
			await page.shows('Copied!');
			const { stdout } = await run('xclip', ['-o', '-selection', 'clipboard']);
			assert.equal(stdout, `Acme Login\n\nEmail: dee@trade.test\nPassword: ${added.password}\n\nDownload the app from the Play Store or App Store.`);
			assert.ok(!String(await window.url()).includes(added.password));
			await window.saveScreenshot('subcontractor-created.png');
		} finally {
			await road.close();
			await rm(folder, { recursive: true, force: true });
		}
	});
});
