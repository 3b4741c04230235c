// The calendar in the real window: a sales user confirms a customer's
// appointment request from "/calendar" and is told when it is booked.
// Needs SOLVARO_PROGRAM, SOLVARO_FAKES and SOLVARO_SCREENSHOTS.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { appointmentRequest } from '../../interface/e2e/fake-website-calendar.mjs';
import { IN_VIEW, SETTLED } from './in-view.mjs';
import { startSignedOut } from './signed-in.mjs';

/** Resolves once the page has painted two more frames, so a screenshot shows what the page holds. */
const painted = (window) => window.run('return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(true))));');

const programs = { program: process.env.SOLVARO_PROGRAM, fakes: process.env.SOLVARO_FAKES };
const SALES = { uid: 'u-cal-sales', email: 'sam@acme.test', password: 'book it please', role: 'sales' };
const WORLD = { project: 'acme-calendar', apiKey: 'AIzaSyFakeCal00Web0Api0Key000000000000', company: { id: 'solvaro', name: 'Acme' }, users: [SALES] };

const noon = new Date().setUTCHours(12, 0, 0, 0);
const at = (hours) => new Date(noon + hours * 3_600_000).toISOString();
// Another day of this week: tomorrow, or yesterday on a Sunday.
const otherDay = new Date(noon).getUTCDay() === 0 ? -24 : 24;
const LONG_TITLE = 'Heat pump survey at Hill Rise Farm, the barn conversion behind the church';

describe('calendar in the real window', () => {
	it('confirms an appointment request and says when it is booked', async () => {
		const road = await startSignedOut(programs, WORLD, { user: SALES });
		try {
			const { website } = road;
			website.calendar.caps = { me: SALES.uid, sources: ['survey', 'install'], salesOn: true };
			const sam = [{ uid: SALES.uid, name: 'Sam Sales' }];
			const ann = [{ uid: 'u-ann', name: 'Ann Fitter' }];
			website.calendar.items.push(
				{ id: 'w1', source: 'survey', type: 'home_survey', title: 'Hart survey', startAt: at(-2), endAt: at(-1), withPeople: sam },
				{ id: 'w2', source: 'install', type: 'solar_install', title: 'Roof array', startAt: at(0), endAt: at(3), withPeople: ann },
				// An hour whose title wraps, on a day with an all-day job.
				{ id: 'w3', source: 'survey', type: 'home_survey', title: LONG_TITLE, startAt: at(-4), endAt: at(-3), withPeople: sam },
				{ id: 'w4', source: 'install', type: 'solar_install', title: 'Scaffold up', allDay: true, startAt: at(-12), endAt: at(12), withPeople: ann },
				// An hour beside a job that fills the other day, in half its width.
				{ id: 'w5', source: 'install', type: 'solar_install', title: 'Whole day job', startAt: at(otherDay - 4), endAt: at(otherDay + 6), withPeople: ann },
				{ id: 'w6', source: 'survey', type: 'home_survey', title: 'Pine survey', startAt: at(otherDay - 2), endAt: at(otherDay - 1), withPeople: sam }
			);
			website.calendar.requests.push(appointmentRequest('wr1', { name: 'Hana Hart', preferredAt: at(24) }));
			// Signed in only now: the first screens read (and keep) the requests, so they are there before.
			await road.signIn();
			const { window, page } = road;
			await window.run(`const link = document.createElement('a'); link.href = '/calendar'; document.body.append(link); link.click(); link.remove(); return true;`);
			await page.shows('Hart survey');
			await page.until(SETTLED, 'the calendar to come to rest');
			// On a 1366×768 screen the week's cards are whole, and so are their time, their title (in
			// whole lines, a long one ending in "…") and their kind; a short title shows all its words.
			const cards = await window.run(`${IN_VIEW}
				return Object.fromEntries([...document.querySelectorAll('.slot .card')].map((card) => {
					card.scrollIntoView({ block: 'nearest' });
					const parts = [card, card.querySelector('.top'), card.querySelector('strong'), card.querySelector('.kind')];
					return [card.querySelector('strong').textContent, [...parts.map(cutOff), card.querySelector('.kind').textContent, spills(card)]];
				}));`);
			await window.run(`document.querySelector('.slot .card').scrollIntoView({ block: 'center' }); return true;`);
			await painted(window);
			await window.saveScreenshot('calendar-cards.png');
			const whole = (kind) => [null, null, null, null, kind];
			assert.deepEqual(
				Object.fromEntries(Object.entries(cards).map(([title, row]) => [title, row.slice(0, 5)])),
				{
					'Hart survey': whole('Home survey'),
					'Roof array': whole('Solar install'),
					[LONG_TITLE]: whole('Home survey'),
					'Whole day job': whole('Solar install'),
					'Pine survey': whole('Home survey')
				}
			);
			assert.deepEqual([cards['Hart survey'][5], cards['Roof array'][5]], [false, false]);

			await road.page.pressOn(`document.querySelector('button[aria-label="Confirm Hana Hart\\'s appointment"]')`, 'the request’s Confirm');
			await page.shows("The confirmation they're sent");
			await road.page.pressOn(`[...document.querySelectorAll('[role="dialog"] button')].find((b) => b.textContent.trim() === 'Confirm')`, 'the dialog’s Confirm');
			await page.shows('Booked: ');
			assert.equal(website.calendar.answers.length, 1);
			assert.equal(Date.parse(website.calendar.answers[0].body.at), noon + 24 * 3_600_000);
			await painted(window);
			await window.saveScreenshot('calendar.png');
		} finally {
			await road.close();
		}
	});
});
