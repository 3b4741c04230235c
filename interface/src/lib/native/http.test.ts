import { describe, expect, it, vi } from 'vitest';
import { installMockBridge } from './mock-bridge.js';
import { base64Of } from './base64';
import { http, REQUEST_CANCELLED } from './http';

/** A shell that answers each request with `sent`, its body read as `pieces`, then the empty read that ends it. */
function shellAnswering(sent: Record<string, unknown>, pieces: number[][] = []) {
	const reads = [...pieces, []];
	let read = 0;
	return installMockBridge(window, {
		commands: {
			'plugin:http|fetch': { ok: 7 },
			'plugin:http|fetch_send': { ok: { statusText: '', headers: [], url: 'https://x.test/', rid: 7, ...sent } },
			'plugin:http|fetch_read_body': () => reads[read++ % reads.length],
			'plugin:http|fetch_cancel': { ok: null },
			'plugin:http|fetch_cancel_body': { ok: null }
		}
	});
}

describe('http.fetch', () => {
	it('registers, sends and reads one request, and answers like the window fetch', async () => {
		const bridge = shellAnswering(
			{
				status: 201,
				statusText: 'Created',
				url: 'https://api.example.com/v1/leads/9',
				headers: [['content-type', 'application/json']]
			},
			[[...new TextEncoder().encode('{"id":"é')], [...new TextEncoder().encode('9"}')]]
		);
		const response = await http.fetch('https://api.example.com/v1/leads', {
			method: 'post',
			headers: { 'content-type': 'application/json', 'idempotency-key': 'k1' },
			body: '{"name":"Zoë"}',
			connectTimeout: 5000
		});

		expect(bridge.calls).toEqual([
			{
				command: 'plugin:http|fetch',
				args: {
					clientConfig: {
						method: 'POST',
						url: 'https://api.example.com/v1/leads',
						headers: [
							['content-type', 'application/json'],
							['idempotency-key', 'k1']
						],
						connectTimeout: 5000,
						maxRedirections: undefined
					}
				},
				body: new TextEncoder().encode('{"name":"Zoë"}')
			},
			{ command: 'plugin:http|fetch_send', args: { rid: 7 } },
			...Array(3).fill({ command: 'plugin:http|fetch_read_body', args: { rid: 7 }, answer: 'bytes' })
		]);
		expect(response.status).toBe(201);
		expect(response.ok).toBe(true);
		expect(response.statusText).toBe('Created');
		expect(response.url).toBe('https://api.example.com/v1/leads/9');
		expect(response.headers.get('Content-Type')).toBe('application/json');
		expect(await response.json()).toEqual({ id: 'é9' });
	});

	it('reads the body while the request is still under way', async () => {
		const bridge = shellAnswering({ status: 200 }, [[1, 2], [3]]);
		const reads = () => bridge.calls.filter((c) => c.command === 'plugin:http|fetch_read_body').length;
		bridge.answer('plugin:http|fetch_send', async () => {
			await vi.waitFor(() => expect(reads()).toBe(3));
			return { status: 200, statusText: 'OK', headers: [], url: 'https://x.test/', rid: 7 };
		});
		const response = await http.fetch('https://x.test/');
		expect(new Uint8Array(await response.arrayBuffer())).toEqual(Uint8Array.of(1, 2, 3));
	});

	it('rejects with the failure the send tells, which ends the reads too', async () => {
		const failure = "error sending request for url (https://x.test/): Couldn't connect to server";
		const bridge = shellAnswering({ status: 200 });
		bridge.answer('plugin:http|fetch_send', { err: failure });
		bridge.answer('plugin:http|fetch_read_body', { err: failure });
		await expect(http.fetch('https://x.test/')).rejects.toBe(failure);
	});

	it('gives a bodiless status no body', async () => {
		shellAnswering({ status: 204 });
		const response = await http.fetch('https://x.test/');
		expect(response.status).toBe(204);
		expect(response.body).toBeNull();
	});

	it('rejects with the shell refusal text', async () => {
		installMockBridge(window, {
			commands: { 'plugin:http|fetch': { err: 'url not allowed on the configured scope: https://evil.test/' } }
		});
		await expect(http.fetch('https://evil.test/')).rejects.toBe('url not allowed on the configured scope: https://evil.test/');
	});

	it('cancels a request aborted while in flight, and drops its body', async () => {
		const controller = new AbortController();
		const bridge = shellAnswering({ status: 200 });
		bridge.answer('plugin:http|fetch_send', () => {
			controller.abort();
			return { status: 200, statusText: 'OK', headers: [], url: 'https://x.test/', rid: 7 };
		});
		await expect(http.fetch('https://x.test/', { signal: controller.signal })).rejects.toBe(REQUEST_CANCELLED);
		const calls = bridge.calls.filter((c) => c.command !== 'plugin:http|fetch_read_body');
		expect(calls.map((c) => c.command)).toEqual(['plugin:http|fetch', 'plugin:http|fetch_send', 'plugin:http|fetch_cancel', 'plugin:http|fetch_cancel_body']);
		expect(calls[2].args).toEqual({ rid: 7 });
		expect(calls[3].args).toEqual({ rid: 7 });
	});

	it('hands a binary body over as raw bytes beside the arguments, a view giving only its own', async () => {
		const bridge = shellAnswering({ status: 200 });
		const bytes = Uint8Array.from({ length: 300 }, (_, i) => i % 256);
		await http.fetch('https://x.test/', { method: 'PUT', body: bytes.buffer });
		await http.fetch('https://x.test/', { method: 'PUT', body: bytes.subarray(10, 20) });
		const [whole, part] = bridge.calls.filter((c) => c.command === 'plugin:http|fetch').map((c) => c.body);
		expect(whole).toEqual(bytes);
		expect(part).toEqual(bytes.subarray(10, 20));
		expect((bridge.calls[0].args as { clientConfig: object }).clientConfig).not.toHaveProperty('data');
	});
});

describe('base64Of', () => {
	it.each([0, 1, 2, 3, 4, 0x6000 - 1, 0x6000, 0x6000 + 1, 0x6000 * 2 + 2])('encodes %i bytes as Node does', (length) => {
		const bytes = Uint8Array.from({ length }, (_, i) => (i * 131 + 17) % 256);
		expect(base64Of(bytes)).toBe(Buffer.from(bytes).toString('base64'));
	});
});
