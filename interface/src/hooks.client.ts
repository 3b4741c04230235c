import type { HandleClientError } from '@sveltejs/kit';

// The error page shows the failure; the console keeps it for the debug screen.
export const handleError: HandleClientError = ({ error }) => {
	console.error(error);
};
