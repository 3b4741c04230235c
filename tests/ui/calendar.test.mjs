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

describe('calendar in the real window', () => {
	it('confirms an appointment request and says when it is booked', async () => {
		const road = await startSignedOut(programs, WORLD, { user: SALES });
		try {
			const { website } = road;
			website.calendar.caps = { me: SALES.uid, sources: ['survey', 'install'], salesOn: true };
			website.calendar.items.push(
				{ id: 'w1', source: 'survey', type: 'home_survey', title: 'Hart survey', startAt: at(-2), endAt: at(-1), withPeople: [{ uid: SALES.uid, name: 'Sam Sales' }] },
				{ id: 'w2', source: 'install', type: 'solar_install', title: 'Roof array', startAt: at(0), endAt: at(3), withPeople: [{ uid: 'u-ann', name: 'Ann Fitter' }] }
			);
			website.calendar.requests.push(appointmentRequest('wr1', { name: 'Hana Hart', preferredAt: at(24) }));
			// Signed in only now: the first screens read (and keep) the requests, so they are there before.
			await road.signIn();
			const { window, page } = road;
			await window.run(`const link = document.createElement('a'); link.href = '/calendar'; document.body.append(link); link.click(); link.remove(); return true;`);
			await page.shows('Hart survey');
			await page.until(SETTLED, 'the calendar to come to rest');
			// On a 1366×768 screen the week's cards are whole and show all their words.
			const cards = await window.run(`${IN_VIEW}
				return [...document.querySelectorAll('.slot .card')].map((card) => {
					card.scrollIntoView({ block: 'nearest' });
					return [card.querySelector('strong').innerText, cutOff(card), spills(card)];
				});`);
			assert.deepEqual(cards, [
				['Hart survey', null, false],
				['Roof array', null, false]
			]);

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
