import { describe, expect, it } from 'vitest';
import { detectPlatform, isMobilePlatform } from './platform';

describe('detectPlatform', () => {
	it.each([
		['Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 Chrome/126 Mobile', 'android'],
		['Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15', 'ios'],
		['Mozilla/5.0 (iPad; CPU OS 17_5 like Mac OS X) AppleWebKit/605.1.15', 'ios'],
		['Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Edg/126', 'windows'],
		['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_5) AppleWebKit/605.1.15', 'macos'],
		['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)', 'linux'],
		// The desktop window's own agent (WebKitGTK), as the real window reports it.
		['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/60.5 Safari/605.1.15', 'linux'],
		['curl/8.5', 'unknown']
	])('%s → %s', (agent, platform) => {
		expect(detectPlatform(agent)).toBe(platform);
	});

	it('prefers what a mobile host injected, when it names a platform', () => {
		const desktop = 'Mozilla/5.0 (X11; Linux x86_64)';
		expect(detectPlatform(desktop, 'ios')).toBe('ios');
		expect(detectPlatform(desktop, 'toaster')).toBe('linux');
	});

	it('counts only android and ios as mobile', () => {
		expect(['android', 'ios', 'windows', 'macos', 'linux', 'unknown'].map((p) => isMobilePlatform(p as never))).toEqual([
			true,
			true,
			false,
			false,
			false,
			false
		]);
	});
});
