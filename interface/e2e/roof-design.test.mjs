// The roof design screen in a real browser against the fake web service:
// analysing with a plot or a drawn party wall, cutting the roof at the wall
// (with the photo's corners sent or worked out from its size), moving panels
// under the layout rules, saving, and the PDF once the changes are saved.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startFakeWebsite } from './fake-website.mjs';
import { startHarness } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';

const WEBSITE = 'https://morvelenergy.co.uk';
const sales = authSession('sales');
const PIN = 'lat=50.8512345&lng=-1.1798765';

describe('roof designer: design', () => {
	let harness;
	let website;
	before(async () => {
		harness = await startHarness();
		website = await startFakeWebsite({ cloudUser: { project: 'halvern-v3', uid: sales.user_id } });
		website.roof.subjects['L-elm'] = { address: '14 Elm Close, Fareham PO16 7AA', name: 'Hana Hart', lat: 50.8512345, lng: -1.1798765 };
	});
	after(async () => {
		await harness?.close();
		await website?.close();
	});

	async function open(path) {
		const cloud = cloudScript(['sales'], { restoredUser: { uid: sales.user_id, email: sales.user_email } });
		const { context, page } = await harness.newPage({
			...signedIn(sales, { cloud }),
			bridge: { http: { [WEBSITE]: website.origin } },
			reachable: [website.origin]
		});
		const phoneChecked = phoneCheckDone(page);
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/(activity|dashboard)/);
		await clientGo(page, path);
		await page.getByRole('application').waitFor({ timeout: 30_000 });
		await phoneChecked;
		return { context, page };
	}

	// The shell's bars (the phone check's error, an update, a notification) can
	// arrive at any moment and move the picture down the page. So the pointer
	// waits for the sales user's phone check to be answered and for the picture
	// to hold still, reads a position just before it uses it, and results are
	// compared in metres, never in pixels.

	/** Resolves once the sales user's phone check has its answer, or has failed. */
	function phoneCheckDone(page) {
		return new Promise((resolve) => {
			const done = (request) => request.url().endsWith('/api/solvaro/me/call-phone') && resolve();
			page.on('requestfinished', done);
			page.on('requestfailed', done);
		});
	}
	/** Waits until the roof picture has kept its place on the page for a few frames. */
	async function heldStill(page) {
		await page.getByRole('application').evaluate(
			(plan) =>
				new Promise((resolve) => {
					let last = '';
					let still = 0;
					const look = () => {
						const box = plan.getBoundingClientRect();
						const now = `${box.x},${box.y},${box.width},${box.height}`;
						still = now === last ? still + 1 : 0;
						last = now;
						if (still >= 3) resolve();
						else requestAnimationFrame(look);
					};
					requestAnimationFrame(look);
				})
		);
	}
	/** Clicks the roof photo at a point given in metres on its 40 m square. */
	async function tapAt(page, x, y) {
		await heldStill(page);
		const box = await page.getByRole('application').boundingBox();
		await page.mouse.click(box.x + (x / 40) * box.width, box.y + (y / 40) * box.height);
	}
	const centreOf = async (locator) => {
		const box = await locator.boundingBox();
		return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
	};
	/** Where a drawn wall's ends lie on the photo, in metres. */
	const wallEnds = (page) =>
		page
			.locator('circle[aria-label^="End "]')
			.evaluateAll((ends) => ends.map((end) => ({ x: Number(end.getAttribute('cx')), y: Number(end.getAttribute('cy')) })));
	/** Presses on one panel and lets go on another, passing half-way so the drag starts. */
	async function dropOn(page, panel, target) {
		await heldStill(page);
		const from = await centreOf(panel);
		await page.mouse.move(from.x, from.y);
		await page.mouse.down();
		const half = await centreOf(target);
		await page.mouse.move((from.x + half.x) / 2, (from.y + half.y) / 2, { steps: 4 });
		const to = await centreOf(target);
		await page.mouse.move(to.x, to.y);
		await page.mouse.up();
	}
	const save = (page) => page.locator('header').getByRole('button', { name: /^Save/ });

	it('cuts a semi at the drawn wall at the same ends whether or not the photo corners are sent', async () => {
		const sent = [];
		const drawn = [];
		for (const corners of [true, false]) {
			website.roof.corners = corners;
			const { context, page } = await open(`/roof/design?address=14%20Elm%20Close&${PIN}&house=semi`);
			await page.getByText('Draw the party wall: tap one end of the wall shared with next door', { exact: false }).waitFor();
			assert.equal(await save(page).getAttribute('title'), 'Draw the party wall first');
			assert.equal(await save(page).isDisabled(), true);

			await tapAt(page, 21, 6);
			await page.getByText('Now tap the other end of the wall.').waitFor();
			await tapAt(page, 21, 34);
			await page.getByRole('button', { name: 'End 2 of party wall 1', exact: false }).waitFor();
			drawn.push(await wallEnds(page));
			const cuts = website.roof.cuts.length;
			await page.getByRole('button', { name: 'Lay out the panels' }).click();
			await page.getByRole('tab', { name: 'Faces' }).waitFor();
			assert.equal(website.roof.cuts.length, cuts + 1);
			sent.push(website.roof.cuts.at(-1));
			await page.getByText('Fits to MCS rules, their side of the party wall').waitFor();

			await save(page).click();
			const owner = page.getByRole('dialog', { name: 'Who is this design for?' });
			await owner.getByRole('button', { name: 'Address only' }).click();
			await page.getByText('Design saved', { exact: true }).waitFor();
			await page.waitForURL(/\/roof\/design\?id=design-\d+$/);
			await context.close();
		}
		// A tap lands on a whole pixel, so the two runs' ends may lie a pixel apart
		// on the photo: the ends sent must lie apart by just that much.
		const [given, derived] = sent;
		assert.equal(given.type, 'semi');
		for (let end = 0; end < 2; end++) {
			const a = given.walls[0][end];
			const b = derived.walls[0][end];
			const east = (b.lng - a.lng) * 111_320 * Math.cos((a.lat * Math.PI) / 180) - (drawn[1][end].x - drawn[0][end].x);
			const north = (b.lat - a.lat) * 111_320 + (drawn[1][end].y - drawn[0][end].y);
			const metres = Math.hypot(east, north);
			assert.ok(metres < 0.01, `wall end ${end + 1} lies ${metres} m from where it was drawn`);
		}
		website.roof.corners = true;
	});

	it('moves a panel dropped on another back, keeps panels when the rate changes, and makes the PDF only once saved', async () => {
		const { context, page } = await open(`/roof/design?leadId=L-elm&${PIN}&plot=100200300`);
		await page.getByText('Fits to MCS rules, their side of the party wall').waitFor();
		await page.getByText('Crown copyright and database rights 2024 Ordnance Survey', { exact: false }).waitFor();
		const first = page.getByRole('button', { name: 'Panel 1 on the South face: tap to take it off' });
		const second = page.getByRole('button', { name: 'Panel 2 on the South face: tap to take it off' });
		const where = await first.getAttribute('points');
		await dropOn(page, first, second);
		await page.getByText('That spot is taken by another panel: moved back.').waitFor();
		assert.equal(await first.getAttribute('points'), where);

		await page.getByRole('tab', { name: 'Panels' }).click();
		await page.getByLabel('Their usage, kWh a year', { exact: true }).last().fill('2000');
		await page.getByLabel('Their usage, kWh a year', { exact: true }).last().press('Enter');
		const kept = () => page.getByRole('button', { name: /: tap to take it off$/ }).count();
		await page.waitForFunction(() => document.querySelectorAll('[aria-label$="taken off: tap to put it back"]').length > 0);
		const count = await kept();
		await page.getByLabel('Unit rate, pence per kWh').fill('40');
		await page.getByLabel('Unit rate, pence per kWh').press('Enter');
		await page.getByRole('button', { name: /^High/, pressed: true }).waitFor();
		assert.equal(await kept(), count);

		await save(page).click();
		await page.getByText('Design saved', { exact: true }).waitFor();
		await page.waitForURL(/\/roof\/design\?id=/);
		const pdf = page.getByRole('button', { name: 'Customer PDF' });
		await page.getByRole('tab', { name: 'Faces' }).click();
		await page.getByRole('switch', { name: 'Use the North face' }).click();
		await page.getByText('Not saved', { exact: false }).waitFor();
		assert.equal(await pdf.isDisabled(), true);
		assert.equal(await pdf.getAttribute('title'), 'Save the changes first');
		await save(page).click();
		await page.getByText('Saved · Hana Hart').waitFor();
		await pdf.click();
		const viewer = page.getByRole('dialog', { name: /^roof-design-\d+\.pdf$/ });
		await viewer.waitFor();
		await context.close();
	});

	it('shows the sunlight over the roof, reads a panel out rather than taking it off, and notes an old photo', async () => {
		const { context, page } = await open(`/roof/design?address=14%20Elm%20Close&${PIN}&house=detached`);
		await page.getByText('Aerial photo from June 2022. Ask about extensions, dormers or a new roof.').waitFor();
		await page.getByRole('tab', { name: 'Sunlight' }).click();
		const heat = page.locator('image.heat');
		assert.equal(await heat.count(), 0);
		const kept = () => page.getByRole('button', { name: /^Panel \d+ on the South face: tap/ }).count();
		const count = await kept();

		await page.getByRole('button', { name: 'Sunlight', exact: true }).click();
		assert.equal(await heat.getAttribute('opacity'), '0.92');
		assert.match(await heat.getAttribute('mask'), /^url\(#sun-mask-/);
		await page.getByRole('button', { name: 'Panel 1 on the South face: tap for its sunlight' }).click();
		await page.getByText(/^\d+ kWh per kW a year, \d+% of the sunniest spot on this roof$/).waitFor();
		assert.equal(await kept(), count);

		await page.getByRole('button', { name: 'Both', exact: true }).click();
		assert.equal(await heat.getAttribute('opacity'), '0.7');
		await page.getByRole('switch', { name: 'Past the building too' }).click();
		assert.equal(await heat.getAttribute('mask'), null);
		await page.getByRole('tab', { name: 'Faces' }).click();
		await page.getByText('Brighter means more sun.', { exact: false }).waitFor();

		await page.getByRole('tab', { name: 'Sunlight' }).click();
		await page.getByRole('button', { name: 'Photo', exact: true }).click();
		await page.getByRole('button', { name: 'Panel 1 on the South face: tap to take it off' }).click();
		await page.getByRole('button', { name: 'Panel 1 on the South face, taken off: tap to put it back' }).waitFor();
		await context.close();
	});

	it('adds the other wall of a mid-terrace and cuts at both', async () => {
		// A wall a metre east of the pin, running 10 m either side of it.
		const [lat, lng] = [50.8512345, -1.1798765];
		const d = { lat: 1 / 111_320, lng: 1 / (111_320 * Math.cos((lat * Math.PI) / 180)) };
		const wall = [lat + 10 * d.lat, lng + d.lng, lat - 10 * d.lat, lng + d.lng].map((n) => n.toFixed(7)).join(',');
		const { context, page } = await open(`/roof/design?address=14%20Elm%20Close&${PIN}&house=terraced&wall=${wall}`);
		await page.getByText('Party wall 1', { exact: true }).waitFor();
		await page.getByText('Panels stay 500 mm from each wall (the proposed Approved Document B figure).').waitFor();
		const add = page.getByRole('button', { name: 'Add the other party wall (mid-terrace)' });
		await add.click();
		await page.getByText('Draw each wall the house shares with a neighbour: tap one end', { exact: false }).waitFor();
		await page.getByRole('button', { name: 'Cancel', exact: true }).click();
		await add.click();
		const cuts = website.roof.cuts.length;
		await tapAt(page, 8, 6);
		await tapAt(page, 8, 34);
		await page.getByText('Party wall 2', { exact: true }).waitFor();
		await page.waitForFunction(() => !document.body.innerText.includes('Cutting the roof at the party wall…'));
		assert.equal(website.roof.cuts.length, cuts + 1);
		assert.equal(website.roof.cuts.at(-1).walls.length, 2);
		assert.equal(await add.count(), 0);
		await context.close();
	});

	it('fetches the sunlight of a design saved without it, once asked', async () => {
		website.roof.sunlightOnSave = false;
		try {
			const first = await open(`/roof/design?leadId=L-elm&${PIN}&house=detached`);
			await first.page.getByText('Fits to MCS rules').waitFor();
			await save(first.page).click();
			await first.page.waitForURL(/\/roof\/design\?id=design-\d+$/);
			const id = new URL(first.page.url()).searchParams.get('id');
			await first.context.close();

			const { context, page } = await open(`/roof/design?id=${id}`);
			await page.getByRole('tab', { name: 'Sunlight' }).click();
			await page.getByText('The sunlight was not fetched when this design was saved.').waitFor();
			await page.getByRole('button', { name: 'Fetch the sunlight (one charged Google request)' }).click();
			const ask = page.getByRole('dialog', { name: 'Fetch the sunlight?' });
			await ask.getByText('Ask Google for this roof’s sunlight? That is one request, and Google charges for it.').waitFor();
			await ask.getByRole('button', { name: 'Fetch it' }).click();
			await page.getByText('Sunlight fetched').waitFor();
			await page.getByText('The sunniest spot gets 1019 kWh per kW a year.').waitFor();
			await page.getByText('The sunlight is from Google’s survey of May 2024; the photo is from June 2022, so check they line up.').waitFor();
			await page.getByRole('button', { name: 'Sunlight', exact: true }).click();
			assert.match(await page.getByRole('img', { name: /sunlight with the panels as last saved/ }).getAttribute('src'), /^data:image\/png;base64,/);
			await context.close();
		} finally {
			website.roof.sunlightOnSave = true;
		}
	});

	it('shows the failure with its ways back', async () => {
		const { context, page } = await harness.newPage({
			...signedIn(sales, { cloud: cloudScript(['sales'], { restoredUser: { uid: sales.user_id, email: sales.user_email } }) }),
			bridge: { http: { [WEBSITE]: website.origin } },
			reachable: [website.origin]
		});
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/(activity|dashboard)/);
		website.answer('/api/solvaro/roof-designs/analyse', { status: 502, body: { error: 'Google did not answer' } });
		await clientGo(page, `/roof/design?address=14%20Elm%20Close&${PIN}&house=detached`);
		await page.getByText('Google did not answer').waitFor();
		await page.getByRole('button', { name: 'Move the pin onto the roof' }).click();
		await page.waitForURL(/\/roof\/locate\?address=14\+Elm\+Close&lat=50\.8512345&lng=-1\.1798765&house=detached$/);
		await context.close();
	});
});
