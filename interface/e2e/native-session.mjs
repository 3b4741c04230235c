// A stateful native sign-in for browser tests: `login` checks the password
// and keeps the session (in session storage, so that a reload finds it, as the
// native side would), `get_current_tenant` returns it and `logout` drops it.
// `signedIn`, when given, is the session the native side already holds.
// Self-contained: it is sent to the page as source text.

import { cloudScript, firebaseConfig, morvelDirect, PASSWORD } from '../src/lib/native/mock-replies.js';

export function nativeSession(control, { sessions, password, config, companies, signedIn = null }) {
	const KEY = 'fake-native-session';
	if (signedIn && !sessionStorage.getItem(KEY)) {
		sessionStorage.setItem(KEY, JSON.stringify(signedIn));
		// A session already held has had its first full sync; a test of that sync clears the mark.
		sessionStorage.setItem('session-synced', 'true');
	}
	control.answer('login', ({ email, password: given, companyId }) => {
		const session = sessions.find((s) => s.user_email === email && s.tenant_id === companyId);
		if (!session || given !== password) throw 'Incorrect email or password. Please try again.';
		sessionStorage.setItem(KEY, JSON.stringify(session));
		return session;
	});
	control.answer('get_current_tenant', () => JSON.parse(sessionStorage.getItem(KEY) ?? 'null'));
	control.answer('logout', () => {
		sessionStorage.removeItem(KEY);
		return null;
	});
	control.answer('get_offline_identity', { ok: null });
	control.answer('get_firebase_config', { ok: config });
	control.answer('directory_lookup', ({ email }) =>
		companies.filter((c) => sessions.some((s) => s.user_email === email.toLowerCase() && s.tenant_id === c.id))
	);
	control.answer('search_companies', ({ query }) => companies.filter((c) => c.id.includes(query.toLowerCase())));
	control.answer('lookup_company', ({ companyId }) => {
		const found = companies.find((c) => c.id === companyId);
		return found ?? { id: companyId, name: companyId, exists: false, branding: null };
	});
	control.answer('plugin:os|platform', { ok: 'linux' });
}

/** Follows a link inside the page, as a click does: the router navigates without a reload. */
export async function clientGo(page, path) {
	await page.evaluate((to) => {
		const link = document.createElement('a');
		link.href = to;
		document.body.append(link);
		link.click();
		link.remove();
	}, path);
}

/** A page (for the harness's `newPage`) whose native side holds `session`; the cloud knows `cloud`. */
export function signedIn(session, { cloud = cloudScript([session.user_role]), storage = {} } = {}) {
	return {
		native: nativeSession,
		nativeArg: { sessions: [session], password: PASSWORD, config: firebaseConfig, companies: [morvelDirect], signedIn: session },
		cloud,
		storage
	};
}
