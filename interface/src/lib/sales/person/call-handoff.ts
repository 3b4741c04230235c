// The panel's Call button hands the person to the in-app phone through this
// store; the phone takes the newest request, asks the user and places it.

import { writable } from 'svelte/store';

export interface CallRequest {
	seq: number;
	personKey: string;
	leadId: string;
	name: string;
	number: string;
}

export const callRequest = writable<CallRequest | null>(null);
let seq = 0;

export function requestCall(request: Omit<CallRequest, 'seq'>): void {
	callRequest.set({ ...request, seq: ++seq });
}
