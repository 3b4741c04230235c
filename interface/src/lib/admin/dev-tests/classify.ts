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
	success: 'var(--ui-success-text)',
	error: 'var(--ui-danger-text)',
	warning: 'var(--ui-warning-text)',
	running: 'var(--ui-info-text)',
	pending: 'var(--ui-text-muted)'
};
