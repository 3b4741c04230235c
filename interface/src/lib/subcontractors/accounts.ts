// The subcontractor accounts, live from the `users` documents, for the
// screens that manage them. Started by a screen, stopped when it goes.

import { cloud, collectionName, getDb } from '$lib/cloud/firebase';
import { where, type CloudDb, type CloudPort } from '$lib/cloud/port';
import { byName, LOAD_TIMEOUT_MS, LOAD_TIMEOUT_TEXT, loadFailureText, readAccount, type Account } from './records';

export interface AccountsState {
	accounts: Account[];
	loading: boolean;
	error: string | null;
}

export const ACCOUNT_ROLES = ['subcontractor', 'contractor'];

/** The store's port and database, or the sentence saying which is missing. */
export function storeOrError(): { port: CloudPort; db: CloudDb } | { error: string } {
	let port: CloudPort;
	try {
		port = cloud();
	} catch {
		return { error: 'Firebase not initialized' };
	}
	try {
		return { port, db: getDb() };
	} catch {
		return { error: 'Database not available' };
	}
}

/** Reports every change of the accounts; returns the function that stops listening. */
export function watchAccounts(report: (state: AccountsState) => void): () => void {
	const state: AccountsState = { accounts: [], loading: true, error: null };
	const store = storeOrError();
	if ('error' in store) {
		report({ ...state, loading: false, error: store.error });
		return () => {};
	}
	let arrived = false;
	const timer = setTimeout(() => {
		if (arrived) return;
		report({ ...state, loading: false, error: state.error ?? LOAD_TIMEOUT_TEXT });
	}, LOAD_TIMEOUT_MS);
	const stop = store.port.onQuery(
		store.db,
		collectionName('users'),
		[where('role', 'in', ACCOUNT_ROLES)],
		{},
		(snapshot) => {
			arrived = true;
			state.accounts = snapshot.documents.map((d) => readAccount(d.id, d.data ?? {})).sort(byName);
			state.loading = false;
			state.error = null;
			report({ ...state });
		},
		(error) => {
			arrived = true;
			state.loading = false;
			state.error = loadFailureText(error);
			report({ ...state });
		}
	);
	return () => {
		clearTimeout(timer);
		stop();
	};
}
