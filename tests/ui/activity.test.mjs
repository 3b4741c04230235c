// The activity page in the real window: a sales user finds the person beside
// the conversations whole on a 1366×768 screen, then opens the e-mail inbox
// tab at a person's address and reads their thread. Needs SOLVARO_PROGRAM,
// SOLVARO_FAKES and SOLVARO_SCREENSHOTS.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { IN_VIEW } from './in-view.mjs';
import { startSignedOut, WEBSITE_HOSTS } from './signed-in.mjs';
import { inboxPerson } from '../../interface/e2e/fake-website-activity.mjs';
import { salesRow } from '../../interface/e2e/fake-website-sales.mjs';

const programs = { program: process.env.SOLVARO_PROGRAM, fakes: process.env.SOLVARO_FAKES };
const SALES = { uid: 'u-sales', email: 'sam@acme.test', password: 'correct horse', role: 'sales' };
const WORLD = {
	project: 'acme-cloud',
	apiKey: 'AIzaSyFakeAcme0Web0Api0Key000000000000',
	company: { id: 'solvaro', name: 'Acme' },
	users: [SALES],
	websiteHosts: WEBSITE_HOSTS
};
const KEY = 'e:nia@home.test';

describe('the activity page in the real window', () => {
	it('keeps the person beside the conversations whole, and opens a thread of the e-mail inbox from the address', async () => {
		const road = await startSignedOut(programs, WORLD, { user: SALES });
		try {
			const { window, page, website } = road;
			// As a link in the page goes: a reload would start the app again at its home.
			const follow = (href) =>
				window.run(`const link = document.createElement('a'); link.href = ${JSON.stringify(href)}; document.body.append(link); link.click(); link.remove(); return true;`);

			// Waiting on us, so the conversations, the sales user's home, open her beside the list:
			// the pane is whole, its note box above the bottom bar.
			const olive = salesRow(402, { name: 'Olive Oak', email: 'olive@home.test', postcode: 'BR1 9ZZ', address: '4 Hill Rise', view: { waitingOnUs: true } });
			website.sales.people.push(olive);
			website.quotes.workGroups = [{ group: 'missed_and_waiting', items: [{ row: olive, why: 'Emailed us' }] }];
			await road.signIn();
			await page.until(`return !!document.querySelector('.side textarea[aria-label="Note message"]');`, 'Olive beside the list');
			const cuts = await window.run(`${IN_VIEW}
				document.querySelector('main').scrollTop = 0;
				const side = document.querySelector('.side');
				return [cutOff(side), cutOff(side.querySelector('textarea[aria-label="Note message"]')), cutOff([...side.querySelectorAll('button')].find((b) => b.innerText.trim() === 'Save note'))];`);
			await window.saveScreenshot('activity-person.png');
			assert.deepEqual(cuts, [null, null, null]);

			const wrote = Date.now() - 25 * 60_000;
			const nia = inboxPerson(KEY, { name: 'Nia North', email: 'nia@home.test', latestWords: 'Can the survey move to Friday?', latestMs: wrote, waitingSinceMs: wrote });
			website.activity.people = [nia];
			website.activity.threads.set(KEY, {
				...nia,
				latest: { subject: 'Survey on Thursday', source: 'email' },
				lead: { id: 'lead-401', name: 'Nia North' },
				thread: [
					{ at: new Date(wrote).toISOString(), message: { id: 'mail-1', source: 'email', mailbox: 'hello@acme.test', subject: 'Survey on Thursday', body: 'Hello, can the survey move to Friday morning? Thanks, Nia', handled: false } },
					{ at: new Date(wrote + 60_000).toISOString(), event: { id: 'ev-1', kind: 'take', byName: 'Sam Taylor' } }
				],
				canEmail: true,
				senders: [{ id: 'hello', label: 'Acme', email: 'hello@acme.test' }],
				sender: 'hello',
				replying: []
			});
			await follow(`/activity?tab=email-inbox&person=${encodeURIComponent(KEY)}`);
			await page.shows('Hello, can the survey move to Friday morning? Thanks, Nia');
			await page.shows('Sam Taylor took it');
			await page.until(`return document.title === 'Communications · Solvaro';`, 'the page title');
			const subject = await page.until(`return document.querySelector('input[maxlength="300"]')?.value || null;`, 'the reply subject');
			assert.equal(subject, 'Re: Survey on Thursday');
			await window.saveScreenshot('activity.png');
		} finally {
			await road.close();
		}
	});
});
