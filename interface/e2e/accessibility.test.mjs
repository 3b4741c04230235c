// The built screens checked by axe in Chromium, light and dark: no serious
// or critical violation (contrast, names of buttons and fields, labels). Each
// screen's primary action is reached with Tab and shows the focus ring.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { AxeBuilder } from '@axe-core/playwright';
import { startHarness } from './harness.mjs';
import { nativeSession } from './native-session.mjs';
import { authSession, cloudScript, firebaseConfig, morvelDirect, PASSWORD } from '../src/lib/native/mock-replies.js';

/** The serious and critical violations on the page as it stands, one line each. */
async function violations(page) {
	const { violations } = await new AxeBuilder({ page }).withTags(['wcag2a', 'wcag2aa', 'wcag21aa']).analyze();
	return violations
		.filter((v) => v.impact === 'serious' || v.impact === 'critical')
		.flatMap((v) => v.nodes.map((node) => `${v.id}: ${node.target.join(' ')} — ${node.failureSummary?.split('\n')[1]?.trim()}`));
}

/** Tabs from the top of the page until `name` has focus; fails if it never does or shows no ring. */
async function tabTo(page, name) {
	await page.evaluate(() => document.activeElement instanceof HTMLElement && document.activeElement.blur());
	for (let i = 0; i < 40; i++) {
		await page.keyboard.press('Tab');
		const focused = await page.evaluate(() => {
			const el = document.activeElement;
			if (!el || el === document.body) return null;
			const style = getComputedStyle(el);
			return { name: (el.getAttribute('aria-label') ?? el.textContent ?? '').trim(), ring: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2 };
		});
		if (focused?.name === name) {
			assert.ok(focused.ring, `${name} shows a focus ring`);
			return;
		}
	}
	assert.fail(`${name} is not reached with Tab`);
}

for (const colorScheme of ['light', 'dark']) {
	describe(`accessibility, ${colorScheme}`, () => {
		let harness;
		before(async () => (harness = await startHarness()));
		after(() => harness?.close());

		async function signedOut() {
			const { context, page } = await harness.newPage({
				colorScheme,
				native: nativeSession,
				nativeArg: { sessions: [authSession('engineer')], password: PASSWORD, config: firebaseConfig, companies: [morvelDirect] },
				cloud: cloudScript(['engineer'])
			});
			return { context, page };
		}

		for (const [path, heading, primary] of [
			['/forgot-password', 'Forgot your password?', 'Send Reset Link'],
			['/sign-in-with-code', 'Passwordless Sign In', 'Send Code']
		]) {
			it(`the sign-in page ${path}`, async () => {
				const { context, page } = await signedOut();
				await page.goto(harness.origin + path);
				await page.getByRole('heading', { name: heading }).waitFor();
				assert.deepEqual(await violations(page), []);
				await tabTo(page, primary);
				await context.close();
			});
		}
	});
}
