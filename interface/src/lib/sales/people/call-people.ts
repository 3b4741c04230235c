// Starting calls for a list of people from the page: the dialler session
// store for live data, the call bar's pretend calls for sample data.

import { get } from 'svelte/store';
import { callBar, dialler } from '$lib/calls/live';
import { salesApi, salesMode } from '$lib/sales-data/api';
import { startCallingList, type CallRow, type CallingStarted } from './start-calling';

export function callPeople(rows: readonly CallRow[]): Promise<CallingStarted> {
	return startCallingList(rows, {
		live: get(salesMode) === 'live',
		start: (ids, autoNext) => salesApi().startCalling(ids, autoNext),
		session: {
			prepare: () => dialler.clearEnded(),
			reset: () => dialler.clearEnded(),
			start: (sessionId, message) => dialler.follow(sessionId, message)
		},
		sampleCalls: (targets) => void callBar.callList(targets)
	});
}
