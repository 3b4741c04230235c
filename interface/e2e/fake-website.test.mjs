// The fake web service's TLS mode as other tools see it: curl and openssl
// trust it at the named hosts with its CA only, and the cloud user's bearer
// is checked before any scripted answer; in a world of several users each is
// answered with his own.

import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { once } from 'node:events';
import { after, before, describe, it } from 'node:test';
import { promisify } from 'node:util';
import { CLOUD_WRITES, startFakeWebsite } from './fake-website.mjs';
import { installMockCloud } from '../src/lib/cloud/mock-cloud.js';
import { colleague, hubView } from './fake-website-hub.mjs';

const HOST = 'morvelenergy.co.uk';
const run = promisify(execFile);

/** curl's exit code and the reply's status and body, never throwing. */
async function curl(/** @type {string[]} */ ...args) {
	try {
		const { stdout } = await run('curl', ['-sS', '--max-time', '10', '-w', '\n%{http_code}', ...args]);
		const lines = stdout.split('\n');
		return { code: 0, status: Number(lines.pop()), body: lines.join('\n') };
	} catch (error) {
		return { code: /** @type {any} */ (error).code, status: 0, body: '' };
	}
}

describe('the fake web service over TLS', () => {
	/** @type {Awaited<ReturnType<typeof startFakeWebsite>>} */
	let website;
	before(async () => {
		website = await startFakeWebsite({ tls: { hosts: [HOST, 'solvaro-app.web.app'] }, cloudUser: { project: 'acme-cloud', uid: 'u-1' } });
	});
	after(() => website?.close());

	const at = (/** @type {string} */ host) => ['--cacert', website.caFile, '--connect-to', `${host}:443:127.0.0.1:${website.port}`];
	const ask = (/** @type {string} */ token, /** @type {string} */ host = HOST, ...extra) =>
		curl(...at(host), '-H', 'X-Morvel-App: 1.0.0', '-H', `Authorization: Bearer ${token}`, ...extra, `https://${host}/api/solvaro/x`);

	it('gives a scripted answer to the current token at each named host, and logs the request with its headers', async () => {
		website.answer('/api/solvaro/x', { status: 200, body: { scripted: true } }, { status: 200, body: { scripted: 'again' } });
		const first = await ask('fake-id.acme-cloud.u-1.3');
		assert.deepEqual({ status: first.status, body: JSON.parse(first.body) }, { status: 200, body: { scripted: true } });
		const logged = website.requests.at(-1);
		assert.equal(logged.path, '/api/solvaro/x');
		assert.equal(logged.headers['x-morvel-app'], '1.0.0');
		assert.equal(logged.headers.authorization, 'Bearer fake-id.acme-cloud.u-1.3');
		assert.equal(logged.headers.host, HOST);
		const other = await ask('fake-id.acme-cloud.u-1.3', 'solvaro-app.web.app');
		assert.deepEqual(JSON.parse(other.body), { scripted: 'again' });
	});

	it('refuses a foreign or missing bearer before the scripted answer, and keeps serving', async () => {
		website.answer('/api/solvaro/x', { status: 200, body: { scripted: true } });
		for (const token of ['fake-id.acme-cloud.u-2.9', 'fake-id.other.u-1.9', 'fake-id.acme-cloud.u-1.x', 'native-access']) {
			assert.equal((await ask(token)).status, 401, token);
		}
		assert.equal((await curl(...at(HOST), '-H', 'X-Morvel-App: 1', `https://${HOST}/api/solvaro/x`)).status, 401);
		// A newer generation passes and leaves the one before it valid, as the service keeps every unexpired token; a token the test names passes too.
		assert.deepEqual(JSON.parse((await ask('fake-id.acme-cloud.u-1.4')).body), { scripted: true });
		assert.equal((await ask('fake-id.acme-cloud.u-1.3')).status, 200);
		website.accept = (token) => token === 'native-access';
		assert.deepEqual(JSON.parse((await ask('native-access')).body), { ok: true });
	});

	it('accepts every token of every user of a world, the older ones too', async () => {
		const world = await startFakeWebsite({ cloudUser: { project: 'acme-cloud', uids: ['u-1', 'u-2.b'] } });
		try {
			const status = async (/** @type {string} */ token) =>
				(await fetch(`${world.origin}/api/solvaro/x`, { headers: { 'X-Morvel-App': '1', Authorization: `Bearer ${token}` } })).status;
			const seen = [];
			for (const token of [
				'fake-id.acme-cloud.u-1.5',
				'fake-id.acme-cloud.u-2.b.2',
				'fake-id.acme-cloud.u-1.5',
				'fake-id.acme-cloud.u-2.b.3',
				'fake-id.acme-cloud.u-2.b.2',
				'fake-id.acme-cloud.u-1.4',
				'fake-id.acme-cloud.u-3.9',
				'fake-id.acme-cloud.u-2.9'
			]) {
				seen.push(await status(token));
			}
			assert.deepEqual(seen, [200, 200, 200, 200, 200, 200, 401, 401]);
		} finally {
			await world.close();
		}
	});

	it("answers each user of a world with his own team, requests, forms and calendar, and files a passed phase for the office's review", async () => {
		const roles = { 'u-office': 'admin', 'u-field': 'engineer', 'u-sub': 'subcontractor' };
		const world = await startFakeWebsite({ cloudUser: { project: 'acme-cloud', uids: Object.keys(roles), roles } });
		try {
			const as = async (/** @type {string} */ uid, /** @type {string} */ path, /** @type {RequestInit} */ init = {}) => {
				const headers = { 'X-Morvel-App': '1', 'X-Team-Notices': 'emailed', Authorization: `Bearer fake-id.acme-cloud.${uid}.1`, ...init.headers };
				return (await fetch(`${world.origin}${path}`, { ...init, headers })).json();
			};
			world.hub.users.set(
				'u-field',
				hubView({ me: { uid: 'u-field', name: 'Finn Walsh' }, people: [colleague('u-office', 'Olivia Grant', { group: 'office' })] })
			);
			assert.deepEqual([(await as('u-field', '/api/solvaro/team')).me.name, (await as('u-sub', '/api/solvaro/team')).me.name], ['Finn Walsh', 'Jo Bloggs']);

			world.testResults.add({ id: 'tr-field', assigneeUid: 'u-field' });
			world.testResults.add({ id: 'tr-sub', assigneeUid: 'u-sub' });
			const requests = async (/** @type {string} */ uid, query = '') =>
				(await as(uid, `/api/solvaro/test-results${query}`)).items.map((/** @type {any} */ item) => item.id);
			assert.deepEqual(
				[await requests('u-office'), await requests('u-office', '?mine=1'), await requests('u-field'), await requests('u-sub')],
				[['tr-field', 'tr-sub'], [], ['tr-field'], ['tr-sub']]
			);
			assert.equal((await as('u-sub', '/api/solvaro/test-results/tr-field')).error, 'not_found');

			world.forms.addSubmission({ id: 'sent-by-field', formId: 'site-check', title: 'Site check', submittedBy: 'u-field' });
			const sent = async (/** @type {string} */ uid) => (await as(uid, '/api/solvaro/forms/submissions')).submissions.map((/** @type {any} */ s) => s.id);
			assert.deepEqual([await sent('u-office'), await sent('u-field'), await sent('u-sub')], [['sent-by-field'], ['sent-by-field'], []]);

			assert.equal((await as('u-sub', '/api/solvaro/v2/calendar?from=2026-12-14&to=2026-12-20')).caps.me, 'u-sub');

			const check = await as('u-sub', '/api/solvaro/jobs/BW-1046/phases/pre_install/validate', {
				method: 'POST',
				headers: { 'Content-Type': 'application/json', 'X-Solvaro-Phase-Check': 'submitted' },
				body: JSON.stringify({ submissionId: 'ps-1', photoIds: ['m-1'] })
			});
			assert.equal(check.outcome, 'submitted');
			const waiting = (await as('u-office', '/api/solvaro/phase-submissions')).submissions;
			assert.deepEqual(
				waiting.map((/** @type {any} */ s) => [s.id, s.jobId, s.phase, s.status, s.submittedBy, s.mediaFileIds]),
				[['ps-1', 'BW-1046', 'pre_install', 'submitted', 'u-sub', ['m-1']]]
			);
		} finally {
			await world.close();
		}
	});

	it("writes each phase's filing and the office's decision on the job's cloud document, and serves its writes in order to whoever asks", async () => {
		const roles = { 'u-office': 'admin', 'u-sub': 'subcontractor' };
		const world = await startFakeWebsite({ cloudUser: { project: 'acme-cloud', uids: Object.keys(roles), roles } });
		try {
			const post = (/** @type {string} */ uid, /** @type {string} */ path, /** @type {object} */ body, /** @type {Record<string, string>} */ headers = {}) =>
				fetch(`${world.origin}${path}`, {
					method: 'POST',
					headers: { 'X-Morvel-App': '1', Authorization: `Bearer fake-id.acme-cloud.${uid}.1`, 'Content-Type': 'application/json', ...headers },
					body: JSON.stringify(body)
				}).then((reply) => reply.json());
			const send = (/** @type {string} */ phase, /** @type {string} */ id, /** @type {string[]} */ photoIds) =>
				post('u-sub', `/api/solvaro/jobs/J1/phases/${phase}/validate`, { submissionId: id, photoIds }, { 'X-Solvaro-Phase-Check': 'submitted' });
			const decide = (/** @type {string} */ phase, /** @type {string} */ id, /** @type {string} */ decision, reason = {}) =>
				post('u-office', `/api/solvaro/jobs/J1/phases/${phase}/review`, { decision, submissionId: id, ...reason });
			// The job's document as a cloud holds it once the writes after the first `after` are applied to `cloud`.
			const cloud = installMockCloud({}, { projects: { 'acme-cloud': { documents: { 'jobs/J1': { status: 'in_progress' } } } } });
			const pull = async (/** @type {number} */ after) => {
				const { writes } = await (await fetch(`${world.origin}${CLOUD_WRITES}?after=${after}`)).json();
				for (const { path, fields } of writes) cloud.updateDocument(path, fields);
				return writes.length;
			};
			const stages = () => {
				const state = cloud.document('jobs/J1').workflowState;
				return Object.fromEntries(
					Object.entries(state.stageExecutions).map(([phase, { status, submittedBy, rejectionReason, rejectedBy }]) => [
						phase,
						{ status, submittedBy, rejectionReason, rejectedBy }
					])
				);
			};

			world.jobs.failing.set('m-bad', ['Blurred']);
			assert.equal((await send('pre_install', 'ps-pre', ['m-bad'])).outcome, 'failed');
			assert.equal(await pull(0), 0, 'a failed check writes nothing');
			assert.equal((await send('pre_install', 'ps-pre-2', ['m-1'])).outcome, 'submitted');
			assert.equal((await send('mid_install', 'ps-mid', ['m-2'])).outcome, 'submitted');
			assert.equal(await pull(0), 2);
			assert.deepEqual(stages(), {
				pre_install: { status: 'submitted', submittedBy: 'u-sub', rejectionReason: undefined, rejectedBy: undefined },
				mid_install: { status: 'submitted', submittedBy: 'u-sub', rejectionReason: undefined, rejectedBy: undefined }
			});

			assert.equal((await decide('pre_install', 'ps-pre-2', 'approve')).changed, true);
			assert.equal((await decide('mid_install', 'ps-mid', 'reject', { reason: 'The unit is not level' })).changed, true);
			assert.equal((await decide('pre_install', 'ps-pre-2', 'approve')).changed, false);
			assert.equal(await pull(2), 2, 'a decision that changes nothing writes nothing');
			assert.deepEqual(stages(), {
				pre_install: { status: 'approved', submittedBy: 'u-sub', rejectionReason: undefined, rejectedBy: undefined },
				mid_install: { status: 'rejected', submittedBy: 'u-sub', rejectionReason: 'The unit is not level', rejectedBy: 'u-office' }
			});
			assert.deepEqual(
				world.cloudWrites.map(({ path }) => path),
				['jobs/J1', 'jobs/J1', 'jobs/J1', 'jobs/J1']
			);
			assert.equal(cloud.document('jobs/J1').workflowState.currentStageStatus, 'rejected');
		} finally {
			await world.close();
		}
	});

	it('refuses a missing application header and a body that is not JSON', async () => {
		const noHeader = await curl(...at(HOST), '-H', 'Authorization: Bearer fake-id.acme-cloud.u-1.9', `https://${HOST}/api/solvaro/x`);
		assert.equal(noHeader.status, 400);
		const text = await ask('fake-id.acme-cloud.u-1.9', HOST, '-H', 'Content-Type: text/plain', '--data', 'hello');
		assert.equal(text.status, 415);
		assert.equal((await ask('fake-id.acme-cloud.u-1.9')).status, 200);
	});

	it('fails verification as a host outside the leaf, and without its CA', async () => {
		const outside = await ask('fake-id.acme-cloud.u-1.9', 'example.org');
		assert.equal(outside.code, 60); // the peer's certificate does not name the host
		const noCa = await curl('--connect-to', `${HOST}:443:127.0.0.1:${website.port}`, '-H', 'X-Morvel-App: 1', `https://${HOST}/api/solvaro/x`);
		assert.equal(noCa.code, 60);
	});

	it('verifies with openssl s_client given the CA, and fails without it', async () => {
		// Its input closed at once, s_client ends after the handshake.
		const handshake = async (/** @type {string[]} */ ...ca) => {
			const client = spawn(
				'openssl',
				['s_client', '-connect', `127.0.0.1:${website.port}`, '-servername', HOST, '-verify_hostname', HOST, '-verify_return_error', ...ca],
				{ stdio: 'ignore', timeout: 10_000 }
			);
			const [code] = await once(client, 'exit');
			return code === 0 ? 'verified' : 'refused';
		};
		assert.equal(await handshake('-CAfile', website.caFile), 'verified');
		assert.equal(await handshake(), 'refused'); // the system's store alone
	});

	it('refuses plain HTTP on its port', async () => {
		const plain = await curl('-H', 'X-Morvel-App: 1', `http://127.0.0.1:${website.port}/api/solvaro/x`);
		assert.notEqual(plain.code, 0);
		assert.equal(plain.status, 0);
	});
});
