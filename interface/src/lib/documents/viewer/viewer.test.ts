import { afterEach, describe, expect, it, vi } from 'vitest';
import { installMockBridge } from '$lib/native/mock-bridge.js';
import { downloadAddress, externalLink, imageAddress } from './addresses';
import { DocumentFetchError, fetchDocument, INSECURE_ADDRESS } from './fetch';
import { documentKind, DOCX_MIME } from './kind';
import { pageWidth } from './pdf';
import { signedDate } from './sign';

describe('documentKind', () => {
	it.each([
		['a.PDF', '', '', 'pdf'],
		['', 'https://files.example/x/report.pdf?token=1', 'application/octet-stream', 'pdf'],
		['', 'https://files.example/x/Site%20rules.docx', '', 'docx'],
		['photo.jpeg', '', '', 'image'],
		['scan.webp', '', 'application/pdf', 'image'],
		['notes', 'https://files.example/download', DOCX_MIME, 'docx'],
		['', 'https://files.example/download', 'application/pdf', 'pdf'],
		['', 'blob:https://app.example/1234', 'image/heic', 'image'],
		['sheet.xlsx', 'not an address', 'application/vnd.ms-excel', 'other'],
		['', '', '', 'other']
	])('%j %j %j is %s', (name, address, mime, kind) => {
		expect(documentKind(name, address, mime)).toBe(kind);
	});
});

describe('address checks', () => {
	it.each([
		['https://files.example/a b.pdf', 'https://files.example/a%20b.pdf', 'https://files.example/a%20b.pdf', 'https://files.example/a%20b.pdf'],
		['  mailto:office@example.com ', 'mailto:office@example.com', undefined, undefined],
		['tel:+441234', 'tel:+441234', undefined, undefined],
		['blob:http://127.0.0.1:5/uuid', undefined, 'blob:http://127.0.0.1:5/uuid', 'blob:http://127.0.0.1:5/uuid'],
		['http://files.example/a.pdf', undefined, undefined, undefined],
		['javascript:alert(1)', undefined, undefined, undefined],
		['data:text/html,<script>alert(1)</script>', undefined, undefined, undefined],
		['data:image/png;base64,iVBORw0KGgo=', undefined, undefined, 'data:image/png;base64,iVBORw0KGgo='],
		['asset://localhost/%2Fhome%2Fa.jpg', undefined, undefined, 'asset://localhost/%2Fhome%2Fa.jpg'],
		// Another program may answer on this machine's port 80: only the asset scheme is the web view's own.
		['http://asset.localhost/%2Fhome%2Fa.jpg', undefined, undefined, undefined],
		['', undefined, undefined, undefined],
		['files.example/a.pdf', undefined, undefined, undefined]
	])('%j: external %j, download %j, image %j', (text, external, download, image) => {
		expect(externalLink(text)).toBe(external);
		expect(downloadAddress(text)).toBe(download);
		expect(imageAddress(text)).toBe(image);
	});
});

describe('pageWidth', () => {
	it.each([
		[200, 280],
		[296, 280],
		[600, 584],
		[1116, 1100],
		[2000, 1100]
	])('a container %i wide draws pages %i wide', (container, width) => {
		expect(pageWidth(container)).toBe(width);
	});
});

describe('signedDate', () => {
	it.each([
		['2026-03-05T10:00:00Z', '5 Mar 2026'],
		[Date.UTC(2025, 11, 24, 12), '24 Dec 2025'],
		['not a date', 'just now']
	])('%j reads %j', (value, text) => {
		expect(signedDate(value)).toBe(text);
	});
});

describe('fetchDocument', () => {
	afterEach(() => vi.unstubAllGlobals());

	/** A shell whose HTTP plugin answers every request with `status` and `body`, or refuses with `refusal`. */
	function shell(answer: { status: number; body: string } | { refusal: string }) {
		const reads = 'body' in answer ? [new TextEncoder().encode(answer.body), new Uint8Array(0)] : [];
		const commands: Record<string, { ok?: unknown; err?: string } | (() => unknown)> =
			'refusal' in answer
				? { 'plugin:http|fetch': { err: answer.refusal } }
				: {
						'plugin:http|fetch': { ok: 1 },
						'plugin:http|fetch_send': { ok: { status: answer.status, statusText: '', headers: [], url: '', rid: 1 } },
						// The body, then the empty read that ends it.
						'plugin:http|fetch_read_body': () => reads.shift()
					};
		return installMockBridge(window, { commands });
	}

	it('reads an https: document through the shell first', async () => {
		const bridge = shell({ status: 200, body: '%PDF' });
		const page = vi.fn();
		vi.stubGlobal('fetch', page);
		expect(new TextDecoder().decode(await fetchDocument('https://files.example/a.pdf'))).toBe('%PDF');
		expect(bridge.calls[0].args).toMatchObject({ clientConfig: { url: 'https://files.example/a.pdf', method: 'GET' } });
		expect(page).not.toHaveBeenCalled();
	});

	it("falls back to the page's fetch when the shell refuses, and always for blob: addresses", async () => {
		shell({ refusal: 'url not allowed on the configured scope' });
		const page = vi.fn(async (_address: string) => new Response('bytes'));
		vi.stubGlobal('fetch', page);
		await fetchDocument('https://files.example/a.pdf');
		await fetchDocument('blob:http://127.0.0.1/x');
		expect(page.mock.calls.map(([address]) => address)).toEqual(['https://files.example/a.pdf', 'blob:http://127.0.0.1/x']);
	});

	it.each([
		['http://files.example/a.pdf', { status: 200, body: '' }, INSECURE_ADDRESS],
		['https://files.example/a.pdf', { status: 404, body: 'gone' }, 'The file could not be fetched (HTTP 404).'],
		['https://files.example/a.pdf', { status: 500, body: '' }, 'The file could not be fetched (HTTP 500).']
	])('%s answered %j fails with %j', async (address, answer, message) => {
		shell(answer);
		const failure = fetchDocument(address);
		await expect(failure).rejects.toBeInstanceOf(DocumentFetchError);
		await expect(failure).rejects.toThrow(message);
	});

	it('gives up after 30 seconds, and rejects with the caller’s own reason when abandoned', async () => {
		installMockBridge(window);
		const hung = (_: unknown, init: RequestInit) =>
			new Promise<Response>((_resolve, reject) => init.signal!.addEventListener('abort', () => reject(init.signal!.reason)));
		vi.stubGlobal('fetch', vi.fn(hung));
		vi.useFakeTimers();
		try {
			const late = fetchDocument('blob:http://127.0.0.1/x');
			const caught = expect(late).rejects.toThrow('The file took too long to arrive.');
			await vi.advanceTimersByTimeAsync(29_999);
			await vi.advanceTimersByTimeAsync(1);
			await caught;
		} finally {
			vi.useRealTimers();
		}
		const controller = new AbortController();
		const abandoned = fetchDocument('blob:http://127.0.0.1/x', controller.signal);
		controller.abort('closed');
		await expect(abandoned).rejects.toBe('closed');
	});
});
