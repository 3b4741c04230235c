import type { ClientInit, HandleClientError } from '@sveltejs/kit';
import { installSignedInFeatures } from '$lib/lifecycle';

// What starts with a sign-in is known before any page can sign in.
export const init: ClientInit = installSignedInFeatures;

// The error page shows the failure; the console keeps it for the debug screen.
export const handleError: HandleClientError = ({ error }) => {
	console.error(error);
};
