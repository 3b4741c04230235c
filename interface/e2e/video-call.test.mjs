// A video call between two pages over loopback: staff in the person panel,
// the customer on a second page running the same engine, joined by the link.
// Chromium's fake camera and microphone stand in for devices; the call
// service is the fake website's relay. CI runs this file in a network
// namespace that has only loopback.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import { startFakeWebsite } from './fake-website.mjs';
import { startHarness } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { salesRow } from './fake-website-sales.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';

const WEBSITE = 'https://morvelenergy.co.uk';
const MEDIA = ['camera', 'microphone'];

describe('video call', () => {
	let harness;
	let website;
	let customerScript;
	before(async () => {
		const bundled = await build({ entryPoints: [fileURLToPath(new URL('./video-customer.ts', import.meta.url))], bundle: true, write: false, format: 'iife', target: 'es2022' });
		customerScript = bundled.outputFiles[0].text;
		harness = await startHarness({ args: ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream', '--allow-loopback-in-peer-connection'] });
		website = await startFakeWebsite({ cloudUser: { project: 'halvern-v3', uid: 'u-sales' } });
	});
	after(async () => {
		await harness?.close();
		await website?.close();
	});

	it('connects staff and customer directly, asks before leaving, rejoins the same call, and hang-up ends both', async () => {
		const key = 'm:07700900401';
		website.sales.people.push(salesRow(401, { name: 'Vi Deo' }));
		const session = authSession('sales');
		const cloud = cloudScript(['sales'], { restoredUser: { uid: session.user_id, email: session.user_email } });
		const staff = await harness.newPage({ ...signedIn(session, { cloud }), bridge: { http: { [WEBSITE]: website.origin } }, reachable: [website.origin], permissions: MEDIA });
		const customer = await harness.newPage({ reachable: [website.origin], permissions: MEDIA });
		try {
			const page = staff.page;
			await page.goto(`${harness.origin}/`);
			await page.waitForURL(/\/(activity|dashboard|my-work|people)/);
			await clientGo(page, `/people/${encodeURIComponent(key)}`);
			const section = page.getByRole('region', { name: 'Video call with Vi' });

			await page.getByRole('button', { name: 'Video call' }).click();
			await section.getByRole('button', { name: 'Start with video' }).click();
			await section.getByText('Waiting for Vi to join').waitFor();
			const [call] = website.videoCalls.calls.values();
			await section.getByText(`enter ${call.code}.`, { exact: false }).waitFor();

			await section.getByRole('button', { name: 'Close' }).click();
			const question = page.getByRole('dialog', { name: 'Leave the call screen?' });
			await question.getByRole('button', { name: 'Stay' }).click();
			await section.getByText('Waiting for Vi to join').waitFor();
			await section.getByRole('button', { name: 'Close' }).click();
			await question.getByRole('button', { name: 'Leave' }).click();
			await section.waitFor({ state: 'detached' });

			await page.getByRole('button', { name: 'Video call' }).click();
			await section.getByText('Rejoin your video call').waitFor();
			await section.getByRole('button', { name: 'Start with video' }).click();
			await section.getByText(`enter ${call.code}.`, { exact: false }).waitFor();
			// The staff section is asked for beside the start, and may answer after the code shows.
			const staffAsks = () => website.videoCalls.asked.filter((a) => a.role === 'staff' && ['start', 'staff'].includes(a.operation)).map((a) => a.operation);
			for (const end = Date.now() + 60_000; staffAsks().length < 2 && Date.now() < end; ) await new Promise((next) => setTimeout(next, 50));
			assert.deepEqual(staffAsks(), ['start', 'staff']);

			await customer.page.goto(`${website.origin}/customer`);
			await customer.page.addScriptTag({ content: customerScript });
			await customer.page.evaluate(([origin, token]) => window.customer.join(origin, token), [website.origin, call.joinToken]);

			await section.getByRole('status').getByText('Connected', { exact: true }).waitFor({ timeout: 90_000 });
			await section.getByText(/^Direct · /).waitFor({ timeout: 60_000 });
			await customer.page.waitForFunction(() => window.customer.state === 'connected', null, { timeout: 60_000 });

			await section.getByRole('button', { name: 'Hang up' }).click();
			await section.getByText('The call has ended').waitFor();
			await customer.page.waitForFunction(() => window.customer.state === 'left', null, { timeout: 60_000 });
			assert.deepEqual(call.ended, { by: 'staff', outcome: 'completed' });
			assert.equal(await page.evaluate((k) => localStorage.getItem(k), 'kowa.videoCall.lead-401'), null, 'the stored call goes when the call ends');
		} finally {
			await staff.context.close();
			await customer.context.close();
		}
	});
});
