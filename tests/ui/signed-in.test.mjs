// The signed-in helper's refusals: a user table the two fakes would read
// apart never starts a world. No window needed.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { checkWorld, cloudScript, fakesScenario } from './signed-in.mjs';
import { demoNotice } from './demo.mjs';
import { DEMO_WORLD } from './demo-world.mjs';

const ANN = { uid: 'u-ann', email: 'ann@acme.test', password: 'pw', role: 'sales' };
const world = (changes) => ({ project: 'p', apiKey: 'k', company: { id: 'solvaro', name: 'Acme' }, users: [ANN], ...changes });

describe('the signed-in helper', () => {
	for (const [name, changes, refusal] of [
		['a second user with the same uid', { users: [ANN, { ...ANN, email: 'bob@acme.test' }] }, /uid u-ann twice/],
		['a second user with the same address', { users: [ANN, { ...ANN, uid: 'u-bob' }] }, /email ann@acme.test twice/],
		['an address the cloud fake would not match', { users: [{ ...ANN, email: 'Ann@acme.test' }] }, /not a lower-case address/],
		['a user without a role', { users: [{ ...ANN, role: '' }] }, /role missing/],
		['a cloud document with another role', { documents: { 'users/u-ann': { role: 'admin' } } }, /the cloud fake's document says admin/],
		['a services document with another role', { fakesDocuments: { 'users/u-ann': { role: { stringValue: 'admin' } } } }, /the cloud services' document/],
		['a scenario with its own directory', { scenario: { directory: {} } }, /cannot be given too/]
	]) {
		it(`refuses ${name}`, () => assert.throws(() => checkWorld(world(changes)), refusal));
	}

	it('gives both fakes the same accounts, uids and roles', () => {
		const scenario = fakesScenario(world({ documents: { 'users/u-ann': { role: 'sales', team: 'north' } } }));
		const script = cloudScript(world({ documents: { 'users/u-ann': { role: 'sales', team: 'north' } } }), ANN);
		assert.deepEqual(scenario.projects[0].users, [{ uid: 'u-ann', email: 'ann@acme.test', password: 'pw' }]);
		assert.deepEqual(script.projects.p.accounts, scenario.projects[0].users);
		assert.deepEqual(scenario.projects[0].documents['users/u-ann'], { role: { stringValue: 'sales' } });
		assert.deepEqual(script.projects.p.documents['users/u-ann'], { role: 'sales', team: 'north' });
		assert.deepEqual(script.projects.p.restoredUser, { uid: 'u-ann', email: 'ann@acme.test' });
		assert.equal(scenario.directory['ann@acme.test'][0].backend_config.project_id, 'p');
	});

	it("starts the demo's world and prints each of its users: office, field engineer and subcontractor", () => {
		checkWorld(DEMO_WORLD);
		const printed = demoNotice(DEMO_WORLD).split('\n').filter((line) => line.includes('sign in as'));
		assert.deepEqual(
			printed.map((line) => line.trim()),
			[
				'sign in as olivia.grant@brightwell.test  password office-demo-1  (Olivia Grant, admin)',
				'sign in as finn.walsh@brightwell.test  password field-demo-1  (Finn Walsh, engineer)',
				'sign in as dan@coleheating.test  password sub-demo-1  (Dan Cole, subcontractor)'
			]
		);
	});
});
