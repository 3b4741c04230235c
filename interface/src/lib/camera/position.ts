// One position fix from the web view, and what a refusal means to the user.

import { reasonText } from '$lib/native';
import { numOrNull } from '$lib/records/read';

export interface PositionFix {
	latitude: number | null;
	longitude: number | null;
	accuracy: number | null;
	altitude: number | null;
	altitudeAccuracy: number | null;
	heading: number | null;
}

/** A fix whose latitude or longitude is not a number gives no coordinates. */
export function readFix(coords: Partial<GeolocationCoordinates>): PositionFix {
	const latitude = numOrNull(coords.latitude);
	const longitude = numOrNull(coords.longitude);
	const placed = latitude !== null && longitude !== null;
	return {
		latitude: placed ? latitude : null,
		longitude: placed ? longitude : null,
		accuracy: placed ? numOrNull(coords.accuracy) : null,
		altitude: numOrNull(coords.altitude),
		altitudeAccuracy: numOrNull(coords.altitudeAccuracy),
		heading: numOrNull(coords.heading)
	};
}

/** Asks for a fresh, accurate fix within `timeoutMs`. */
export function askPosition(timeoutMs: number): Promise<PositionFix> {
	return new Promise((resolve, reject) => {
		if (!navigator.geolocation) {
			reject(new Error('Location is not supported here'));
			return;
		}
		navigator.geolocation.getCurrentPosition((position) => resolve(readFix(position.coords)), reject, {
			enableHighAccuracy: true,
			timeout: timeoutMs,
			maximumAge: 0
		});
	});
}

/** The sentence for a position the user asked for and did not get. */
export function positionErrorText(error: unknown): string {
	const code = (error as { code?: number } | null)?.code;
	if (code === 1) return 'Location permission denied. Please enable location access in your device settings.';
	if (code === 2) return 'Location unavailable. Please check GPS is enabled.';
	if (code === 3) return 'Location request timed out. Please try again.';
	const message = reasonText(error);
	return `Failed to get location: ${message}`;
}
