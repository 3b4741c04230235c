// The automations routes of the fake web service: the company's standard
// bottom bar ("app/dock").

const API = '/api/solvaro/';

export function automationRoutes() {
	const routes = {
		/** The standard bar per role the website answers; a role without one gets an empty list. */
		dock: /** @type {Record<string, unknown>} */ ({}),
		/** The role "app/dock" answers for (the website knows it from the token). */
		dockRole: 'sales',
		/**
		 * @param {{ method: string, path: string, body: string }} request
		 * @returns {{ status: number, body?: unknown } | null}
		 */
		handle({ method, path }) {
			const url = new URL(path, 'http://127.0.0.1');
			if (!url.pathname.startsWith(API)) return null;
			const rest = url.pathname.slice(API.length);
			if (rest === 'app/dock' && method === 'GET') return { status: 200, body: { tabs: routes.dock[routes.dockRole] ?? [] } };
			return null;
		}
	};
	return routes;
}
