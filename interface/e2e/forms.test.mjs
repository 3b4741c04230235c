// The forms screens in a real browser against the fake web service: sending
// with photos when the link drops, a lost reply, no signal from the start, and
// the form locked while it sends; steps on a phone, the summary, a job looked
// up; the sidebar's "Forms"; fit and axe.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { AxeBuilder } from '@axe-core/playwright';
import { startFakeWebsite } from './fake-website.mjs';
import { startHarness, until } from './harness.mjs';
import { nativeSession } from './native-session.mjs';
import { authSession, cloudScript, firebaseConfig, morvelDirect, PASSWORD } from '../src/lib/native/mock-replies.js';

const WEBSITE = 'https://morvelenergy.co.uk';
const UPLOADS = 'https://uploads.morvelenergy.co.uk';
const KEPT = 'Kept on this phone. It will send by itself when there is signal.';

describe('forms', () => {
	let harness;
	let website;
	before(async () => {
		harness = await startHarness();
		website = await startFakeWebsite({ uploadOrigin: UPLOADS });
		website.accept = () => true;
		website.forms.addForm({
			sections: [
				{
					id: 'site',
					title: 'Site',
					fields: [
						{ id: 'meter', type: 'text', label: 'Meter serial', required: true },
						{ id: 'photos', type: 'photo', label: 'Photos of the meter', max: 3 }
					]
				}
			]
		});
	});
	after(async () => {
		await harness?.close();
		await website?.close();
	});

	async function signedIn({ colorScheme = 'light' } = {}) {
		const session = authSession('engineer');
		const { context, page } = await harness.newPage({
			colorScheme,
			native: nativeSession,
			nativeArg: { sessions: [session], password: PASSWORD, config: firebaseConfig, companies: [morvelDirect], signedIn: session },
			cloud: cloudScript(['engineer'], { restoredUser: { uid: session.user_id, email: session.user_email } }),
			bridge: { http: { [WEBSITE]: website.origin, [UPLOADS]: website.origin } },
			reachable: [website.origin]
		});
		await page.goto(`${harness.origin}/`);
		// The sidebar offers "Forms" once the website lists one.
		await page.getByRole('link', { name: 'Forms', exact: true }).first().click();
		await page.getByRole('heading', { name: 'Fill in a form' }).waitFor();
		return { context, page };
	}
	const openForm = (page) => page.getByRole('link', { name: 'Site check Before work starts.' }).click();
	async function fillIn(page, serial, photos, { offline = null } = {}) {
		await openForm(page);
		await page.getByLabel('Meter serial').waitFor();
		// A form opened once with signal opens again without it.
		if (offline) await offline.setOffline(true);
		await page.getByLabel('Meter serial').fill(serial);
		if (photos.length) {
			await page
				.getByLabel('Add a photo')
				.setInputFiles(photos.map((name) => ({ name: `${name}.jpg`, mimeType: 'image/jpeg', buffer: Buffer.from(`jpeg of ${name}`) })));
			await page.getByRole('button', { name: `Remove ${photos.at(-1)}.jpg` }).waitFor();
		}
	}
	const draftsOn = (page) =>
		page.evaluate(() =>
			Object.keys(localStorage)
				.filter((k) => k.startsWith('kowa:forms:draft:'))
				.map((k) => JSON.parse(localStorage.getItem(k)))
		);
	const storedFiles = (page) =>
		page.evaluate(
			() =>
				new Promise((resolve, reject) => {
					const open = indexedDB.open('kowa-forms', 1);
					open.onsuccess = () => {
						const all = open.result.transaction('files').objectStore('files').getAll();
						all.onsuccess = () => resolve(all.result.map((f) => f.name));
						all.onerror = () => reject(all.error);
					};
					open.onerror = () => reject(open.error);
				})
		);
	const submissionsOf = (serial) => [...website.forms.submissions.values()].filter((s) => s.answers?.site?.meter === serial);
	const arrived = (serial) => until(() => submissionsOf(serial).length > 0, `a submission for ${serial}`);

	it('keeps what uploaded when the link drops at the second photo, and the list sends the rest once', async () => {
		const { context, page } = await signedIn();
		await fillIn(page, 'SN-A', ['front', 'back']);
		const before = website.forms.puts.length;
		website.forms.dropUploads.add(website.forms.uploads.size + 2);
		await page.getByRole('button', { name: 'Send to the office' }).click();
		await page.getByText(KEPT).waitFor();
		const [draft] = await draftsOn(page);
		assert.equal(draft.queued, true);
		assert.deepEqual(
			draft.answers.site.photos.map((p) => p.path.startsWith('pending:')),
			[false, true]
		);
		assert.deepEqual(await storedFiles(page), ['back.jpg']);

		await page.getByRole('link', { name: '‹ Forms', exact: true }).click();
		// Until the list has drawn, the kept-drafts heading is absent too: wait for the fake to hear the send first.
		await arrived('SN-A');
		await page.getByRole('heading', { name: 'On this phone' }).waitFor({ state: 'detached' });
		const [sent] = submissionsOf('SN-A');
		assert.deepEqual(
			sent.answers.site.photos.map((p) => p.path.replace(/t\d+-/, '')),
			['forms/' + draft.clientId + '/front.jpg', 'forms/' + draft.clientId + '/back.jpg']
		);
		const tokens = website.forms.puts.slice(before).map((p) => p.token);
		assert.equal(tokens.filter((t) => t === tokens[0]).length, 1, 'the first photo went once');
		assert.ok(website.forms.puts.slice(before).every((p) => !p.bearer));
		assert.deepEqual(await storedFiles(page), []);
		assert.deepEqual(await draftsOn(page), []);
		await context.close();
	});

	it('a submission whose reply was lost goes again with the same client id and stays one', async () => {
		const { context, page } = await signedIn();
		await fillIn(page, 'SN-B', []);
		website.forms.cutReplies = true;
		await page.getByRole('button', { name: 'Send to the office' }).click();
		await page.getByText(KEPT).waitFor();
		website.forms.cutReplies = false;
		assert.equal((await draftsOn(page))[0].queued, true);
		await page.getByRole('link', { name: '‹ Forms', exact: true }).click();
		await page
			.getByRole('link', { name: /^Site check.*With the office/ })
			.first()
			.waitFor();
		const posts = website.requests.filter(
			(r) => r.method === 'POST' && r.path.endsWith('/site-check/submissions') && JSON.parse(r.body).answers.site.meter === 'SN-B'
		);
		assert.ok(posts.length >= 2);
		assert.equal(new Set(posts.map((r) => JSON.parse(r.body).clientId)).size, 1);
		assert.equal(submissionsOf('SN-B').length, 1);
		await context.close();
	});

	it('offline from the start: waits on this phone through a reload, then sends', async () => {
		const { context, page } = await signedIn();
		await fillIn(page, 'SN-C', ['meter'], { offline: context });
		await page.getByRole('button', { name: 'Send to the office' }).click();
		await page.getByText(KEPT).waitFor();
		await page.getByRole('link', { name: '‹ Forms', exact: true }).click();
		await page.getByText('Waiting for signal').waitFor();
		// The page itself comes from this machine: reloading needs the loopback, so from here only the website is cut off.
		const website_ = `${website.origin}/**`;
		await page.route(website_, (route) => route.abort('internetdisconnected'));
		await context.setOffline(false);
		await page.reload();
		// A restored session opens on the dashboard; the kept list still offers "Forms".
		await page.getByRole('link', { name: 'Forms', exact: true }).first().click();
		await page.getByRole('heading', { name: 'On this phone' }).waitFor();
		await page.getByText('Waiting for signal').waitFor();
		await page.getByText('No signal: these are the forms this phone kept.').waitFor();
		assert.equal(submissionsOf('SN-C').length, 0);
		await page.unroute(website_);
		await page.evaluate(() => window.dispatchEvent(new Event('online')));
		await page.getByRole('heading', { name: 'On this phone' }).waitFor({ state: 'detached' });
		assert.equal(submissionsOf('SN-C').length, 1);
		await context.close();
	});

	it('opens a form kept on this phone without signal, and says it is the kept copy', async () => {
		const { context, page } = await signedIn();
		await openForm(page);
		await page.getByLabel('Meter serial').waitFor();
		// Cut off before the list asks again.
		const website_ = `${website.origin}/**`;
		await page.route(website_, (route) => route.abort('internetdisconnected'));
		await page.getByRole('link', { name: '‹ Forms', exact: true }).click();
		await page.getByText('No signal: these are the forms this phone kept.').waitFor();
		await openForm(page);
		await page.getByText('No signal: this is the copy this phone kept.').waitFor();
		assert.equal(await page.getByLabel('Meter serial').isEditable(), true);
		await page.unroute(website_);
		await context.close();
	});

	it('a returned form opened to change shows the office’s notes at once', async () => {
		website.forms.addSubmission({
			id: 'sub-returned',
			formId: 'site-check',
			title: 'Site check',
			status: 'returned',
			clientId: '',
			answers: { site: { meter: 'E17' } },
			review: {
				status: 'returned',
				note: 'The serial looks short.',
				byName: 'Office',
				fieldNotes: [{ path: { section: 'site', field: 'meter' }, note: 'Check the digits' }]
			}
		});
		const { context, page } = await signedIn();
		// As the list's link to a change kept on this phone opens it.
		await page.evaluate(() => {
			const link = Object.assign(document.createElement('a'), { href: '/forms/submissions/sub-returned?edit=1' });
			document.body.append(link);
			link.click();
			link.remove();
		});
		await page.getByText('Office: Check the digits').waitFor();
		await page.getByText('The serial looks short.').waitFor();
		assert.equal(await page.getByRole('link', { name: '‹ Forms', exact: true }).getAttribute('href'), '/forms');
		assert.equal(await page.getByLabel('Meter serial').inputValue(), 'E17');
		assert.equal(await page.getByLabel('Meter serial').isEditable(), true);
		await context.close();
	});

	it('locks the form while it sends', async () => {
		const { context, page } = await signedIn();
		await fillIn(page, 'SN-D', ['locked']);
		let release = () => {};
		const held = new Promise((r) => (release = r));
		let reached = () => {};
		const holding = new Promise((r) => (reached = r));
		await page.route(`${website.origin}/form-files/**`, async (route) => {
			reached();
			await held;
			await route.continue();
		});
		await page.getByRole('button', { name: 'Send to the office' }).click();
		await holding;
		assert.equal(await page.getByLabel('Meter serial').isDisabled(), true);
		await page.getByRole('button', { name: 'Sending…' }).waitFor();
		release();
		await page.getByText('Sent. The office will look at it and message you if anything needs changing.').waitFor();
		await context.close();
	});

	describe('filling in', () => {
		const opened = async (id, { width = 1366 } = {}) => {
			const { context, page } = await signedIn();
			await page.setViewportSize({ width, height: 844 });
			await page.locator(`a[href="/forms/${id}"]`).click();
			return { context, page };
		};

		it('on a phone a stepped form goes a section at a time: an unticked box says nothing until its section is left, and sending is only on the last step', async () => {
			website.forms.addForm({
				id: 'stepped',
				title: 'Stepped check',
				layout: 'steps',
				sections: [
					{ id: 'arrive', title: 'Arrival', fields: [{ id: 'meter', type: 'text', label: 'Meter reading', required: true }] },
					{ id: 'close', title: 'Close', fields: [{ id: 'safe', type: 'checkbox', label: 'Area left safe', required: true }] }
				]
			});
			const { context, page } = await opened('stepped', { width: 390 });
			await page.getByText('Step 1 of 2 · Arrival').waitFor();
			assert.equal(await page.getByRole('button', { name: 'Send to the office' }).count(), 0);
			assert.equal(await page.getByText('Answer this.').count(), 0);
			const step = (name) => page.locator('.form').getByRole('button', { name, exact: true }).click();
			await step('Next');
			await page.getByText('Step 2 of 2 · Close').waitFor();
			const box = page.getByLabel('Area left safe');
			await box.check();
			await box.uncheck();
			assert.equal(await page.getByText('Tick this to send.').count(), 0);
			// Each section's issues show once it has been left.
			await step('Back');
			await page.getByText('Answer this.').waitFor();
			await step('Next');
			await page.locator('.frame').getByText('Tick this to send.').waitFor();
			await page.getByRole('button', { name: 'Send to the office' }).click();
			await page.locator('#form-summary').getByText('2 things to fix before it can be sent').waitFor();
			assert.equal((await draftsOn(page)).find((d) => d.formId === 'stepped').answers.close.safe, undefined);
			await context.close();
		});

		it('with 15 things to fix the summary lists 12 and says how many more; an entry leads to its section', async () => {
			const fields = (from) => Array.from({ length: 5 }, (_, i) => ({ id: `f${i}`, type: 'text', label: `Field ${from + i}`, required: true }));
			website.forms.addForm({
				id: 'fifteen',
				title: 'Fifteen',
				sections: [0, 5, 10].map((from, s) => ({ id: `s${s}`, title: `Part ${s + 1}`, fields: fields(from + 1) }))
			});
			const { context, page } = await opened('fifteen', { width: 1366 });
			await page.getByRole('button', { name: 'Send to the office' }).click();
			const summary = page.locator('#form-summary');
			await summary.getByText('15 things to fix before it can be sent').waitFor();
			assert.equal(await summary.getByRole('listitem').count(), 12);
			assert.equal(await summary.getByText('and 3 more', { exact: true }).count(), 1);
			await summary.getByRole('button', { name: 'Part 1 · Field 1: Answer this.' }).click();
			await page.waitForFunction(() => {
				const top = document.getElementById('form-section-s0').getBoundingClientRect().top;
				return top >= 0 && top < 200;
			});
			await context.close();
		});

		it('looks a job number typed in lower case with blanks up as written on the job sheet', async () => {
			website.forms.jobs.set('AB-1234', { number: 'AB-1234', customerName: 'Ann Lee', address: '3 Mill Lane', postcode: 'AB1 2CD', type: 'Heat pump' });
			website.forms.addForm({
				id: 'for-a-job',
				title: 'Job check',
				subject: 'job',
				sections: [{ id: 's', title: 'Site', fields: [{ id: 'notes', type: 'text', label: 'Notes' }] }]
			});
			const { context, page } = await opened('for-a-job');
			const number = page.getByLabel(/^The job number from the job sheet/);
			await number.fill('ab 12');
			await page.getByRole('button', { name: 'Find' }).click();
			await page.getByText(/^Enter the job number as it’s written, e\.g\. [A-Z]+-1042\.$/).waitFor();
			await number.fill(' ab-12 34 ');
			await number.press('Enter');
			await page.getByText('AB-1234 · Ann Lee').waitFor();
			assert.ok(website.requests.some((r) => r.path === '/api/solvaro/forms/jobs?number=AB-1234'));
			await page.getByText('3 Mill Lane, AB1 2CD').waitFor();
			await page.getByRole('button', { name: 'This is the job' }).click();
			await page.getByText('AB-1234 · 3 Mill Lane').waitFor();
			await page.getByLabel('Notes').waitFor();
			await context.close();
		});

		it('the sidebar offers "Forms" only while the website lists one', async () => {
			const kept = new Map(website.forms.definitions);
			website.forms.definitions.clear();
			try {
				const session = authSession('engineer');
				const { context, page } = await harness.newPage({
					native: nativeSession,
					nativeArg: { sessions: [session], password: PASSWORD, config: firebaseConfig, companies: [morvelDirect], signedIn: session },
					cloud: cloudScript(['engineer'], { restoredUser: { uid: session.user_id, email: session.user_email } }),
					bridge: { http: { [WEBSITE]: website.origin } },
					reachable: [website.origin]
				});
				const listed = () => website.requests.filter((r) => r.path === '/api/solvaro/forms').length;
				const before = listed();
				await page.goto(`${harness.origin}/`);
				await page.getByRole('link', { name: 'Test results', exact: true }).first().waitFor();
				// The page keeps the list it read: once kept, the answer has been handled.
				await page.waitForFunction(() => localStorage.getItem('kowa:forms:list') === '{"forms":[]}');
				assert.ok(listed() > before, 'the layout asked the website for its forms');
				assert.equal(await page.getByRole('link', { name: 'Forms', exact: true }).count(), 0);
				await context.close();
			} finally {
				for (const [id, definition] of kept) website.forms.definitions.set(id, definition);
			}
		});
	});

	for (const [width, height, colorScheme] of [
		[1366, 768, 'light'],
		[390, 844, 'dark']
	]) {
		it(`fits ${width}×${height} and passes axe (${colorScheme})`, async () => {
			const { context, page } = await signedIn({ colorScheme });
			await page.setViewportSize({ width, height });
			const serious = async (/** @type {string} */ screen) => {
				const { violations } = await new AxeBuilder({ page }).include(screen).withTags(['wcag2a', 'wcag2aa', 'wcag21aa']).analyze();
				return violations.filter((v) => v.impact === 'serious' || v.impact === 'critical').flatMap((v) => v.nodes.map((n) => `${v.id}: ${n.target.join(' ')}`));
			};
			const fits = () => page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth);
			assert.deepEqual(await serious('#main'), []);
			assert.ok(await fits());
			await page.screenshot({ path: `/tmp/forms-list-${width}.png` });
			await openForm(page);
			await page.getByRole('button', { name: 'Send to the office' }).click();
			await page.getByText('1 thing to fix before it can be sent').waitFor();
			assert.deepEqual(await serious('#main'), []);
			assert.ok(await fits());
			await page.screenshot({ path: `/tmp/forms-fill-${width}.png` });
			await context.close();
		});
	}
});
