// A stand-in for a company's web service on 127.0.0.1, for unit, browser and
// window tests: it refuses requests without the application header (or the
// header its service requires instead), with a token it does not accept, with
// a body that is not JSON or with a GET body; answers scripted replies per
// path (with their headers, after a delay when asked), then the post, tutorial,
// hub, activity, calendar, pipeline, lead, calling, test-results, sales, forms, roof, review, automations, quote and job routes (fake-website-*.mjs),
// and the video call service, which customers reach without the app header,
// else 200 {"ok":true}; records every request.
//
// What the website itself writes to the company's cloud documents (a phase
// filed and decided) it keeps in order in `cloudWrites`, and answers from
// `CLOUD_WRITES?after=<n>` (the writes after the first n) to whoever asks: a
// page whose cloud is a fake of its own pulls them from there.
//
// Plain HTTP by default. With `tls: { hosts }` it serves HTTPS with a leaf
// naming those hosts, signed by a CA made for this run (`caFile`), so the
// real program reaches it at the real host names through its test transport.
// With `cloudUser: { project, uid }` (or `uids`, for a world of several users)
// the bearer is checked before any scripted answer: only the cloud fake's ID
// token of such a user passes, or a token `accept` names. As the company's
// service, it takes every token of his it is shown, the older ones too: the
// cloud fake's tokens never expire within a run. Given each user's role
// (`roles`), the routes answer each caller with what is his to see.

import { execFile } from 'node:child_process';
import { createServer } from 'node:http';
import { createServer as createTlsServer } from 'node:https';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { leadRoutes } from './fake-website-leads.mjs';
import { subcontractorRoutes } from './fake-website-subcontractors.mjs';
import { testResultsRoutes } from './fake-website-test-results.mjs';
import { formsRoutes } from './fake-website-forms.mjs';
import { salesRoutes } from './fake-website-sales.mjs';
import { peopleRoutes } from './fake-website-people.mjs';
import { callRoutes } from './fake-website-calls.mjs';
import { postRoutes } from './fake-website-posts.mjs';
import { tutorialRoutes } from './fake-website-tutorials.mjs';
import { hubRoutes } from './fake-website-hub.mjs';
import { roofRoutes } from './fake-website-roof.mjs';
import { pipelineRoutes } from './fake-website-pipeline.mjs';
import { estimatorRoutes } from './fake-website-estimator.mjs';
import { jobRoutes } from './fake-website-jobs.mjs';
import { reviewRoutes } from './fake-website-reviews.mjs';
import { automationRoutes } from './fake-website-automations.mjs';
import { quoteRoutes } from './fake-website-quotes.mjs';
import { activityRoutes } from './fake-website-activity.mjs';
import { calendarRoutes } from './fake-website-calendar.mjs';
import { videoCallRoutes } from './fake-website-video.mjs';

/** The path of the feed of the website's own cloud writes. */
export const CLOUD_WRITES = '/__fake/cloud-writes';

const CORS = {
	'Access-Control-Allow-Origin': '*',
	'Access-Control-Allow-Headers': '*',
	'Access-Control-Allow-Methods': 'GET, POST, PUT, PATCH, DELETE'
};

/**
 * A CA and a leaf for `hosts`, made by the openssl tool in `dir`.
 * @param {string} dir @param {string[]} hosts
 */
async function makeCertificates(dir, hosts) {
	const openssl = (/** @type {string[]} */ ...args) => promisify(execFile)('openssl', args, { cwd: dir });
	const key = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes'];
	await openssl(
		'req',
		'-x509',
		...key,
		'-keyout',
		'ca.key',
		'-out',
		'ca.pem',
		'-days',
		'2',
		'-subj',
		'/CN=Solvaro test website CA',
		'-addext',
		'basicConstraints=critical,CA:TRUE',
		'-addext',
		'keyUsage=critical,keyCertSign,cRLSign'
	);
	await openssl('req', ...key, '-keyout', 'leaf.key', '-out', 'leaf.csr', '-subj', `/CN=${hosts[0]}`);
	await writeFile(
		join(dir, 'leaf.ext'),
		[
			`subjectAltName=${hosts.map((host) => `DNS:${host}`).join(',')}`,
			'basicConstraints=critical,CA:FALSE',
			'keyUsage=critical,digitalSignature',
			'extendedKeyUsage=serverAuth',
			'authorityKeyIdentifier=keyid'
		].join('\n')
	);
	await openssl(
		'x509',
		'-req',
		'-in',
		'leaf.csr',
		'-CA',
		'ca.pem',
		'-CAkey',
		'ca.key',
		'-CAcreateserial',
		'-out',
		'leaf.pem',
		'-days',
		'2',
		'-extfile',
		'leaf.ext'
	);
	const [cert, privateKey] = await Promise.all([readFile(join(dir, 'leaf.pem')), readFile(join(dir, 'leaf.key'))]);
	return { cert, key: privateKey, caFile: join(dir, 'ca.pem') };
}

/** Roles the company's service answers as the office: they see everybody's requests and forms. */
const OFFICE_ROLES = new Set(['sales', 'staff', 'manager', 'admin', 'super_admin']);

/**
 * @typedef {{ uid: string, office: boolean }} Caller the world user a request's token names
 * @param {{ requiredHeader?: string, tls?: { hosts: string[] }, cloudUser?: { project: string, uid?: string, uids?: string[], roles?: Record<string, string> }, uploadOrigin?: string }} [options]
 */
export async function startFakeWebsite({ requiredHeader = 'x-morvel-app', tls, cloudUser, uploadOrigin = 'https://uploads.morvelenergy.co.uk' } = {}) {
	/** @type {{ method: string, path: string, headers: Record<string, string | string[] | undefined>, body: string }[]} */
	const requests = [];
	/** @typedef {{ status?: number, body?: unknown, hang?: boolean, headers?: Record<string, string>, delayMs?: number }} Scripted */
	/** @type {Map<string, Scripted[]>} */
	const scripted = new Map();
	/** @type {Set<import('node:http').ServerResponse>} */
	const held = new Set();
	const cloudUids = new Set(cloudUser ? (cloudUser.uids ?? [cloudUser.uid]) : []);
	let refusing = false;
	const dir = tls ? await mkdtemp(join(tmpdir(), 'solvaro-website-')) : undefined;
	const certificates = tls && dir ? await makeCertificates(dir, tls.hosts) : undefined;
	const sales = salesRoutes();
	/** @type {{ path: string, fields: Record<string, unknown> }[]} */
	const cloudWrites = [];
	const writeCloud = (/** @type {{ path: string, fields: Record<string, unknown> }} */ write) => cloudWrites.push(write);
	const reviews = reviewRoutes({ write: writeCloud });
	const fake = {
		requests,
		/** The website's writes to the company's cloud documents, in order: {path, fields by dotted path}. */
		cloudWrites,
		origin: '',
		leads: leadRoutes(),
		testResults: testResultsRoutes(),
		/** Forms; uploads go to `uploadOrigin`, which tests map onto this server. */
		forms: formsRoutes({ uploadOrigin }),
		subcontractors: subcontractorRoutes(),
		sales,
		/** The hand-over pool, surveys, templates by channel and bulk messages of the people page. */
		people: peopleRoutes(),
		/** The calling policy, what rings for the rep, bridge calls and the scripted dialler line. */
		calls: callRoutes(),
		posts: postRoutes(),
		tutorials: tutorialRoutes(),
		/** Hub counts, the call inbox and the team service. */
		hub: hubRoutes(),
		roof: roofRoutes(),
		/** Message templates, the lead archive, sales jobs and installation jobs. */
		pipeline: pipelineRoutes(),
		/** The quick estimate for a lead. */
		estimator: estimatorRoutes(),
		/** A job's customer files, booking-task ticks and the office's phase check, which files a passed phase for review. */
		jobs: jobRoutes({ file: (/** @type {any} */ submission) => reviews.submissions.push(submission), write: writeCloud }),
		/** Phase submissions, their review and job assignment. */
		reviews,
		/** The standard bottom bar, certificate runs and reviews, the backlog and managed forms. */
		automations: automationRoutes(),
		/** Quotes (stored once per idempotency key), the product list, large-system pricing and the lead chart. */
		quotes: quoteRoutes({ nameOf: (/** @type {string} */ key) => sales.people.find((p) => p.personKey === key)?.name }),
		/** Reps' to-dos, the shared e-mail inbox and the activity figures. */
		activity: activityRoutes(),
		/** The schedule of a range of days and the appointment requests. */
		calendar: calendarRoutes(),
		/** The video call service: start and rejoin for staff, links and codes for customers, the signalling relay. */
		videoCalls: videoCallRoutes(),
		/** The listening port. */
		port: 0,
		/** In TLS mode, the PEM file of the CA that signed the leaf; else ''. */
		caFile: certificates?.caFile ?? '',
		/** Which bearer tokens pass; tests point it at the cloud fake's current token. */
		accept: (/** @type {string} */ _token) => false,
		/** While on, every connection is closed as it comes, as a host out of reach; turning it on ends the open ones too. */
		refuse(/** @type {boolean} */ on) {
			refusing = on;
			if (on) server.closeAllConnections();
		},
		/** Answers for the next requests to `path`, in order. */
		answer(/** @type {string} */ path, /** @type {Scripted[]} */ ...replies) {
			scripted.set(path, [...(scripted.get(path) ?? []), ...replies]);
		},
		async close() {
			fake.videoCalls.wakeAll();
			for (const response of held) response.destroy();
			server.closeAllConnections();
			await new Promise((resolve) => server.close(resolve));
			if (dir) await rm(dir, { recursive: true, force: true });
		}
	};

	/** The world user whose cloud ID token ("fake-id.<project>.<uid>.<generation>") `token` is, or null. @returns {Caller | null} */
	function cloudCaller(/** @type {string | undefined} */ token) {
		if (!cloudUser || !token) return null;
		const prefix = `fake-id.${cloudUser.project}.`;
		const uid = token.startsWith(prefix) ? /^(.+)\.\d+$/.exec(token.slice(prefix.length))?.[1] : undefined;
		return uid !== undefined && cloudUids.has(uid) ? { uid, office: OFFICE_ROLES.has(cloudUser.roles?.[uid] ?? '') } : null;
	}
	/** @param {string | undefined} token */
	const accepted = (token) => Boolean(token) && (cloudCaller(token) !== null || fake.accept(/** @type {string} */ (token)));

	/** @param {import('node:http').ServerResponse} response @param {number} status @param {unknown} body @param {Record<string, string>} [headers] */
	const reply = (response, status, body, headers = {}) => {
		response.writeHead(status, { ...CORS, 'Access-Control-Expose-Headers': 'retry-after', 'Content-Type': 'application/json', ...headers });
		response.end(body === undefined ? '' : typeof body === 'string' ? body : JSON.stringify(body));
	};
	/** @param {import('node:http').ServerResponse} response @param {{ status: number, bytes: Buffer, contentType: string }} file */
	const replyBytes = (response, { status, bytes, contentType }) => {
		response.writeHead(status, { ...CORS, 'Content-Type': contentType });
		response.end(bytes);
	};
	const unauthorised = (/** @type {import('node:http').ServerResponse} */ response) =>
		reply(response, 401, { error: 'unauthorised', message: 'Sign in again' });

	/** @param {import('node:http').IncomingMessage} request @param {import('node:http').ServerResponse} response */
	const handle = async (request, response) => {
		if (request.method === 'OPTIONS') {
			response.writeHead(204, CORS);
			return response.end();
		}
		const chunks = [];
		for await (const chunk of request) chunks.push(chunk);
		const bytes = Buffer.concat(chunks);
		// Pictures and forms come as their own bytes; every other body is JSON text.
		const picture = /^(image\/|multipart\/form-data)/.test(String(request.headers['content-type'] ?? ''));
		const body = picture ? '' : bytes.toString();
		const url = new URL(request.url ?? '/', 'http://127.0.0.1');
		const path = url.pathname + url.search;
		requests.push({ method: request.method ?? '', path, headers: request.headers, body });
		// The upload host is storage, not the website: no app header, raw bytes, no bearer.
		const uploaded = fake.sales.upload({ method: request.method ?? '', path, headers: request.headers, bytes });
		if (uploaded) return 'bytes' in uploaded ? replyBytes(response, uploaded) : reply(response, uploaded.status, uploaded.body);
		const formFile = fake.forms.upload({ method: request.method ?? '', path, headers: request.headers, bytes });
		if (formFile?.drop) return response.destroy();
		if (formFile) return reply(response, formFile.status, formFile.body);
		const letter = fake.roof.file(path);
		if (letter) return replyBytes(response, letter);
		if (url.pathname === CLOUD_WRITES && request.method === 'GET') {
			return reply(response, 200, { writes: cloudWrites.slice(Number(url.searchParams.get('after')) || 0) });
		}
		// Customers reach the call service from their own browser: no app header, no bearer.
		const bearer = /^Bearer (.+)$/.exec(request.headers.authorization ?? '')?.[1];
		const call = await fake.videoCalls.handle({ method: request.method ?? '', path, headers: request.headers, body }, accepted(bearer));
		if (call) return reply(response, call.status, call.body);
		if (!request.headers[requiredHeader]) return reply(response, 400, { error: 'missing_app_header' });
		if (body && request.method === 'GET') return reply(response, 400, { error: 'get_with_body' });
		if (body && !String(request.headers['content-type']).startsWith('application/json')) {
			return reply(response, 415, { error: 'not_json' });
		}
		const token = /^Bearer (.+)$/.exec(request.headers.authorization ?? '')?.[1];
		if (cloudUser && !accepted(token)) return unauthorised(response);
		const refused = fake.hub.refuse({ path, headers: request.headers });
		if (refused) return reply(response, refused.status, refused.body);
		const next = scripted.get(url.pathname)?.shift();
		if (next?.hang) return held.add(response);
		if (next?.delayMs) {
			held.add(response);
			await new Promise((resolve) => setTimeout(resolve, next.delayMs));
			held.delete(response);
			if (response.destroyed) return;
		}
		if (next) return reply(response, next.status ?? 200, next.body, next.headers);
		if (!cloudUser && !accepted(token)) return unauthorised(response);
		const asked = { method: request.method ?? '', path, headers: request.headers, body, bytes, caller: cloudCaller(token) };
		/** @type {{ status: number, body?: unknown, drop?: boolean, bytes?: Buffer, contentType?: string, headers?: Record<string, string> } | null} */
		const routed = await ((await fake.posts.handle(asked)) ??
			fake.tutorials.handle(asked) ??
			fake.hub.handle(asked) ??
			fake.activity.handle(asked) ??
			fake.calendar.handle(asked) ??
			fake.quotes.handle(asked) ??
			fake.pipeline.handle(asked) ??
			fake.leads.handle(asked) ??
			fake.calls.handle(asked) ??
			fake.testResults.handle(asked) ??
			fake.subcontractors.handle(asked) ??
			fake.automations.handle(asked) ??
			fake.people.handle(asked) ??
			fake.sales.handle(asked) ??
			fake.forms.handle(asked) ??
			fake.roof.handle(asked) ??
			fake.estimator.handle(asked) ??
			fake.reviews.handle(asked) ??
			fake.jobs.handle(asked));
		if (routed?.drop) return response.destroy();
		if (routed?.bytes) {
			response.writeHead(routed.status, { ...CORS, 'Content-Type': routed.contentType, ...(routed.headers ?? {}) });
			return response.end(routed.bytes);
		}
		if (routed) return reply(response, routed.status, routed.body);
		return reply(response, 200, { ok: true });
	};
	const server = certificates ? createTlsServer({ cert: certificates.cert, key: certificates.key }, handle) : createServer(handle);
	server.on('connection', (/** @type {import('node:net').Socket} */ socket) => refusing && socket.destroy());
	await new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(null)));
	fake.port = /** @type {import('node:net').AddressInfo} */ (server.address()).port;
	fake.origin = `${certificates ? 'https' : 'http'}://127.0.0.1:${fake.port}`;
	fake.roof.origin ||= fake.origin;
	return fake;
}
