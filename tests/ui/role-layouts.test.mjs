// The signed-in layout of the office and field roles in the real window:
// each signs in as a user does and lands on its home, with its bottom bar and
// title. The subcontractor is approved in the cloud, so he is let in. Needs
// SOLVARO_PROGRAM, SOLVARO_FAKES and SOLVARO_SCREENSHOTS; SOLVARO_ROLES
// (comma-separated) names the roles one run covers, each start taking a while.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { startSignedIn } from './signed-in.mjs';

const programs = { program: process.env.SOLVARO_PROGRAM, fakes: process.env.SOLVARO_FAKES };
const PASSWORD = 'correct horse';
const ROLES = [
	{ role: 'admin', home: '/activity', dock: ['Activity', 'Jobs', 'Automations', 'Analytics'], title: 'Communications · Solvaro' },
	{ role: 'super_admin', home: '/activity', dock: ['Activity', 'Jobs', 'Automations', 'Analytics'], title: 'Communications · Solvaro' },
	{ role: 'manager', home: '/dashboard', dock: ['Home', '2D Plan Editor'], title: 'Dashboard · Solvaro' },
	{ role: 'staff', home: '/dashboard', dock: ['Home'], title: 'Dashboard · Solvaro' },
	{ role: 'subcontractor', home: '/dashboard', dock: ['Jobs', 'Camera', 'Gallery', 'Forms'], title: 'Dashboard · Solvaro' }
];
const USERS = ROLES.map(({ role }) => ({ uid: `u-${role.replace('_', '-')}`, email: `${role.replace('_', '.')}@acme.test`, password: PASSWORD, role }));
const WORLD = {
	project: 'acme-cloud',
	apiKey: 'AIzaSyFakeAcme0Web0Api0Key000000000000',
	company: { id: 'solvaro', name: 'Acme' },
	users: USERS,
	documents: { 'users/u-subcontractor': { role: 'subcontractor', approvalStatus: 'approved', firstName: 'Priya', lastName: 'Heat' } }
};

const chosen = (process.env.SOLVARO_ROLES ?? '').split(',').filter(Boolean);

describe('each role’s layout in the real window', () => {
	for (const [i, { role, home, dock, title }] of ROLES.entries()) {
		if (chosen.length > 0 && !chosen.includes(role)) continue;
		it(`lands ${role} on ${home} with its own bottom bar and title`, async () => {
			const road = await startSignedIn(programs, WORLD, { user: USERS[i] });
			try {
				const shown = await road.page.layout((seen) => seen.path === home && seen.title === title && JSON.stringify(seen.dock) === JSON.stringify(dock));
				assert.deepEqual(shown, { path: home, title, dock });
				await road.window.saveScreenshot(`signin-${role}.png`);
			} finally {
				await road.close();
			}
		});
	}
});
