// The framework fetches a screen's code ahead only for the links on the page
// when a navigation ends. A list's rows arrive later, so a list names here the
// screens its rows open, and a tap on a row waits for no code.

import { preloadCode } from '$app/navigation';

/** Fetches the code of the screens at these addresses; one that fails is fetched when opened instead. */
export function preloadScreens(...paths: string[]) {
	for (const path of paths) preloadCode(path).catch(() => {});
}
