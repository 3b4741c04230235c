// The developer tools switch, remembered per device and unlocked by seven
// taps on the version, each within two seconds of the one before.

import { get, writable } from 'svelte/store';
import { readKey, writeKey } from '$lib/theme/storage';

const KEY = 'devToolsEnabled';
const TAPS = 7;
const TAP_GAP_MS = 2000;

export const devToolsEnabled = writable(readKey(KEY) === '1');

export function setDevTools(on: boolean): void {
	devToolsEnabled.set(on);
	writeKey(KEY, on ? '1' : null);
}

export const devToolsOn = () => get(devToolsEnabled);

let taps = 0;
let timer: ReturnType<typeof setTimeout> | undefined;

/** Taps still needed; 0 when the tools are on or this tap turned them on. */
export function tapVersion(): number {
	if (devToolsOn()) return 0;
	taps += 1;
	clearTimeout(timer);
	timer = setTimeout(() => (taps = 0), TAP_GAP_MS);
	if (taps >= TAPS) {
		taps = 0;
		clearTimeout(timer);
		setDevTools(true);
		return 0;
	}
	return TAPS - taps;
}
