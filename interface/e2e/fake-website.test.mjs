// The fake web service's TLS mode as other tools see it: curl and openssl
// trust it at the named hosts with its CA only, and the cloud user's bearer
// is checked before any scripted answer.

import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { once } from 'node:events';
import { after, before, describe, it } from 'node:test';
import { promisify } from 'node:util';
import { startFakeWebsite } from './fake-website.mjs';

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

	it('refuses a retired, foreign or missing bearer before the scripted answer, and keeps serving', async () => {
		website.answer('/api/solvaro/x', { status: 200, body: { scripted: true } });
		for (const token of ['fake-id.acme-cloud.u-1.2', 'fake-id.acme-cloud.u-2.9', 'fake-id.other.u-1.9', 'fake-id.acme-cloud.u-1.x', 'native-access']) {
			assert.equal((await ask(token)).status, 401, token);
		}
		assert.equal((await curl(...at(HOST), '-H', 'X-Morvel-App: 1', `https://${HOST}/api/solvaro/x`)).status, 401);
		// A newer generation passes and retires the one before it; a token the test names passes too.
		assert.deepEqual(JSON.parse((await ask('fake-id.acme-cloud.u-1.4')).body), { scripted: true });
		assert.equal((await ask('fake-id.acme-cloud.u-1.3')).status, 401);
		website.accept = (token) => token === 'native-access';
		assert.deepEqual(JSON.parse((await ask('native-access')).body), { ok: true });
	});

	it('accepts every user of a world, each retiring only his own older tokens', async () => {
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
			assert.deepEqual(seen, [200, 200, 200, 200, 401, 401, 401, 401]);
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
