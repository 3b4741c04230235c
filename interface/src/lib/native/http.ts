// Requests made by the shell's HTTP plugin on the page's behalf, for
// addresses the page may not fetch itself; the shell holds them to its HTTP
// scope. One request takes three calls: register it, send it, read its body
// (its raw bytes, carried as they are). The body is read while the request
// is still under way, piece by piece, so it crosses beside the download.

import { pluginBytes, pluginCall } from './plugins';

export interface HttpInit {
	method?: string;
	headers?: HeadersInit;
	body?: string | Uint8Array | ArrayBuffer | null;
	signal?: AbortSignal;
	/** Milliseconds to wait for the connection. */
	connectTimeout?: number;
	maxRedirections?: number;
}

interface SentResponse {
	status: number;
	statusText: string;
	url: string;
	headers: [string, string][];
	/** The id under which the body waits to be read. */
	rid: number;
}

/** What a cancelled request rejects with, as the shell words it. */
export const REQUEST_CANCELLED = 'Request cancelled';

// Statuses whose responses carry no body, which `Response` refuses to be given one.
const bodiless = new Set([101, 103, 204, 205, 304]);

const call = <T>(command: string, args: Record<string, unknown>, body?: Uint8Array) => pluginCall<T>('http', command, args, body);

// The body as the call's raw bytes: as JSON text (numbers or Base64) a file
// of megabytes is slow to build, to carry and to read.
function bodyBytes(body: HttpInit['body']): Uint8Array | undefined {
	if (body === undefined || body === null) return undefined;
	if (typeof body === 'string') return new TextEncoder().encode(body);
	return body instanceof Uint8Array ? body : new Uint8Array(body);
}

/** The body under `rid`, its pieces joined: the shell answers an empty piece once all were read. */
async function readBody(rid: number): Promise<Uint8Array<ArrayBuffer>> {
	const pieces: Uint8Array<ArrayBuffer>[] = [];
	for (;;) {
		const piece = await pluginBytes('http', 'fetch_read_body', { rid });
		if (piece.length === 0) break;
		pieces.push(piece);
	}
	if (pieces.length === 1) return pieces[0];
	const whole = new Uint8Array(pieces.reduce((size, piece) => size + piece.length, 0));
	let at = 0;
	for (const piece of pieces) {
		whole.set(piece, at);
		at += piece.length;
	}
	return whole;
}

/**
 * Like the window's `fetch`, but made by the shell. A failure (an address
 * outside the scope, no connection) rejects with the native message text.
 */
async function shellFetch(input: string | URL, init: HttpInit = {}): Promise<Response> {
	const { signal } = init;
	if (signal?.aborted) throw REQUEST_CANCELLED;
	const rid = await call<number>(
		'fetch',
		{
			clientConfig: {
				method: (init.method ?? 'GET').toUpperCase(),
				url: String(input),
				headers: [...new Headers(init.headers).entries()],
				connectTimeout: init.connectTimeout,
				maxRedirections: init.maxRedirections
			}
		},
		bodyBytes(init.body)
	);
	const cancel = () => void call('fetch_cancel', { rid }).catch(() => {});
	signal?.addEventListener('abort', cancel, { once: true });
	// Aborted while the request was being registered: no event will come.
	if (signal?.aborted) cancel();
	try {
		const sending = call<SentResponse>('fetch_send', { rid });
		const reading = readBody(rid);
		// A failed request fails its reads too: the send's failure is the one told.
		reading.catch(() => {});
		const sent = await sending;
		if (signal?.aborted) {
			await call('fetch_cancel_body', { rid: sent.rid }).catch(() => {});
			throw REQUEST_CANCELLED;
		}
		const body = await reading;
		const response = new Response(bodiless.has(sent.status) ? null : body, {
			status: sent.status,
			statusText: sent.statusText,
			headers: sent.headers
		});
		// Where the request ended after redirects; `Response` leaves it empty.
		Object.defineProperty(response, 'url', { value: sent.url });
		return response;
	} finally {
		signal?.removeEventListener('abort', cancel);
	}
}

export const http = { fetch: shellFetch };
