// The website's tutorials for the signed-in user, and the mark that one is watched.

import { authorisedFetch, type ApiInit } from '$lib/website/client';
import { failureText } from '$lib/website/errors';
import { endpoints } from '$lib/website/endpoints';
import { EMPTY_LIBRARY, readLibrary, type Library } from './records';

export type Fetcher = (url: string, init?: ApiInit) => Promise<Response>;

async function bodyOf(response: Response): Promise<unknown> {
	try {
		return await response.json();
	} catch {
		return null;
	}
}

export function tutorialsClient(fetcher: Fetcher = authorisedFetch) {
	return {
		/** The library; a company without tutorials (404) has an empty one. */
		async read(): Promise<Library> {
			const response = await fetcher(endpoints.tutorials);
			if (response.status === 404) return EMPTY_LIBRARY;
			const body = await bodyOf(response);
			if (!response.ok) throw new Error(failureText(body, response.status));
			return readLibrary(body);
		},
		async markWatched(id: string): Promise<void> {
			const response = await fetcher(endpoints.tutorialWatched(id), { method: 'POST' });
			if (!response.ok) throw new Error(failureText(await bodyOf(response), response.status));
		}
	};
}

export const tutorials = tutorialsClient();
