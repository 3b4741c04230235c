// A bare page holding the live sales client, so browser tests can drive it
// against the fake website: `__signIn` signs in through the scripted native
// side and resolves once the cloud holds the user; `__sales` is then the
// cached client every sales screen reads through (without the change feed).

import { installFeatures, login, webviewSignedIn } from '$lib/session';
import { CachedSalesApi } from '$lib/sales-data/api/cached-api';
import { LiveSalesBackend } from '$lib/sales-data/api/live';
import { until } from '$lib/testing/until';

declare global {
	interface Window {
		__signIn: (email: string, password: string, companyId: string) => Promise<void>;
		__sales: CachedSalesApi;
	}
}

// Only the sales client lives here: no feature starts at sign-in.
installFeatures([]);

window.__signIn = async (email, password, companyId) => {
	await login(email, password, companyId);
	await until(webviewSignedIn, Boolean);
	window.__sales = new CachedSalesApi(new LiveSalesBackend());
};
