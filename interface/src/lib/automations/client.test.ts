import { describe, expect, it } from 'vitest';
import { ApiTimeoutError } from '$lib/website/errors';
import { automationsClient, automationsPath, type AutomationsError } from './client';

const reply = (status: number, body?: unknown) => new Response(body === undefined ? '' : typeof body === 'string' ? body : JSON.stringify(body), { status });

describe('automations client', () => {
	it.each<[string, () => Promise<Response>, string, string, number]>([
		['no reply', () => Promise.reject(new TypeError('fetch failed')), 'offline', 'No connection to the website', 0],
		['time-out', () => Promise.reject(new ApiTimeoutError('u', 20_000)), 'offline', 'No reply from the server after 20s', 0],
		['401', async () => reply(401, { error: ' Sign in again ' }), 'refused', 'Sign in again', 401],
		['403 without text', async () => reply(403, { error: '  ' }), 'refused', 'The website answered 403', 403],
		['404 bare', async () => reply(404, 'Not Found'), 'not_deployed', "This isn't on the website yet: it comes with the website's next release", 404],
		['404 with a message', async () => reply(404, { message: 'No such run' }), 'not_found', 'No such run', 404],
		['409', async () => reply(409, { message: 'Someone else changed it', error: 'stale' }), 'conflict', 'Someone else changed it', 409],
		['422', async () => reply(422, { error: 'Bad definition', problems: ['x'] }), 'invalid', 'Bad definition', 422],
		['500', async () => reply(500), 'server', 'The website answered 500', 500]
	])('%s', async (_, answer, kind, message, status) => {
		const error = (await automationsClient({ fetcher: answer })
			.automationsRequest('GET', 'x')
			.catch((e) => e)) as AutomationsError;
		expect([error.kind, error.message, error.status]).toEqual([kind, message, status]);
	});

	it('keeps the error body for the screen, sends JSON on writes and none on a GET', async () => {
		const seen: { url: string; init?: RequestInit }[] = [];
		const client = automationsClient({
			fetcher: async (url, init) => {
				seen.push({ url, init });
				return seen.length === 1 ? reply(200, { ok: 1 }) : reply(422, { error: 'No', box: { section: 's', key: 'k' } });
			}
		});
		expect(await client.automationsRequest('GET', 'a', { ignored: true })).toEqual({ ok: 1 });
		const error = (await client.automationsRequest('POST', 'b', { action: 'save' }).catch((e) => e)) as AutomationsError;
		expect(error.body).toEqual({ error: 'No', box: { section: 's', key: 'k' } });
		expect(seen[0].url).toMatch(/\/api\/solvaro\/a$/);
		expect(seen[0].init?.body).toBeUndefined();
		expect(seen[1].init?.body).toBe('{"action":"save"}');
		expect((seen[1].init?.headers as Record<string, string>)['Content-Type']).toBe('application/json');
	});

	it('answers bytes, and encodes every path part as one segment', async () => {
		const client = automationsClient({ fetcher: async () => new Response(new Uint8Array([37, 80, 68, 70])) });
		expect([...(await client.automationsBytes('f'))]).toEqual([37, 80, 68, 70]);
		expect(automationsPath('automations', 'certificates', 'runs', 'r 1', 'files', 'a/b.pdf')).toBe('automations/certificates/runs/r%201/files/a%2Fb.pdf');
	});
});
