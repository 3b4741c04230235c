// axe in Chromium for the screens' own browser tests: the serious and
// critical WCAG 2.1 AA violations on the page as it stands, one line each.
//
// Each frame is read where it stands by a fresh axe (axe.runPartial), and
// the reads are put together in a blank page of the same context, out of the
// screen's reach (axe.finishRun). That page is kept for the next check:
// opening one for every check cost more than the check itself.

import axe from 'axe-core';

const OPTIONS = { runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21aa'] } };
const finishers = new WeakMap();

/** A frame's reads, then its frames' in axe's order; a frame that cannot be read counts as none. */
async function frameReads(frame, context) {
	await frame.evaluate(axe.source);
	const own = frame.evaluate(({ context, options }) => window.axe.runPartial(context, options), { context, options: OPTIONS });
	const children = [];
	for (const { frameSelector, frameContext } of await frame.evaluate((context) => window.axe.utils.getFrameContexts(context), context)) {
		const element = (await frame.evaluateHandle((selector) => window.axe.utils.shadowSelect(selector), frameSelector)).asElement();
		const child = await element?.contentFrame();
		const reads = child ? withTimeout(frameReads(child, frameContext), 5_000) : Promise.resolve([null]);
		children.push(reads.catch(() => [null]));
	}
	return [await own, ...(await Promise.all(children)).flat()];
}

function withTimeout(promise, ms) {
	let timer;
	const late = new Promise((_, reject) => (timer = setTimeout(() => reject(new Error('frame not read in time')), ms)));
	return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

async function finisher(context) {
	let page = finishers.get(context);
	if (!page || page.isClosed()) {
		page = await context.newPage();
		await page.evaluate(axe.source);
		finishers.set(context, page);
	}
	return page;
}

export async function seriousViolations(page, include) {
	const reads = await frameReads(page.mainFrame(), { include: include ? [include] : [], exclude: [] });
	const blank = await finisher(page.context());
	const { violations } = await blank.evaluate(({ reads, options }) => window.axe.finishRun(JSON.parse(reads), options), {
		reads: JSON.stringify(reads),
		options: OPTIONS
	});
	// The blank page came to the front when it opened; the screen goes on from there.
	await page.bringToFront();
	return violations
		.filter((v) => v.impact === 'serious' || v.impact === 'critical')
		.flatMap((v) => v.nodes.map((node) => `${v.id}: ${node.target.join(' ')} — ${node.failureSummary?.split('\n')[1]?.trim()}`));
}
