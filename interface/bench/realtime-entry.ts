// What the live-data benchmark drives: the page's subscriptions over a port
// whose listeners the benchmark feeds by hand, and the stores they fill.
import { alertOutlets } from '../src/lib/alerts';
import { callingOutlets } from '../src/lib/calls/live';
import { installMockCloud } from '../src/lib/cloud/mock-cloud.js';
import { initializeFirebase, signInWithCredentials } from '../src/lib/cloud/firebase';
import type { CloudQuerySnapshot } from '../src/lib/cloud/port';
import { jobsOutlets } from '../src/lib/job-records/lifecycle';
import { initSolvaroSubscriptions, watchCustomers } from '../src/lib/realtime/subscriptions';
import { jobs, leadIndex, salesCustomers } from '../src/lib/realtime/stores';

export { jobs, leadIndex, salesCustomers };

/** Signs an administrator in and answers each collection's snapshot handler. */
export async function start(): Promise<Record<string, (snapshot: CloudQuerySnapshot) => void>> {
	installMockCloud(window, {
		projects: { bench: { accounts: [{ uid: 'u-admin', email: 'admin@bench.test', password: 'pw' }] } }
	});
	const port = window.__SOLVARO_CLOUD__!;
	const handlers: Record<string, (snapshot: CloudQuerySnapshot) => void> = {};
	port.onQuery = (_db, collection, _constraints, _options, next) => {
		handlers[collection] = next;
		return () => {};
	};
	port.onDoc = () => () => {};
	await initializeFirebase({ apiKey: 'k', authDomain: 'bench.test', projectId: 'bench', storageBucket: 'bench.test' });
	await signInWithCredentials('admin@bench.test', 'pw');
	// What a sign-in hands on, as the page's lifecycle does.
	await initSolvaroSubscriptions('u-admin', 'bench', 'admin@bench.test', 'admin', { ...alertOutlets, ...callingOutlets, ...jobsOutlets });
	watchCustomers();
	return handlers;
}
