// Requests made by the shell's HTTP plugin on the page's behalf, for
// addresses the page may not fetch itself; the shell holds them to its HTTP
// scope. One request takes three calls: register it, send it, read its body
// (its raw bytes, carried as they are).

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
		const sent = await call<SentResponse>('fetch_send', { rid });
		if (signal?.aborted) {
			await call('fetch_cancel_body', { rid: sent.rid }).catch(() => {});
			throw REQUEST_CANCELLED;
		}
		const body = await pluginBytes('http', 'fetch_read_body', { rid: sent.rid });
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
