// The fake web service's test-results rules, over real HTTP on loopback.

import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { after, before, describe, it } from 'node:test';
import { startFakeWebsite } from './fake-website.mjs';

describe('fake web service: test results', () => {
	let website;
	before(async () => {
		website = await startFakeWebsite();
		website.accept = (token) => token === 't';
	});
	after(() => website?.close());

	const send = async (method, path, body, type = 'application/json') => {
		const headers = { 'x-morvel-app': 'test', authorization: 'Bearer t' };
		if (body !== undefined) headers['content-type'] = type;
		const response = await fetch(website.origin + '/api/solvaro/test-results' + path, {
			method,
			headers,
			body: body === undefined ? undefined : type.startsWith('image/') ? body : JSON.stringify(body)
		});
		return { status: response.status, body: await response.json() };
	};

	it('holds saves, photos and submissions to the current revision and the saved boards', async () => {
		website.testResults.add({ id: 'tr-9', revision: 1 });
		const values = { boards: [{ id: 'b1', role: 'new' }], circuits: [] };
		assert.equal((await send('PUT', '/tr-9', { values, revision: 0 })).status, 409);
		assert.deepEqual(await send('PUT', '/tr-9', { values, revision: 1 }), { status: 200, body: { revision: 2 } });
		assert.equal((await send('POST', '/tr-9/photos?board=b2', new Uint8Array([1]), 'image/png')).status, 400);
		const picture = new Uint8Array([255, 216, 255, 0, 7]);
		assert.deepEqual(await send('POST', '/tr-9/photos?board=b1', picture, 'image/jpeg'), { status: 200, body: { photo: { id: 'photo-1' }, revision: 3 } });
		assert.deepEqual(website.testResults.photos[0], {
			id: 'photo-1',
			recordId: 'tr-9',
			boardId: 'b1',
			contentType: 'image/jpeg',
			sha256: createHash('sha256').update(picture).digest('hex')
		});
		website.answer('/api/solvaro/test-results/tr-9/submit', { status: 422, body: { error: 'fault_note_required', check: {} } });
		assert.equal((await send('POST', '/tr-9/submit', { revision: 3, faultNote: '' })).status, 422);
		assert.equal((await send('POST', '/tr-9/submit', { revision: 3, faultNote: 'Found' })).status, 200);
		assert.equal((await send('PUT', '/tr-9', { values, revision: 4 })).status, 423);
		const list = await send('GET', '');
		assert.deepEqual(
			list.body.items.map((i) => [i.id, i.status]),
			[['tr-9', 'submitted']]
		);
		assert.equal((await send('GET', '/nope')).status, 404);
	});
});
