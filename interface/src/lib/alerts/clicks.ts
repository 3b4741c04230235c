// Clicks on the program's notifications, and the window's focus after one:
// a click opens what the notification was about; a focus without a click
// shows the newest notification again as a bar, 600 ms later.

import { env, isDesktop } from './environment';
import { ACTION_TYPE_ID, markDone, resetFocus, setFocusTimer, showNewestInBar } from './alerts';
import { refFromExtra, type NotificationRef } from './routing';

export const FOCUS_DELAY_MS = 600;

interface ActionEvent {
	actionId?: string;
	notification?: { id?: unknown; extra?: unknown };
}

/** Listens for clicks and focus while it runs; the returned function stops it. */
export function startNotificationClicks(onOpen: (ref: NotificationRef) => void): () => void {
	if (!isDesktop(env.platform())) return () => {};
	let stopped = false;
	const stops: (() => void)[] = [];
	const keep = (stop: () => void) => (stopped ? stop() : stops.push(stop));
	let clickedAt = -Infinity;

	env.notification
		.registerActionTypes([{ id: ACTION_TYPE_ID, actions: [{ id: 'open', title: 'Open' }] }])
		.catch((error) => console.warn('[Alerts] Open button unavailable (non-fatal):', error));

	env.notification
		.onAction<ActionEvent>((action) => {
			clickedAt = env.now();
			const shown = action?.notification;
			const id = typeof shown?.id === 'number' ? shown.id : Number.NaN;
			const entry = Number.isFinite(id) ? markDone(id) : null;
			const ref = entry?.ref ?? refFromExtra(shown?.extra);
			if (ref) onOpen(ref);
		})
		.then(keep, (error) => console.warn('[Alerts] notification clicks unavailable (non-fatal):', error));

	env
		.onFocus(() => {
			const focusedAt = env.now();
			setFocusTimer(
				env.setTimeout(() => {
					if (focusedAt - clickedAt > FOCUS_DELAY_MS) showNewestInBar();
				}, FOCUS_DELAY_MS)
			);
		})
		.then(keep, (error) => console.warn('[Alerts] notification clicks unavailable (non-fatal):', error));

	return () => {
		stopped = true;
		resetFocus();
		for (const stop of stops.splice(0)) stop();
	};
}
