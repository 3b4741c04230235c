// The roof designer's start and locate screens in a real browser against the
// fake web service: address suggestions and their session tokens, leads and
// customers, the pin on the satellite photo, the Land Registry plot, the house
// type and party walls, and the way to the design screen.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startFakeWebsite } from './fake-website.mjs';
import { startHarness, until } from './harness.mjs';
import { clientGo, signedIn } from './native-session.mjs';
import { authSession, cloudScript } from '../src/lib/native/mock-replies.js';

const WEBSITE = 'https://morvelenergy.co.uk';
const sales = authSession('sales');
const LEADS = {
	'lead_index/L-elm': { ix: { listState: 'active' }, firstName: 'Hana', lastName: 'Hart', address: '14 Elm Close, Fareham', postcode: 'PO16 7AA' },
	'lead_index/L-gone': { ix: { listState: 'active' }, firstName: 'Old', lastName: 'Elm', address: '2 Elm Close', archivedAt: '2026-01-01T00:00:00Z' },
	'lead_index/L-none': { ix: { listState: 'active' }, firstName: 'Elma', lastName: 'Nowhere' }
};

describe('roof designer: start and locate', () => {
	let harness;
	let website;
	before(async () => {
		harness = await startHarness();
		website = await startFakeWebsite({ cloudUser: { project: 'halvern-v3', uid: sales.user_id } });
		website.roof.subjects['L-elm'] = { address: '14 Elm Close, Fareham PO16 7AA', name: 'Hana Hart', lat: 50.8512345, lng: -1.1798765 };
		website.roof.customers.push(
			{ id: 'C-oak', name: 'Olu Oak', address: '3 Oak Road', postcode: 'PO15 5AB' },
			{ id: 'C-elm', firstName: 'Eli', lastName: 'Elmer', address: '9 Birch Way' }
		);
	});
	after(async () => {
		await harness?.close();
		await website?.close();
	});

	/** `clock` puts the page's timers in the test's hands. */
	async function open(path, { clock = false } = {}) {
		const cloud = cloudScript(['sales'], { documents: LEADS, restoredUser: { uid: sales.user_id, email: sales.user_email } });
		const { context, page } = await harness.newPage({
			...signedIn(sales, { cloud }),
			bridge: { http: { [WEBSITE]: website.origin } },
			reachable: [website.origin]
		});
		if (clock) await page.clock.install();
		await page.goto(`${harness.origin}/`);
		await page.waitForURL(/\/(activity|dashboard)/);
		await clientGo(page, path);
		return { context, page };
	}
	const asked = (path) => website.requests.filter((r) => r.path.startsWith(path));
	const photoColour = (page) =>
		page.locator('.photo img').evaluate(async (img) => {
			await img.decode();
			const canvas = document.createElement('canvas');
			canvas.width = canvas.height = 1;
			const context = canvas.getContext('2d');
			context.drawImage(img, 0, 0, 1, 1);
			return Array.from(context.getImageData(0, 0, 1, 1).data.slice(0, 3));
		});

	it('suggests addresses from three characters with one token per entry, and finds leads and customers', async () => {
		const { context, page } = await open('/roof', { clock: true });
		await page.locator('#main').getByRole('heading', { name: 'Roof designer' }).waitFor();
		await page.getByText('priced from Morvel’s price list.', { exact: false }).waitFor();
		const box = page.getByRole('combobox', { name: 'Any address' });
		const before = asked('/api/solvaro/places/autocomplete').length;
		await box.pressSequentially('El');
		// A search waits 250 ms after the last key: let that pass for both entries.
		await page.clock.runFor(250);
		assert.equal(await page.getByRole('button', { name: 'Analyse' }).isDisabled(), true);

		await box.pressSequentially('m');
		await page.clock.runFor(250);
		const options = page.getByRole('option');
		await options.first().waitFor();
		assert.deepEqual(await options.allInnerTexts(), ['14 Elm Close\nFareham PO16 7AA', '16 Elm Close\nFareham PO16 7AA']);
		// Answered for "Elm", and nothing was asked for "El" before it.
		const searches = asked('/api/solvaro/places/autocomplete').slice(before);
		assert.deepEqual(
			searches.map((s) => new URL(s.path, WEBSITE).searchParams.get('q')),
			['Elm'],
			'two characters make no request; one search after the last key'
		);
		const session = new URL(searches[0].path, WEBSITE).searchParams.get('session');
		assert.match(session, /^[0-9a-f]{32}$/);

		await box.press('ArrowUp');
		await box.press('ArrowDown');
		await box.press('Enter');
		await page.waitForURL(/\/roof\/locate\?/);
		const query = new URL(page.url()).searchParams;
		assert.deepEqual([query.get('placeId'), query.get('address'), query.get('session')], ['place-elm', '14 Elm Close, Fareham PO16 7AA', session]);
		await page.getByRole('heading', { name: '14 Elm Close, Fareham PO16 7AA' }).waitFor();

		// Back at the start, a fresh entry has a fresh token.
		await clientGo(page, '/roof');
		await page.getByRole('combobox', { name: 'Any address' }).pressSequentially('Oak');
		await page.getByRole('option').first().waitFor();
		const next = asked('/api/solvaro/places/autocomplete').at(-1);
		assert.notEqual(new URL(next.path, WEBSITE).searchParams.get('session'), session);

		const finder = page.getByLabel('Find a lead or a customer by name, address or postcode');
		await finder.fill('elm');
		await page.getByRole('button', { name: /^Hana Hart/ }).waitFor();
		await page.getByRole('button', { name: /^Eli Elmer/ }).waitFor();
		assert.equal(await page.getByRole('button', { name: /Old Elm|Elma Nowhere/ }).count(), 0, 'archived leads and leads without an address are left out');
		await finder.fill('po15 5ab');
		await page.getByText('No leads with an address match.').waitFor();
		await page.getByRole('button', { name: /^Olu Oak/ }).click();
		await page.waitForURL(/\/roof\/locate\?customerId=C-oak$/);
		await context.close();
	});

	it('checks the pin against a usable plot, zooms between 17 and 21, and opens the design with the plot', async () => {
		website.roof.plot = 'usable';
		const { context, page } = await open('/roof/locate?leadId=L-elm');
		await page.getByRole('heading', { name: '14 Elm Close, Fareham PO16 7AA' }).waitFor();
		await page.getByText('Check the roof · Hana Hart').waitFor();
		await page.getByText('The dashed line is the house', { exact: false }).waitFor();
		await page.getByText("The pin is on the address's own Ordnance Survey address point.", { exact: false }).waitFor();
		await page.getByText('Crown copyright and database rights 2024 Ordnance Survey', { exact: false }).waitFor();
		assert.deepEqual(await photoColour(page), [100, 150, 100]);
		const plotCheck = JSON.parse(asked('/api/solvaro/roof-designs/plot').at(-1).body);
		assert.equal(plotCheck.kind, 'rooftop');
		assert.equal(plotCheck.address, '14 Elm Close, Fareham PO16 7AA');

		// A pin moved by hand on a semi with its plot in use asks nothing more.
		const photo = page.getByRole('application');
		await photo.click({ position: { x: 60, y: 60 } });
		await page.getByText('Pin moved. Zoom in to check it sits on the roof, then analyse.').waitFor();
		await page.getByText('The dashed line is the house', { exact: false }).waitFor();
		assert.equal(await page.getByText('What kind of house is it?').count(), 0);
		assert.equal(JSON.parse(asked('/api/solvaro/roof-designs/plot').at(-1).body).kind, 'pin');

		for (let zoom = 20; zoom > 17; zoom--) await page.getByRole('button', { name: 'Zoom out' }).click();
		await page.waitForFunction(() => document.querySelector('button[aria-label="Zoom out"]')?.disabled);
		await until(() => asked('/api/solvaro/places/satellite').some((r) => r.path.includes('zoom=17')), 'the zoom 17 photo');
		const zooms = asked('/api/solvaro/places/satellite').map((r) => new URL(r.path, WEBSITE).searchParams);
		assert.deepEqual(
			zooms.slice(-3).map((q) => q.get('zoom')),
			['19', '18', '17']
		);
		assert.ok(zooms.every((q) => /^-?\d+\.\d{7}$/.test(q.get('lat')) && /^-?\d+\.\d{7}$/.test(q.get('lng'))));

		await page.getByRole('button', { name: 'Analyse this roof' }).click();
		await page.waitForURL(/\/roof\/design\?/);
		const design = new URL(page.url()).searchParams;
		assert.equal(design.get('leadId'), 'L-elm');
		assert.equal(design.get('plot'), '100200300');
		assert.match(design.get('lat'), /^\d+\.\d{7}$/);
		assert.equal(design.get('house'), null);
		await context.close();
	});

	it('asks the house type without a plot, and wants the party wall drawn on a semi', async () => {
		website.roof.plot = 'none';
		const { context, page } = await open('/roof/locate?address=14%20Elm%20Close');
		await page.getByText('Google found the street, not the house. Tap the roof you want to design.').waitFor();
		await page.getByText('No registered title covers this point. Draw the party walls for a semi or terrace.').waitFor();
		await page.getByText('No Land Registry plot here').waitFor();
		const analyse = page.getByRole('button', { name: 'Analyse this roof' });
		await analyse.click();
		await page.getByText('Pick the kind of house first: detached, semi-detached or terraced.').waitFor();

		await page.getByText('Semi-detached', { exact: true }).click();
		await page.getByText('Draw the party wall: tap one end of the wall shared with next door', { exact: false }).waitFor();
		await analyse.click();
		await page.getByText('Draw the party wall first: tap one end of it on the photo, then the other.').waitFor();
		const photo = page.getByRole('application');
		await photo.click({ position: { x: 150, y: 40 } });
		await page.getByText('Now tap the other end of the wall.').waitFor();
		await analyse.click();
		await page.getByText('Finish the line: tap the other end of the wall.').waitFor();
		await photo.click({ position: { x: 150, y: 260 } });
		await page.getByRole('button', { name: 'End 2 of party wall 1. Drag it, or use the arrow keys, to move it.' }).waitFor();
		assert.equal(await page.getByRole('button', { name: 'Draw a wall' }).isDisabled(), true);

		const end = page.getByRole('button', { name: 'End 1 of party wall 1. Drag it, or use the arrow keys, to move it.' });
		await end.focus();
		await end.press('ArrowUp');
		await analyse.click();
		await page.waitForURL(/\/roof\/design\?/);
		const design = new URL(page.url()).searchParams;
		assert.equal(design.get('address'), '14 Elm Close, Fareham PO16 7AA');
		assert.equal(design.get('house'), 'semi');
		const wall = design.getAll('wall');
		assert.equal(wall.length, 1);
		assert.match(wall[0], /^-?\d+\.\d{7},-?\d+\.\d{7},-?\d+\.\d{7},-?\d+\.\d{7}$/);
		const [lat1, , lat2] = wall[0].split(',').map(Number);
		assert.ok(lat1 > lat2, 'the first end is the upper one');
		await context.close();
	});

	it('treats a failed plot check as unavailable, and reports an address it cannot find', async () => {
		website.roof.plot = 'error';
		const { context, page } = await open('/roof/locate?leadId=L-elm');
		await page.getByText('Land Registry plots unavailable').waitFor();
		await page.getByText('What kind of house is it?').waitFor();
		await clientGo(page, '/roof/locate?address=Nowhere%20Street');
		await page.getByText('No address matches that').waitFor();
		await page.getByRole('button', { name: 'Pick another property' }).click();
		await page.waitForURL(/\/roof$/);
		await clientGo(page, '/roof/locate');
		await page.getByText('Pick a lead, a customer or an address first.').waitFor();
		await context.close();
	});
});
