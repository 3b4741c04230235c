// The tutorials screen in a real browser against the fake web service: the
// empty library, the embedded player's end heard from its own origin only,
// the start-here course and the re-read of an old library.

import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import { startFakeWebsite } from './fake-website.mjs';
import { startHarness } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';

const WEBSITE = 'https://morvelenergy.co.uk';
const engineer = authSession('engineer');
const VIDEO_ID = 'dQw4w9WgXcQ';

// The player stands in for the video site: it keeps what it hears.
const PLAYER = `<!doctype html><title>player</title><script>
	window.heard = [];
	addEventListener('message', (event) => heard.push({ origin: event.origin, data: event.data }));
</script>`;

const LIBRARY = {
	tutorials: [
		{ id: 'video-1', title: 'Commissioning a heat pump', group: 'Heat pumps', video: { kind: 'youtube', youtubeId: VIDEO_ID }, lengthSeconds: 125 },
		{
			id: 'steps-1',
			title: 'Fitting a TRV',
			group: 'Heat pumps',
			steps: [
				{ text: 'Drain down', image: { url: 'https://cdn.blog.test/drain.png', alt: 'Drain' } },
				{ text: 'Fit it', note: 'Hand tight' }
			]
		},
		{ id: 'bad.one', title: 'Dotted', video: { kind: 'youtube', youtubeId: 'abc.defghij' } }
	],
	courses: [{ id: 'induction', title: 'Induction', startHere: true, stages: [{ title: 'Tools', tutorialIds: ['steps-1', 'ghost'] }] }]
};

describe('tutorials', () => {
	let harness;
	let website;
	before(async () => {
		harness = await startHarness();
		website = await startFakeWebsite({ cloudUser: { project: 'halvern-v3', uid: 'u-engineer' } });
	});
	after(async () => {
		await harness?.close();
		await website?.close();
	});
	beforeEach(() => {
		website.tutorials.library = structuredClone(LIBRARY);
		website.tutorials.marked.length = 0;
		website.tutorials.missing = false;
	});

	async function open({ clock = false } = {}) {
		const { context, page } = await harness.newPage({
			...signedIn(engineer, { cloud: cloudScript(['engineer'], { restoredUser: { uid: 'u-engineer', email: engineer.user_email } }) }),
			bridge: { http: { [WEBSITE]: website.origin } },
			reachable: [website.origin]
		});
		if (clock) await page.clock.install();
		await page.route('https://www.youtube-nocookie.com/embed/**', (route) => route.fulfill({ contentType: 'text/html', body: PLAYER }));
		await page.route('https://foreign.test/**', (route) => route.fulfill({ contentType: 'text/html', body: PLAYER }));
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/dashboard/);
		await clientGo(page, '/tutorials');
		await page.locator('#main').getByRole('heading', { name: 'Tutorials', level: 1 }).waitFor();
		return { context, page };
	}
	const reads = () => website.requests.filter((r) => r.method === 'GET' && r.path === '/api/solvaro/v2/tutorials').length;
	const marks = () => website.tutorials.marked;

	it('shows the empty library for a 404, not an error', async () => {
		website.tutorials.missing = true;
		const { context, page } = await open();
		await page.getByText('No tutorials yet. They appear here when the office adds them on the website.').waitFor();
		assert.equal(await page.getByText("The tutorials didn't load:").count(), 0);
		await context.close();
	});

	it('marks a video watched once when the player reports its end, and ignores another frame', async () => {
		const { context, page } = await open();
		await page.getByRole('button', { name: /Commissioning a heat pump.*2:05/ }).click();
		const player = await (async () => {
			const frame = page.frameLocator('iframe[title="Commissioning a heat pump"]');
			await frame.locator('title').waitFor({ state: 'attached' });
			return page.frames().find((f) => f.url().startsWith(`https://www.youtube-nocookie.com/embed/${VIDEO_ID}?`));
		})();
		assert.equal(player.url(), `https://www.youtube-nocookie.com/embed/${VIDEO_ID}?enablejsapi=1&rel=0&playsinline=1`);
		await player.waitForFunction(() => window.heard.length > 0);
		assert.deepEqual(await player.evaluate(() => window.heard.map((m) => [m.data])), [['{"event":"listening","id":1,"channel":"widget"}']]);

		// The page keeps its own log of messages, so the test knows the screen has heard each one.
		await page.evaluate(() => {
			window.__messages = [];
			addEventListener('message', (event) => window.__messages.push(event.origin));
		});
		await page.evaluate(() => {
			const frame = document.createElement('iframe');
			frame.src = 'https://foreign.test/player';
			frame.title = 'foreign';
			document.body.append(frame);
		});
		const foreign = await (async () => {
			await page.frameLocator('iframe[title="foreign"]').locator('title').waitFor({ state: 'attached' });
			return page.frames().find((f) => f.url() === 'https://foreign.test/player');
		})();
		await foreign.evaluate(() => parent.postMessage('{"event":"onStateChange","info":0}', '*'));
		await page.waitForFunction(() => window.__messages.includes('https://foreign.test'));
		assert.deepEqual(marks(), []);

		await player.evaluate(() => parent.postMessage({ event: 'infoDelivery', info: { playerState: 0 } }, '*'));
		await page.getByRole('button', { name: 'Watched', exact: true }).waitFor();
		await player.evaluate(() => parent.postMessage('{"event":"onStateChange","info":0}', '*'));
		await page.waitForFunction(() => window.__messages.filter((o) => o === 'https://www.youtube-nocookie.com').length === 2);
		assert.deepEqual(marks(), ['video-1']);
		await page.getByRole('button', { name: /Commissioning a heat pump.*Watched/ }).waitFor();
		// The dotted id has no player.
		await page.getByRole('button', { name: /^Dotted/ }).click();
		await page.getByRole('button', { name: 'Mark as done' }).waitFor();
		assert.equal(await page.locator('iframe[title="Dotted"]').count(), 0);
		await context.close();
	});

	it('takes the start-here course away once it is done', async () => {
		const { context, page } = await open();
		const banner = page.getByRole('region', { name: 'Start here' });
		await banner.getByText('1 stage · 1 tutorial · 0 done').waitFor();
		await banner.getByRole('button', { name: 'Start' }).click();
		const course = page.getByRole('article', { name: 'Induction' });
		await course.getByText('0 of 1 done').first().waitFor();
		await course.getByRole('button', { name: 'Start' }).click();
		const tutorial = page.getByRole('article', { name: 'Fitting a TRV' });
		await tutorial.getByText('Induction · 1 of 1').waitFor();
		await tutorial.getByRole('button', { name: 'Mark as done' }).click();
		await tutorial.getByRole('button', { name: 'Done', exact: true }).waitFor();
		await banner.waitFor({ state: 'detached' });
		await tutorial.getByRole('button', { name: 'Back to the course' }).click();
		await course.getByText('You have done every tutorial in this course.').waitFor();
		assert.deepEqual(marks(), ['steps-1']);
		await context.close();
	});

	it('reads the library again before showing pictures from one read 55 minutes ago', async () => {
		const initial = reads();
		const { context, page } = await open({ clock: true });
		await page.getByRole('button', { name: /^Fitting a TRV/ }).waitFor();
		assert.equal(reads() - initial, 1);
		await page.getByRole('button', { name: /^Fitting a TRV/ }).click();
		await page.getByRole('article', { name: 'Fitting a TRV' }).waitFor();
		assert.equal(reads() - initial, 1);
		await page.clock.fastForward(3_300_001);
		await page.getByRole('button', { name: /^Commissioning a heat pump/ }).click();
		await page.getByRole('article', { name: 'Commissioning a heat pump' }).waitFor();
		assert.equal(reads() - initial, 1, 'a YouTube video needs no fresh addresses');
		await page.getByRole('button', { name: /^Fitting a TRV/ }).click();
		await page.getByRole('article', { name: 'Fitting a TRV' }).waitFor();
		assert.equal(reads() - initial, 2);
		await context.close();
	});
});
