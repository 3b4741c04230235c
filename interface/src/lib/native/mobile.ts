// Bridges a mobile host injects into its web view. None exists on the desktop,
// where every call here does nothing.

interface MessageHandler {
	postMessage(message: unknown): void;
}

declare global {
	interface Window {
		AndroidGoogleSignIn?: { isAvailable(): boolean; startSignIn(): void };
		AndroidTheme?: { setTheme(colour: string, isLight: boolean): void };
		webkit?: { messageHandlers?: Record<string, MessageHandler | undefined> };
	}
}

function iosHandler(name: string): MessageHandler | undefined {
	return typeof window === 'undefined' ? undefined : window.webkit?.messageHandlers?.[name];
}

/** True when a host's native Google sign-in took the request. */
export function startNativeGoogleSignIn(): boolean {
	if (typeof window === 'undefined') return false;
	const android = window.AndroidGoogleSignIn;
	if (android?.isAvailable()) {
		android.startSignIn();
		return true;
	}
	const ios = iosHandler('googleSignIn');
	if (ios) {
		ios.postMessage({ action: 'signIn' });
		return true;
	}
	return false;
}

/** Tells the host the colour of its bars, where it has a theme bridge. */
export function setNativeTheme(colour: string, isLight: boolean): void {
	if (typeof window === 'undefined') return;
	if (window.AndroidTheme) {
		window.AndroidTheme.setTheme(colour, isLight);
		return;
	}
	iosHandler('themeControl')?.postMessage({ action: 'setTheme', navBarColor: colour, isLightTheme: isLight });
}
