// Serves the built interface on 127.0.0.1 the way the program serves its
// packed files: the same key and fallbacks (path, path + ".html",
// path + "/index.html", "index.html"), the same MIME types, and a content
// security policy whose script-src carries a hash of every module and of the
// page's inline scripts, so an inline script that drifts from its hash fails
// here as it would in the window. Stands in for the shell's own file server
// until that one can be started from the tests.
//
// Run directly: node e2e/serve.mjs [folder] [port]

import { createHash } from 'node:crypto';
import { readFile, readdir, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, relative, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const mimeTypes = {
	'.html': 'text/html',
	'.js': 'text/javascript',
	'.mjs': 'text/javascript',
	'.css': 'text/css',
	'.json': 'application/json',
	'.png': 'image/png',
	'.svg': 'image/svg+xml',
	'.woff2': 'font/woff2'
};

// The program's policy as written; script-src gains the hashes per page.
const policy = [
	"default-src 'self' asset: http://asset.localhost ipc: http://ipc.localhost",
	"script-src 'self' 'unsafe-inline' 'wasm-unsafe-eval'",
	"style-src 'self' 'unsafe-inline' https://fonts.googleapis.com",
	"font-src 'self' data: https://fonts.gstatic.com",
	"img-src 'self' asset: http://asset.localhost data: blob: https:",
	"media-src 'self' asset: http://asset.localhost data: blob: https:",
	"connect-src 'self' ipc: http://ipc.localhost https://*.googleapis.com https://*.firebaseio.com " +
		'wss://*.firebaseio.com https://*.firebaseapp.com https://*.firebasestorage.app https://*.vantory.co.uk ' +
		'https://morvel.co.uk https://mor-vel.co.uk https://fonts.googleapis.com https://fonts.gstatic.com ' +
		'https://*.twilio.com wss://*.twilio.com',
	"worker-src 'self' blob:",
	"frame-src 'self' blob: https://www.youtube-nocookie.com https://*.firebaseapp.com " +
		'https://firebasestorage.googleapis.com https://*.firebasestorage.app'
];

const sha256Source = (text) => `'sha256-${createHash('sha256').update(text).digest('base64')}'`;

/** Bodies of the inline scripts (those with a body and no src), as written. */
function inlineScripts(html) {
	return [...html.matchAll(/<script(\s[^>]*)?>([\s\S]*?)<\/script>/gi)]
		.filter(([, attributes = '', body]) => body.length > 0 && !/\ssrc\s*=/i.test(attributes))
		.map(([, , body]) => body);
}

async function walk(folder) {
	const files = [];
	for (const entry of await readdir(folder, { withFileTypes: true, recursive: true })) {
		if (entry.isFile()) files.push(join(entry.parentPath ?? entry.path, entry.name));
	}
	return files;
}

/** The file table: key → bytes, and the script-src of each page. */
async function loadTable(root) {
	const files = new Map();
	for (const path of await walk(root)) {
		files.set('/' + relative(root, path).split(sep).join('/'), await readFile(path));
	}
	const moduleHashes = [...files]
		.filter(([key]) => key.endsWith('.js') || key.endsWith('.mjs'))
		.map(([, bytes]) => sha256Source(bytes))
		.sort();
	const policies = new Map();
	for (const [key, bytes] of files) {
		if (!key.endsWith('.html')) continue;
		const pageHashes = inlineScripts(bytes.toString('utf8')).map(sha256Source);
		const directives = policy.map((d) =>
			d.startsWith('script-src ') ? [d, ...moduleHashes, ...pageHashes].join(' ') : d
		);
		policies.set(key, directives.join('; '));
	}
	return { files, policies };
}

function resolveKey(files, requestPath) {
	let path;
	try {
		path = decodeURIComponent(requestPath).replace(/^\//, '');
	} catch {
		path = '';
	}
	if (path === '') path = 'index.html';
	for (const key of ['/' + path, `/${path}.html`, `/${path}/index.html`, '/index.html']) {
		if (files.has(key)) return key;
	}
	return null;
}

/** Starts serving `root`; resolves with its origin and a close function. */
export async function startServer(root, port = 0) {
	if (!(await stat(join(root, 'index.html')).catch(() => null))) {
		throw new Error(`${root} holds no built interface (run npm run build)`);
	}
	const { files, policies } = await loadTable(root);
	const server = createServer((request, response) => {
		const key = resolveKey(files, new URL(request.url ?? '/', 'http://127.0.0.1').pathname);
		if (!key) {
			response.writeHead(404).end();
			return;
		}
		const headers = { 'Content-Type': mimeTypes[extname(key)] ?? 'application/octet-stream' };
		if (policies.has(key)) headers['Content-Security-Policy'] = policies.get(key);
		response.writeHead(200, headers).end(files.get(key));
	});
	await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
	return {
		origin: `http://127.0.0.1:${server.address().port}`,
		close: () => new Promise((resolve) => server.close(resolve))
	};
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
	const root = process.argv[2] ?? fileURLToPath(new URL('../build', import.meta.url));
	const { origin } = await startServer(root, Number(process.argv[3] ?? 0));
	console.log(`serving ${root} at ${origin}`);
}
