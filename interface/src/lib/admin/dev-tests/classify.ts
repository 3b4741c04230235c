// What a developer test made of a thrown error: blocked by the access rules
// ("fail"), or something else went wrong ("error").

import { reasonText } from '$lib/native';

const BLOCKED = [
	'permission-denied',
	'PERMISSION_DENIED',
	'Missing or insufficient permissions',
	'storage/unauthorized',
	'User does not have permission',
	'Forbidden',
	'403'
];

export function outcomeOf(error: unknown): 'fail' | 'error' {
	const message = reasonText(error);
	return BLOCKED.some((word) => message.includes(word)) ? 'fail' : 'error';
}

/** A row's colour by its status. */
export const ROW_COLOURS: Readonly<Record<string, string>> = {
	success: '#22c55e',
	error: '#ef4444',
	warning: '#f59e0b',
	running: '#3b82f6',
	pending: 'var(--ui-text-muted)'
};
