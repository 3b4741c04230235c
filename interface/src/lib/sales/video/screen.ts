// The call screen's words once the call is joined: the status line, the
// quality line and the call's clock.

import type { EngineState, FailReason, Quality } from './engine';

export const LEAVE_TITLE = 'Leave the call screen?';
export const LEAVE_QUESTION = 'The call stays open: they see "Reconnecting" for 30 seconds, and you can come back from the Video button. Hang up ends it.';

/** Closing the section asks first while the call is in any of these. */
export const ASK_BEFORE_LEAVING: readonly string[] = ['joining', 'waiting', 'connecting', 'connected', 'reconnecting'];

export function statusText(state: EngineState, name: string, reason: FailReason | null, relay: boolean): string {
	switch (state) {
		case 'waiting':
			return `Waiting for ${name} to join`;
		case 'connecting':
			return 'Connecting';
		case 'connected':
			return 'Connected';
		case 'reconnecting':
			return 'The connection dropped. Reconnecting.';
		case 'failed':
			if (reason === 'connection_lost') return 'The connection was lost.';
			return relay
				? 'We could not connect the call.'
				: 'We could not connect the call. The two networks would not let the devices reach each other. Switching between Wi-Fi and mobile data can help.';
		case 'left':
			return `${name} has left the call`;
		case 'ended':
			return 'The call has ended';
	}
}

/** "Direct · 42 ms · 1280×720 · 900 kb/s in · 450 kb/s out · 0.3% lost", leaving out what is unknown. */
export function qualityLine(q: Quality): string {
	return [
		q.path === 'direct' ? 'Direct' : q.path === 'relayed' ? 'Relayed' : '',
		q.roundTripMs !== null ? `${q.roundTripMs} ms` : '',
		q.width !== null && q.height !== null ? `${q.width}×${q.height}` : '',
		q.inKbps !== null ? `${q.inKbps} kb/s in` : '',
		q.outKbps !== null ? `${q.outKbps} kb/s out` : '',
		q.lossPct !== null ? `${q.lossPct}% lost` : ''
	]
		.filter(Boolean)
		.join(' · ');
}

/** "m:ss" since the first connection. */
export function callClock(ms: number): string {
	const s = Math.max(0, Math.floor(ms / 1000));
	return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
}
