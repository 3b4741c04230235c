// The colleagues screen in the real window: a thread opened from the
// address, a message typed with the keyboard and sent with Ctrl+Enter to the
// team service over TLS at the company's own host name.
// Needs SOLVARO_PROGRAM, SOLVARO_FAKES and SOLVARO_SCREENSHOTS.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { colleague } from '../../interface/e2e/fake-website-hub.mjs';
import { startSignedIn } from './signed-in.mjs';

/** Resolves once the page has painted two more frames, so a screenshot shows what the page holds. */
const painted = (window) => window.run('return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(true))));');

const programs = { program: process.env.SOLVARO_PROGRAM, fakes: process.env.SOLVARO_FAKES };
const OFFICE = { uid: 'u-team-office', email: 'olivia@acme.test', password: 'talk to me', role: 'admin' };
const WORLD = { project: 'acme-team', apiKey: 'AIzaSyFakeTeam0Web0Api0Key000000000000', company: { id: 'solvaro', name: 'Acme' }, users: [OFFICE] };

const CONTROL = '\uE009';
const ENTER = '\uE007';

describe('colleagues in the real window', () => {
	it('opens the thread from the address and sends a typed message with Ctrl+Enter', async () => {
		const road = await startSignedIn(programs, WORLD, { user: OFFICE });
		try {
			const { window, page, website } = road;
			website.hub.me = { uid: OFFICE.uid, name: 'Olivia Office', canCall: true, callWhy: '', extension: '201' };
			website.hub.people = [colleague('u-field', 'Finn Field', { role: 'engineer', group: 'engineers', unread: 1 })];
			website.hub.threads.set('u-field', [
				{ id: 'm1', from: 'u-field', fromName: 'Finn Field', to: OFFICE.uid, text: 'Photos are up for BW-1042', at: '2026-12-14T09:00:00.000Z', readAt: null, notify: { status: 'sent', error: null, email: null, pending: false } }
			]);
			await window.run(`const link = document.createElement('a'); link.href = '/colleagues?with=u-field'; document.body.append(link); link.click(); link.remove(); return true;`);
			await page.shows('Photos are up for BW-1042');
			await page.shows('Engineers and installers');

			const box = await page.until(
				`const el = document.querySelector('textarea[id^="thread-box-"]'); if (!el) return null; el.focus(); return centre(el);`,
				'the message box'
			);
			await window.actions([
				{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [{ type: 'pointerMove', duration: 0, origin: 'viewport', x: Math.round(box.x), y: Math.round(box.y) }, { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] }
			]);
			const text = 'Thanks, Finn';
			await window.actions([{ type: 'key', id: 'keyboard', actions: [...text].flatMap((value) => [{ type: 'keyDown', value }, { type: 'keyUp', value }]) }]);
			await window.actions([
				{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: CONTROL }, { type: 'keyDown', value: ENTER }, { type: 'keyUp', value: ENTER }, { type: 'keyUp', value: CONTROL }] }
			]);
			await page.shows('Sent to their phone');
			assert.deepEqual(website.hub.teamWrites, [{ path: '/messages/u-field', body: { text } }]);
			const sent = website.requests.find((r) => r.method === 'POST' && r.path === '/api/solvaro/team/messages/u-field');
			assert.equal(sent.headers.host, 'solvaro-app.web.app');
			assert.equal(sent.headers['x-team-notices'], 'emailed');
			await painted(window);
			await window.saveScreenshot('colleagues.png');
		} finally {
			await road.close();
		}
	});
});
