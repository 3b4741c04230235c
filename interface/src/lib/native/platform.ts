// Which platform the page runs on, by the page's own lights. Modules that must
// know the operating system exactly ask the OS plugin instead.

export type Platform = 'android' | 'ios' | 'windows' | 'macos' | 'linux' | 'unknown';

declare global {
	interface Window {
		/** Set by a mobile host that knows better than the user agent. */
		__DETECTED_OS__?: string;
	}
}

const byUserAgent: [Platform, RegExp][] = [
	['android', /android/],
	['ios', /iphone|ipad|ipod/],
	['windows', /win/],
	['macos', /mac/],
	['linux', /linux/]
];

/** The host's injected value when it names a platform, else a guess from the user agent. */
export function detectPlatform(userAgent: string, injected?: string): Platform {
	const known = byUserAgent.find(([name]) => name === injected);
	if (known) return known[0];
	const agent = userAgent.toLowerCase();
	return byUserAgent.find(([, pattern]) => pattern.test(agent))?.[0] ?? 'unknown';
}

export function isMobilePlatform(platform: Platform): boolean {
	return platform === 'android' || platform === 'ios';
}

export function currentPlatform(): Platform {
	if (typeof window === 'undefined') return 'unknown';
	return detectPlatform(navigator.userAgent, window.__DETECTED_OS__);
}

export function isMobile(): boolean {
	return isMobilePlatform(currentPlatform());
}
