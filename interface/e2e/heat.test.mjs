// The heat panel, the checks and the plan export in the built interface,
// their survey commands answered by the real program (solvaro-invoke); the
// export's entry bundled and run in Chromium, its files read by qpdf,
// poppler, xmllint and rsvg-convert.

import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { startHarness } from './harness.mjs';
import { SurveyNative } from './survey-native.mjs';
import { planExportBundle, runPlanExport } from '../src/lib/survey/export/testing/bundle.js';
import { pdfPeers, pngSize, svgPeers } from '../src/lib/survey/export/testing/peers.js';

const IDENTITY = {
	tenant_id: 'acme',
	user_id: 'u1',
	user_email: 'ann@acme.test',
	user_role: 'engineer',
	signed_in_at: new Date().toISOString()
};

describe('heat panel and plan export', () => {
	let harness;
	let native;
	before(async () => {
		harness = await startHarness();
		native = new SurveyNative();
	});
	after(async () => {
		await harness?.close();
		native?.close();
	});

	/** A 4 × 3 m room, ceiling 2.4 m: wall 1 outside in solid brick, wall 2 a neighbour's, wall 3 outside. */
	function squareRoom(name) {
		const surveyId = native.ok('create_survey', { name }).id;
		native.ok('survey_stamp_room', { surveyId, roomId: 'r1', name: 'Lounge', widthMm: 4000, depthMm: 3000 });
		native.ok('append_survey_ops', {
			surveyId,
			ops: [
				{ op: 'set_ceiling_height', room_id: 'r1', height_mm: 2400 },
				{ op: 'set_wall_adjacency', room_id: 'r1', wall_idx: 0, adjacency: 'external' },
				{ op: 'set_wall_adjacency', room_id: 'r1', wall_idx: 1, adjacency: 'party' },
				{ op: 'set_wall_adjacency', room_id: 'r1', wall_idx: 2, adjacency: 'external' },
				{
					op: 'set_u_value',
					room_id: 'r1',
					target: { element: 'wall', wall_idx: 0 },
					u_value: { w_m2k: 2.1, preset: 'wall-solid-brick' }
				}
			]
		});
		return surveyId;
	}

	/** The plan editor of `surveyId`, signed out and offline, opened from the plans saved on this device. */
	async function openEditor(surveyId, name) {
		const { context, page } = await harness.newPage({
			bridge: { commands: { get_offline_identity: { ok: IDENTITY } } },
			storage: { termsAccepted: JSON.stringify({ version: '1', acceptedAt: new Date().toISOString() }) }
		});
		const errors = [];
		page.on('pageerror', (error) => errors.push(error));
		await context.addInitScript(() => Object.defineProperty(navigator, 'onLine', { configurable: true, get: () => false }));
		await native.serve(context, page);
		await page.goto(harness.origin + '/');
		await page.getByRole('button', { name: 'Open saved plans' }).click();
		await page.getByRole('link', { name: new RegExp(`^${name}`) }).click();
		await page.waitForURL(`${harness.origin}/surveys/${surveyId}`);
		const edits = async () => (await page.evaluate(() => window.__SOLVARO_MOCK__.calls)).filter((c) => c.command === 'append_survey_ops');
		return { context, page, errors, edits };
	}

	it('opens one line at a time and sends typed, cleared and every-outside-wall U-values as one list each', async () => {
		const surveyId = squareRoom('Heat rows');
		const { context, page, errors, edits } = await openEditor(surveyId, 'Heat rows');
		await page.getByRole('tab', { name: 'Heat' }).click();
		const row = (name) => page.getByRole('button', { name: new RegExp(`^${name} `) });
		const editorOf = (name) => page.getByRole('group', { name: `${name} settings` });
		await row('Wall 1').click();
		await editorOf('Wall 1').waitFor();
		await row('Wall 2').click();
		await editorOf('Wall 2').waitFor();
		assert.equal(await editorOf('Wall 1').count(), 0);

		const saved = async (count) => {
			await page.waitForFunction((n) => window.__SOLVARO_MOCK__.calls.filter((c) => c.command === 'append_survey_ops').length === n, count);
			await page.getByText('Saved', { exact: true }).waitFor();
			return (await edits())[count - 1].args.ops;
		};

		const typed = page.getByLabel('U-value for Wall 2, W/m²K');
		await typed.fill('1e1');
		assert.equal(await editorOf('Wall 2').getByRole('button', { name: 'Set' }).isDisabled(), true);
		await typed.fill('0,45');
		await editorOf('Wall 2').getByRole('button', { name: 'Set' }).click();
		assert.deepEqual(await saved(1), [{ op: 'set_u_value', room_id: 'r1', target: { element: 'wall', wall_idx: 1 }, u_value: { w_m2k: 0.45 } }]);
		await editorOf('Wall 2').getByRole('button', { name: 'Clear' }).click();
		assert.deepEqual(await saved(2), [{ op: 'set_u_value', room_id: 'r1', target: { element: 'wall', wall_idx: 1 }, u_value: null }]);

		await row('Wall 1').click();
		await editorOf('Wall 1').getByRole('button', { name: 'Use for every outside wall in this room' }).click();
		const brick = { w_m2k: 2.1, preset: 'wall-solid-brick' };
		assert.deepEqual(await saved(3), [
			{ op: 'set_u_value', room_id: 'r1', target: { element: 'wall', wall_idx: 0 }, u_value: brick },
			{ op: 'set_u_value', room_id: 'r1', target: { element: 'wall', wall_idx: 2 }, u_value: brick }
		]);
		await page.getByText("Solid brick, uninsulated: an indicative figure. Type the building's own to replace it.").waitFor();
		assert.deepEqual(errors, []);
		await context.close();
	});

	it('lists the checks behind their chip and closes them', async () => {
		const surveyId = squareRoom('Checks');
		const { context, page } = await openEditor(surveyId, 'Checks');
		await page.getByRole('button', { name: '1 to check' }).click();
		const panel = page.getByRole('region', { name: 'To check' });
		await panel.getByText('Main house — 1 room look up at this roof and nothing is recorded for it.').waitFor();
		await panel.getByRole('button', { name: 'Close' }).click();
		assert.equal(await panel.count(), 0);
		await context.close();
	});

	describe('the bundled export in Chromium', () => {
		let bundle;
		let dir;
		before(async () => {
			bundle = await planExportBundle();
			dir = mkdtempSync(join(tmpdir(), 'plan-files-'));
		});
		after(() => rmSync(dir, { recursive: true, force: true }));

		async function exportIn(page, view, sabotage) {
			await page.goto(harness.origin + '/favicon.png');
			await page.addScriptTag({ content: bundle });
			if (sabotage) await page.evaluate(sabotage);
			return page.evaluate(runPlanExport, { view, unit: 'm', now: Date.UTC(2025, 2, 3, 12), firm: 'Morvel Direct' });
		}

		it('yields the PDF, PNG and SVG, which other programs read', async () => {
			const surveyId = squareRoom('A/B: plan');
			const view = native.ok('get_survey_display', { surveyId });
			const { context, page } = await harness.newPage();
			const { files, error } = await exportIn(page, view);
			await context.close();
			assert.equal(error, undefined);
			assert.deepEqual(
				files.map((f) => [f.format, f.fileName, f.contentType]),
				[
					['pdf', 'A B plan plan.pdf', 'application/pdf'],
					['png', 'A B plan plan.png', 'image/png'],
					['svg', 'A B plan plan.svg', 'image/svg+xml']
				]
			);
			const paths = files.map((f) => {
				const path = join(dir, f.fileName);
				writeFileSync(path, Buffer.from(f.base64, 'base64'));
				return path;
			});
			const png = pngSize(paths[1]);
			assert.equal(Math.max(png.width, png.height), 2400);
			const pdf = pdfPeers(paths[0]);
			assert.equal(pdf.qpdf.status, 0, pdf.qpdf.out);
			assert.equal(pdf.pageSize, '841.89 x 595.28 pts (A4)');
			assert.equal(pdf.title, 'A/B: plan plan');
			assert.equal(pdf.version, '1.4');
			assert.deepEqual(pdf.images, [{ type: 'image', width: png.width, height: png.height, color: 'rgb', enc: 'jpeg' }]);
			const svg = svgPeers(paths[2], join(dir, 'drawn.png'));
			assert.equal(svg.xmllint.status, 0, svg.xmllint.out);
			assert.equal(svg.rsvg.status, 0, svg.rsvg.out);
			assert.equal(Math.max(svg.drawn.width, svg.drawn.height), 1600);
		});

		it('keeps the heading inside the sheet of a small room', async () => {
			const view = native.ok('get_survey_display', { surveyId: squareRoom('14 Acacia Avenue, Little Hadham, Hertfordshire') });
			const { context, page } = await harness.newPage();
			const { files } = await exportIn(page, view);
			const svg = Buffer.from(files.find((f) => f.format === 'svg').base64, 'base64').toString('utf8');
			const outside = await page.evaluate(
				(markup) => {
					document.body.innerHTML = markup;
					const root = document.querySelector('svg');
					const width = root.viewBox.baseVal.width;
					return [...root.querySelectorAll('text')]
						.map((t) => ({ text: t.textContent, right: t.getBBox().x + t.getBBox().width }))
						.filter((t) => t.right > width)
						.map((t) => t.text);
				},
				svg.replace(/^<\?xml[^>]*>/, '')
			);
			assert.deepEqual(outside, []);
			await context.close();
		});

		it('fails with the drawing or the saving text, handing back nothing', async () => {
			const view = native.ok('get_survey_display', { surveyId: squareRoom('Sabotaged') });
			const cases = [
				[
					() =>
						Object.defineProperty(HTMLImageElement.prototype, 'src', {
							set() {
								queueMicrotask(() => this.onerror?.());
							}
						}),
					"The plan couldn't be drawn as a picture"
				],
				[
					() =>
						(HTMLCanvasElement.prototype.toBlob = function (callback) {
							callback(null);
						}),
					"The plan couldn't be saved as a picture"
				]
			];
			for (const [sabotage, text] of cases) {
				const { context, page } = await harness.newPage();
				assert.deepEqual(await exportIn(page, view, sabotage), { error: text });
				await context.close();
			}
		});

		it('hands back nothing for a plan with no room to draw', async () => {
			const surveyId = native.ok('create_survey', { name: 'Empty' }).id;
			native.ok('append_survey_op', { surveyId, op: { op: 'start_room', room_id: 'r', name: 'Room 1' } });
			const { context, page } = await harness.newPage();
			assert.deepEqual(await exportIn(page, native.ok('get_survey_display', { surveyId })), { files: [] });
			await context.close();
		});
	});
});
