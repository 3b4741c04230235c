// Talking to the embedded video player: where it lives, the message that
// asks it to report, and reading its reports. Only the player's own origin
// is heard; anything else is ignored.

export const EMBED_ORIGIN = 'https://www.youtube-nocookie.com';

/** The player's address for a video id (ids are checked when read). */
export const embedUrl = (youtubeId: string) => `${EMBED_ORIGIN}/embed/${encodeURIComponent(youtubeId)}?enablejsapi=1&rel=0&playsinline=1`;

/** Sent to the player once its frame has loaded, so that it reports its state. */
export const LISTENING = JSON.stringify({ event: 'listening', id: 1, channel: 'widget' });

const ENDED = 0;

function parsed(data: unknown): Record<string, unknown> | null {
	let value = data;
	if (typeof value === 'string') {
		try {
			value = JSON.parse(value);
		} catch {
			return null;
		}
	}
	return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : null;
}

/** Whether a message from `origin` says the video has ended. */
export function playerEnded(origin: string, data: unknown): boolean {
	if (origin !== EMBED_ORIGIN) return false;
	const message = parsed(data);
	if (!message) return false;
	if (message.event === 'onStateChange') return message.info === ENDED;
	if (message.event === 'infoDelivery') {
		const info = message.info;
		return typeof info === 'object' && info !== null && (info as Record<string, unknown>).playerState === ENDED;
	}
	return false;
}
