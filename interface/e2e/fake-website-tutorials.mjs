// The tutorial routes of the fake web service: the library as set (or a 404
// for a company without tutorials) and the watched marks, per id.

const LIBRARY = '/api/solvaro/v2/tutorials';
const WATCHED = /^\/api\/solvaro\/v2\/tutorials\/([^/]+)\/watched$/;

export function tutorialRoutes() {
	const routes = {
		/** What GET answers: {tutorials, courses}; `watched` is set from `marked`. */
		library: /** @type {{ tutorials: any[], courses: any[] }} */ ({ tutorials: [], courses: [] }),
		/** Answer 404, as for a company that has no tutorials. */
		missing: false,
		/** Ids marked watched, one entry a mark. */
		marked: /** @type {string[]} */ ([]),
		/**
		 * @param {{ method: string, path: string }} request
		 * @returns {null | { status: number, body?: unknown, drop?: boolean, bytes?: Buffer, contentType?: string }}
		 */
		handle({ method, path }) {
			const url = new URL(path, 'http://127.0.0.1');
			const watched = WATCHED.exec(url.pathname);
			if (url.pathname === LIBRARY && method === 'GET') {
				if (routes.missing) return { status: 404, body: { error: 'not_found' } };
				const tutorials = routes.library.tutorials.map((t) => (routes.marked.includes(t.id) ? { ...t, watched: true } : t));
				return { status: 200, body: { tutorials, courses: routes.library.courses } };
			}
			if (watched && method === 'POST') {
				const id = decodeURIComponent(watched[1]);
				if (!routes.library.tutorials.some((t) => t.id === id)) return { status: 404, body: { error: 'not_found' } };
				routes.marked.push(id);
				return { status: 200, body: { ok: true } };
			}
			return null;
		}
	};
	return routes;
}
