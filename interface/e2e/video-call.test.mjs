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
		const bundled = await build({
			entryPoints: [fileURLToPath(new URL('./video-customer.ts', import.meta.url))],
			bundle: true,
			write: false,
			format: 'iife',
			target: 'es2022'
		});
		customerScript = bundled.outputFiles[0].text;
		harness = await startHarness({
			args: ['--use-fake-device-for-media-stream=device-count=2', '--use-fake-ui-for-media-stream', '--allow-loopback-in-peer-connection']
		});
		website = await startFakeWebsite({ cloudUser: { project: 'halvern-v3', uid: 'u-sales' } });
	});
	after(async () => {
		await harness?.close();
		await website?.close();
	});

	/** The customer's page opening the call's link with the same engine. */
	async function joinAsCustomer(page, call) {
		await page.goto(`${website.origin}/customer`);
		await page.addScriptTag({ content: customerScript });
		await page.evaluate(([origin, token]) => window.customer.join(origin, token), [website.origin, call.joinToken]);
		return page;
	}

	/** Both sides connected, staff over a direct path. */
	async function connected(page, section, customerPage) {
		await section.getByRole('status').getByText('Connected', { exact: true }).waitFor({ timeout: 90_000 });
		await section.getByText(/^Direct · /).waitFor({ timeout: 60_000 });
		await customerPage.waitForFunction(() => window.customer.state === 'connected', null, { timeout: 60_000 });
	}

	/** The person's page, signed in; answers their video call section (not yet open). */
	async function openPerson(page, key, firstName) {
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/(activity|dashboard|my-work|people)/);
		await clientGo(page, `/people/${encodeURIComponent(key)}`);
		return page.getByRole('region', { name: `Video call with ${firstName}` });
	}

	/** A signed-in staff page and a customer page; `init` runs in the staff page before its scripts. */
	async function pages(init) {
		const session = authSession('sales');
		const cloud = cloudScript(['sales'], { restoredUser: { uid: session.user_id, email: session.user_email } });
		const staff = await harness.newPage({
			...signedIn(session, { cloud }),
			bridge: { http: { [WEBSITE]: website.origin } },
			reachable: [website.origin],
			permissions: MEDIA
		});
		if (init) await staff.context.addInitScript(init);
		const customer = await harness.newPage({ reachable: [website.origin], permissions: MEDIA });
		return { staff, customer };
	}

	it('connects staff and customer directly, asks before leaving, rejoins the same call, flips the camera, tries again after a lost connection, and hang-up ends both', async () => {
		const key = 'm:07700900401';
		website.sales.people.push(salesRow(401, { name: 'Vi Deo' }));
		const { staff, customer } = await pages();
		try {
			const page = staff.page;
			const section = await openPerson(page, key, 'Vi');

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
			// The stored code shows while joining; "Waiting" only once the service has answered `staff`.
			await section.getByText('Waiting for Vi to join').waitFor();
			await section.getByText(`enter ${call.code}.`, { exact: false }).waitFor();
			assert.deepEqual(
				website.videoCalls.asked.filter((a) => ['start', 'staff'].includes(a.operation)).map((a) => a.operation),
				['start', 'staff']
			);

			const first = await joinAsCustomer(customer.page, call);
			await connected(page, section, first);

			const shownCamera = () =>
				page.evaluate(() =>
					document
						.querySelector('video[aria-label="You"]')
						.srcObject.getVideoTracks()
						.map((t) => ({ id: t.id, state: t.readyState }))
				);
			const [before] = await shownCamera();
			await section.getByRole('button', { name: 'Flip camera' }).click();
			await page.waitForFunction((id) => {
				const tracks = document.querySelector('video[aria-label="You"]').srcObject.getVideoTracks();
				return tracks.length === 1 && tracks[0].id !== id && tracks[0].readyState === 'live';
			}, before.id);
			await section.getByRole('status').getByText('Connected', { exact: true }).waitFor();

			// The customer's page goes without a word: staff reconnects, then gives up and offers to try again.
			await first.close();
			await section.getByText('The connection dropped. Reconnecting.').waitFor({ timeout: 60_000 });
			await section.getByText('The connection was lost.').waitFor({ timeout: 90_000 });
			await section.getByText('You can ring them on the phone instead.').waitFor();
			await section.getByRole('button', { name: 'Try again' }).click();
			const second = await joinAsCustomer(await customer.context.newPage(), call);
			await connected(page, section, second);
			assert.ok(
				website.videoCalls.asked.some((a) => a.operation === 'resume' && a.role === 'staff'),
				'trying again resumes the same call'
			);

			await section.getByRole('button', { name: 'Hang up' }).click();
			await section.getByText('The call has ended').waitFor();
			await second.waitForFunction(() => window.customer.state === 'left', null, { timeout: 60_000 });
			assert.deepEqual(call.ended, { by: 'staff', outcome: 'completed' });
			assert.equal(await page.evaluate((k) => localStorage.getItem(k), 'kowa.videoCall.lead-401'), null, 'the stored call goes when the call ends');
		} finally {
			await staff.context.close();
			await customer.context.close();
		}
	});

	it('asks again after a refusal and after a failed start, joins with voice only when no camera works, and plays the other side once tapped', async () => {
		const key = 'm:07700900402';
		website.sales.people.push(salesRow(402, { name: 'Al Voice' }));
		// This browser's camera cannot be used, it refuses the first ask outright, and it blocks the first playback with sound.
		const { staff, customer } = await pages(() => {
			const devices = navigator.mediaDevices;
			const ask = devices.getUserMedia.bind(devices);
			let refused = false;
			devices.getUserMedia = async (constraints) => {
				if (!refused) {
					refused = true;
					throw new DOMException('Permission denied', 'NotAllowedError');
				}
				if (constraints.video) throw new DOMException('Requested device not found', 'NotFoundError');
				return ask(constraints);
			};
			const play = HTMLMediaElement.prototype.play;
			let blocked = false;
			HTMLMediaElement.prototype.play = function () {
				if (this.muted || blocked) return play.call(this);
				blocked = true;
				return Promise.reject(new DOMException('The user has not interacted with the page', 'NotAllowedError'));
			};
		});
		try {
			const page = staff.page;
			const section = await openPerson(page, key, 'Al');
			const starts = () => website.videoCalls.asked.filter((a) => a.operation === 'start').length;
			const startsBefore = starts();

			await page.getByRole('button', { name: 'Video call' }).click();
			await section.getByRole('button', { name: 'Start with video' }).click();
			await section.getByText('Your camera and microphone are switched off for this page.').waitFor();
			await section.getByText('Click the icon at the left of the address bar, allow Camera and Microphone, then try again.').waitFor();
			await section.getByRole('button', { name: 'Start with voice only' }).waitFor();
			assert.equal(starts(), startsBefore, 'a refusal sends nothing to the call service');

			website.videoCalls.refusals.push({ operation: 'start', status: 503, body: { error: 'unavailable', message: 'Resting' } });
			await section.getByRole('button', { name: 'Try again' }).click();
			await section.getByText('Video calls are not available just now.').waitFor();
			await section.getByRole('button', { name: 'Try again' }).click();
			await section.getByText('Waiting for Al to join').waitFor();
			assert.equal(starts(), startsBefore + 2, 'refused once, then started');
			await section.getByText('No camera could be used, so you have joined with voice only.').waitFor();
			assert.equal(await section.getByRole('button', { name: /^Camera (off|on)$/ }).count(), 0);
			assert.equal(await section.getByRole('button', { name: 'Flip camera' }).count(), 0);

			const call = [...website.videoCalls.calls.values()].at(-1);
			const other = await joinAsCustomer(customer.page, call);
			await connected(page, section, other);
			assert.deepEqual(
				await page.evaluate(() =>
					document
						.querySelector('video[aria-label="You"]')
						.srcObject.getTracks()
						.map((t) => t.kind)
				),
				['audio'],
				'only the microphone is sent'
			);
			const tap = section.getByRole('button', { name: 'Tap to hear Al' });
			await tap.click();
			await tap.waitFor({ state: 'detached' });
			await page.waitForFunction(() => !document.querySelector('video[aria-label="Al\'s video"]').paused);

			await section.getByRole('button', { name: 'Hang up' }).click();
			await other.waitForFunction(() => window.customer.state === 'left', null, { timeout: 60_000 });
		} finally {
			await staff.context.close();
			await customer.context.close();
		}
	});
});
