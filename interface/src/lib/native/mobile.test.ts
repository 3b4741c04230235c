import { afterEach, describe, expect, it, vi } from 'vitest';
import { setNativeTheme, startNativeGoogleSignIn } from './mobile';

afterEach(() => {
	delete window.AndroidGoogleSignIn;
	delete window.AndroidTheme;
	delete window.webkit;
});

describe('mobile host bridges', () => {
	it('do nothing on the desktop, so sign-in falls back to the system browser', () => {
		// The desktop web view has message handlers of its own, but none of the host's.
		window.webkit = { messageHandlers: { solvaro: { postMessage: vi.fn() } } };
		expect(startNativeGoogleSignIn()).toBe(false);
		expect(() => setNativeTheme('#0a0a0a', false)).not.toThrow();
		expect(window.webkit.messageHandlers!.solvaro!.postMessage).not.toHaveBeenCalled();
	});

	it('hand Google sign-in to Android only when it says it is available', () => {
		const startSignIn = vi.fn();
		window.AndroidGoogleSignIn = { isAvailable: () => false, startSignIn };
		expect(startNativeGoogleSignIn()).toBe(false);
		window.AndroidGoogleSignIn = { isAvailable: () => true, startSignIn };
		expect(startNativeGoogleSignIn()).toBe(true);
		expect(startSignIn).toHaveBeenCalledOnce();
	});

	it('post to the iOS message handlers', () => {
		const googleSignIn = { postMessage: vi.fn() };
		const themeControl = { postMessage: vi.fn() };
		window.webkit = { messageHandlers: { googleSignIn, themeControl } };
		expect(startNativeGoogleSignIn()).toBe(true);
		setNativeTheme('#f2efe8', true);
		expect(googleSignIn.postMessage).toHaveBeenCalledWith({ action: 'signIn' });
		expect(themeControl.postMessage).toHaveBeenCalledWith({
			action: 'setTheme',
			navBarColor: '#f2efe8',
			isLightTheme: true
		});
	});

	it('send the theme to Android', () => {
		const setTheme = vi.fn();
		window.AndroidTheme = { setTheme };
		setNativeTheme('#0a0a0a', false);
		expect(setTheme).toHaveBeenCalledWith('#0a0a0a', false);
	});
});
