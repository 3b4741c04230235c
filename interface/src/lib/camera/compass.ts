// The heading from the device's orientation events. Where absolute events
// arrive, plain ones (relative to wherever the page started) are ignored.

const DIRECTIONS = ['North', 'North East', 'East', 'South East', 'South', 'South West', 'West', 'North West'];
const POINTS = ['N', 'NNE', 'NE', 'ENE', 'E', 'ESE', 'SE', 'SSE', 'S', 'SSW', 'SW', 'WSW', 'W', 'WNW', 'NW', 'NNW'];

/** The nearest of the eight named directions. */
export const directionName = (heading: number): string => DIRECTIONS[Math.round(heading / 45) % 8];

/** The nearest of the sixteen compass points. */
export const compassPoint = (heading: number): string => POINTS[Math.round(heading / 22.5) % 16];

export interface OrientationReading {
	absolute: boolean;
	alpha: number | null;
	/** A platform compass heading (iOS), already clockwise from north. */
	compassHeading?: number | null;
}

/** Follows orientation events; `heading` is null until one gives a usable reading. */
export class HeadingTracker {
	heading: number | null = null;
	private sawAbsolute = false;

	/** Returns whether the event changed the heading. */
	take(event: OrientationReading): boolean {
		if (event.absolute) this.sawAbsolute = true;
		else if (this.sawAbsolute) return false;
		const platform = event.compassHeading;
		if (typeof platform === 'number' && Number.isFinite(platform)) {
			this.heading = platform;
			return true;
		}
		if (typeof event.alpha !== 'number' || !Number.isFinite(event.alpha)) return false;
		this.heading = (((360 - event.alpha) % 360) + 360) % 360;
		return true;
	}
}

interface IosOrientation {
	requestPermission?: () => Promise<string>;
}

/**
 * Starts listening on `target` (the window); resolves to the stop, or null
 * when there is no compass (no orientation events, or permission refused).
 * `ask` is for iOS, whose events wait for permission; other engines may
 * offer the same question but send events without it.
 */
export async function startCompass(target: Window, onHeading: (heading: number) => void, ask: boolean): Promise<(() => void) | null> {
	if (!('DeviceOrientationEvent' in target)) return null;
	const Orientation = (target as unknown as { DeviceOrientationEvent: IosOrientation }).DeviceOrientationEvent;
	if (ask && typeof Orientation.requestPermission === 'function') {
		const answer = await Orientation.requestPermission().catch(() => 'denied');
		if (answer !== 'granted') return null;
	}
	const tracker = new HeadingTracker();
	const listener = (absolute: boolean) => (event: Event) => {
		const orientation = event as DeviceOrientationEvent & { webkitCompassHeading?: number };
		if (tracker.take({ absolute, alpha: orientation.alpha, compassHeading: orientation.webkitCompassHeading }) && tracker.heading !== null) {
			onHeading(tracker.heading);
		}
	};
	const onAbsolute = listener(true);
	const onPlain = listener(false);
	target.addEventListener('deviceorientationabsolute', onAbsolute);
	target.addEventListener('deviceorientation', onPlain);
	return () => {
		target.removeEventListener('deviceorientationabsolute', onAbsolute);
		target.removeEventListener('deviceorientation', onPlain);
	};
}
