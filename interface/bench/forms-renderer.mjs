// The form renderer in Chromium against the fake web service: a definition of
// 40 sections × 10 fields in the scroll layout, from the list's link to the
// browser's paint of the first section (element timing; goal: median at most
// 150 ms), and to the last field in the document;
// then, with every issue shown, one keystroke's validation and shown issues
// to the next frame (goal: median at most 8 ms).
// Usage: node bench/forms-renderer.mjs (needs the built interface and ui-serve)

import { median } from './node-entry.mjs';
import { startFakeWebsite } from '../e2e/fake-website.mjs';
import { startHarness } from '../e2e/harness.mjs';
import { nativeSession } from '../e2e/native-session.mjs';
import { authSession, cloudScript, firebaseConfig, morvelDirect, PASSWORD } from '../src/lib/native/mock-replies.js';
import { declareGoals, goal } from './goals.mjs';

const WEBSITE = 'https://morvelenergy.co.uk';
const SECTIONS = 40;
const FIELDS = 10;
const KINDS = ['text', 'number', 'reading', 'select', 'choice', 'checkbox', 'date', 'textarea', 'multiselect', 'text'];
const options = [
	{ value: 'a', label: 'A' },
	{ value: 'b', label: 'B' },
	{ value: 'c', label: 'C' }
];
const sections = Array.from({ length: SECTIONS }, (_, s) => ({
	id: `s${s}`,
	title: `Section ${s + 1}`,
	fields: KINDS.map((type, f) => ({
		id: `f${f}`,
		type,
		label: `Field ${s + 1}.${f + 1}`,
		required: true,
		options,
		unit: 'Ω',
		decimals: 2,
		min: 0,
		max: 500,
		maxLength: 80
	}))
}));

declareGoals([
	{ figure: `forms renderer, ${SECTIONS} sections first paint`, limit: 150, unit: ' ms', digits: 0 },
	{ figure: 'forms renderer, a keystroke to the next frame', limit: 8, unit: ' ms' }
]);

const harness = await startHarness();
const website = await startFakeWebsite();
website.accept = () => true;
website.forms.addForm({ id: 'bench', title: 'Bench form', description: 'Forty sections.', sections });
website.forms.addForm({ id: 'short', title: 'Short form', description: 'One section.', sections: sections.slice(0, 1) });
try {
	const session = authSession('engineer');
	const { page } = await harness.newPage({
		native: nativeSession,
		nativeArg: { sessions: [session], password: PASSWORD, config: firebaseConfig, companies: [morvelDirect], signedIn: session },
		cloud: cloudScript(['engineer'], { restoredUser: { uid: session.user_id, email: session.user_email } }),
		bridge: { http: { [WEBSITE]: website.origin } },
		reachable: [website.origin]
	});
	const samples = { bench: { first: [], whole: [] }, short: { first: [], whole: [] } };
	for (let run = 0; run < 12; run++) {
		const [id, count] = run % 2 ? ['short', FIELDS] : ['bench', SECTIONS * FIELDS];
		await page.goto(`${harness.origin}/`);
		await page.getByRole('link', { name: 'Forms', exact: true }).first().click();
		await page.locator(`a[href="/forms/${id}"]`).waitFor();
		// A person reads the list before tapping; the list loads the screen's code meanwhile.
		await page.waitForTimeout(250);
		// Timed in the page, free of the driver's polling: from the click to the browser's paint
		// of the first section's title (element timing), and to the last field in the document.
		const paint = await page.evaluate(
			({ id, fields }) =>
				new Promise((resolve) => {
					const start = performance.now();
					let first = 0;
					let whole = 0;
					const done = () => first > 0 && whole > 0 && (paints.disconnect(), observer.disconnect(), resolve({ first, whole }));
					const paints = new PerformanceObserver((list) => {
						const entry = list.getEntries().find((e) => e.identifier === 'form-section' && e.renderTime > start);
						if (entry && first === 0) first = entry.renderTime - start;
						done();
					});
					paints.observe({ type: 'element', buffered: true });
					const observer = new MutationObserver(() => {
						if (whole === 0 && document.querySelectorAll('main .form .frame').length === fields) whole = performance.now() - start;
						done();
					});
					observer.observe(document.body, { childList: true, subtree: true });
					/** @type {HTMLElement} */ (document.querySelector(`a[href="/forms/${id}"]`)).click();
				}),
			{ id, fields: count }
		);
		if (run < 2) continue;
		samples[id].first.push(paint.first);
		samples[id].whole.push(paint.whole);
	}
	const { bench, short } = samples;
	console.log(
		`forms renderer first paint (Chromium): ${SECTIONS} sections x ${FIELDS} fields median ${median(bench.first).toFixed(0)} ms ${goal(`forms renderer, ${SECTIONS} sections first paint`, median(bench.first))}, ` +
			`every field ${median(bench.whole).toFixed(0)} ms; one section ${median(short.first).toFixed(0)} ms, same run`
	);

	// The long form again; every issue shown, as after a send; then keystrokes into a field half-way down.
	await page.goto(`${harness.origin}/`);
	await page.getByRole('link', { name: 'Forms', exact: true }).first().click();
	await page.locator('a[href="/forms/bench"]').click();
	await page
		.locator('main .form .frame')
		.nth(SECTIONS * FIELDS - 1)
		.waitFor({ state: 'attached' });
	await page.getByRole('button', { name: 'Send to the office' }).click();
	await page.locator('#form-summary').waitFor();
	// Each keystroke: its input event, the renderer's update and the layout it forces (a frame's wait would time the display, not the work).
	const keys = await page.evaluate(async (at) => {
		const input = /** @type {HTMLInputElement} */ ([...document.querySelectorAll('main .form input:not([type])')][at]);
		input.scrollIntoView({ block: 'center' });
		const times = [];
		for (let i = 0; i < 60; i++) {
			const start = performance.now();
			input.value = i % 2 ? input.value.slice(0, -1) : `${input.value}x`;
			input.dispatchEvent(new Event('input', { bubbles: true }));
			await new Promise((resolve) => setTimeout(resolve));
			input.getBoundingClientRect();
			times.push(performance.now() - start);
		}
		return times.slice(10);
	}, SECTIONS * 2);
	console.log(
		`forms renderer keystroke (Chromium): validation and shown issues to the next frame median ${median(keys).toFixed(1)} ms ${goal('forms renderer, a keystroke to the next frame', median(keys))}`
	);
} finally {
	await harness.close();
	await website.close();
}
