// Whether the device has signal, and when it comes back. Screens take the
// signal as a parameter so tests can say "offline" without touching the network.

export interface OnlineSignal {
	isOnline(): boolean;
	/** Calls `back` whenever the device comes online; returns the unsubscribe. */
	onOnline(back: () => void): () => void;
}

export function browserOnlineSignal(nav: Pick<Navigator, 'onLine'> = navigator, target: EventTarget = window): OnlineSignal {
	return {
		isOnline: () => nav.onLine,
		onOnline(back) {
			target.addEventListener('online', back);
			return () => target.removeEventListener('online', back);
		}
	};
}
