// A stand-in for a company's web service on 127.0.0.1, for unit and browser
// tests: it refuses requests without the application header (or the header
// its service requires instead), with a token it
// does not accept, with a body that is not JSON or with a GET body; answers
// scripted replies per path, then the lead routes (fake-website-leads.mjs),
// else 200 {"ok":true}; records every request.

import { createServer } from 'node:http';
import { leadRoutes } from './fake-website-leads.mjs';

const CORS = {
	'Access-Control-Allow-Origin': '*',
	'Access-Control-Allow-Headers': '*',
	'Access-Control-Allow-Methods': 'GET, POST, PUT, PATCH, DELETE'
};

/** @param {{ requiredHeader?: string }} [options] */
export async function startFakeWebsite({ requiredHeader = 'x-morvel-app' } = {}) {
	/** @type {{ method: string, path: string, headers: Record<string, string | string[] | undefined>, body: string }[]} */
	const requests = [];
	/** @type {Map<string, { status?: number, body?: unknown, hang?: boolean }[]>} */
	const scripted = new Map();
	/** @type {Set<import('node:http').ServerResponse>} */
	const held = new Set();
	const fake = {
		requests,
		origin: '',
		leads: leadRoutes(),
		/** Which bearer tokens pass; tests point it at the cloud fake's current token. */
		accept: (/** @type {string} */ _token) => false,
		/** Answers for the next requests to `path`, in order. */
		answer(/** @type {string} */ path, /** @type {{ status?: number, body?: unknown, hang?: boolean }[]} */ ...replies) {
			scripted.set(path, [...(scripted.get(path) ?? []), ...replies]);
		},
		async close() {
			for (const response of held) response.destroy();
			server.closeAllConnections();
			await new Promise((resolve) => server.close(resolve));
		}
	};
	/** @param {import('node:http').ServerResponse} response @param {number} status @param {unknown} body */
	const reply = (response, status, body) => {
		response.writeHead(status, { ...CORS, 'Content-Type': 'application/json' });
		response.end(body === undefined ? '' : typeof body === 'string' ? body : JSON.stringify(body));
	};
	const server = createServer(async (request, response) => {
		if (request.method === 'OPTIONS') {
			response.writeHead(204, CORS);
			return response.end();
		}
		let body = '';
		for await (const chunk of request) body += chunk;
		const url = new URL(request.url ?? '/', 'http://127.0.0.1');
		const path = url.pathname + url.search;
		requests.push({ method: request.method ?? '', path, headers: request.headers, body });
		if (!request.headers[requiredHeader]) return reply(response, 400, { error: 'missing_app_header' });
		if (body && request.method === 'GET') return reply(response, 400, { error: 'get_with_body' });
		if (body && !String(request.headers['content-type']).startsWith('application/json')) {
			return reply(response, 415, { error: 'not_json' });
		}
		const token = /^Bearer (.+)$/.exec(request.headers.authorization ?? '')?.[1];
		const next = scripted.get(url.pathname)?.shift();
		if (next?.hang) return held.add(response);
		if (next) return reply(response, next.status ?? 200, next.body);
		if (!token || !fake.accept(token)) return reply(response, 401, { error: 'unauthorised', message: 'Sign in again' });
		const routed = fake.leads.handle({ method: request.method ?? '', path, headers: request.headers, body });
		if (routed?.drop) return response.destroy();
		if (routed?.bytes) {
			response.writeHead(routed.status, { ...CORS, 'Content-Type': routed.contentType });
			return response.end(routed.bytes);
		}
		if (routed) return reply(response, routed.status, routed.body);
		return reply(response, 200, { ok: true });
	});
	await new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(null)));
	fake.origin = `http://127.0.0.1:${/** @type {import('node:net').AddressInfo} */ (server.address()).port}`;
	return fake;
}
