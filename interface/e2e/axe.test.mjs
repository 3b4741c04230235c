// The checker the screens' tests lean on finds what it should: a missing name
// in the page and in a frame, low contrast, and only inside `include` when given.

import assert from 'node:assert/strict';
import { after, before, it } from 'node:test';
import { chromium } from 'playwright-core';
import { seriousViolations } from './axe.mjs';

const FAULTS = `<html lang="en"><title>Faults</title><main>
	<button></button>
	<p style="color: #bbb; background: #fff">Faint</p>
	<iframe title="Frame" srcdoc="<button></button>"></iframe>
</main></html>`;

let browser;
let page;
before(async () => {
	browser = await chromium.launch({ executablePath: process.env.SOLVARO_CHROMIUM ?? '/usr/bin/chromium', args: ['--no-sandbox'] });
	page = await (await browser.newContext()).newPage();
});
after(() => browser?.close());

it('reports every serious fault in the page and its frames, check after check', async () => {
	await page.setContent(FAULTS);
	for (let check = 0; check < 2; check++) {
		const found = await seriousViolations(page);
		assert.deepEqual(
			found.map((line) => line.split(' — ')[0]),
			['button-name: button', 'button-name: iframe button', 'color-contrast: p']
		);
	}
});

it('reads only inside the part it is given', async () => {
	await page.setContent(FAULTS);
	assert.deepEqual(
		(await seriousViolations(page, 'p')).map((line) => line.split(' — ')[0]),
		['color-contrast: p']
	);
	await page.setContent('<html lang="en"><title>Fine</title><main><button>Save</button></main></html>');
	assert.deepEqual(await seriousViolations(page), []);
});
