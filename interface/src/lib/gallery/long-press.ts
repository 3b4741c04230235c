// A press held still starts selecting: the state machine behind a tile's
// pointer events.
//
//   idle --down--> pressing --HOLD_MS elapsed--> held (onHold fires)
//   pressing --moved > SLOP_PX, up, cancel--> idle
//   held --up--> idle, and the click that follows within SWALLOW_MS is swallowed
//
// Only the primary pointer of a press counts; a second finger cancels.

/** How long a press must be held. */
export const HOLD_MS = 450;
/** How far the pointer may wander while held, in CSS pixels. */
export const SLOP_PX = 10;
/** How long after a held press ends its click is swallowed. */
export const SWALLOW_MS = 600;

export interface PressPoint {
	pointerId: number;
	clientX: number;
	clientY: number;
}

export interface Clock {
	now(): number;
	after(ms: number, run: () => void): () => void;
}

const realClock: Clock = {
	now: () => performance.now(),
	after: (ms, run) => {
		const timer = setTimeout(run, ms);
		return () => clearTimeout(timer);
	}
};

export class LongPress {
	private press: { pointerId: number; x: number; y: number; stop: () => void } | null = null;
	private held = false;
	private swallowUntil = -Infinity;

	constructor(
		private readonly onHold: () => void,
		private readonly clock: Clock = realClock
	) {}

	down(event: PressPoint): void {
		if (this.press) return this.cancel();
		const stop = this.clock.after(HOLD_MS, () => {
			this.held = true;
			this.onHold();
		});
		this.press = { pointerId: event.pointerId, x: event.clientX, y: event.clientY, stop };
		this.held = false;
	}

	move(event: PressPoint): void {
		if (!this.press || this.held || event.pointerId !== this.press.pointerId) return;
		if (Math.hypot(event.clientX - this.press.x, event.clientY - this.press.y) > SLOP_PX) this.cancel();
	}

	up(event: Pick<PressPoint, 'pointerId'>): void {
		if (!this.press || event.pointerId !== this.press.pointerId) return;
		if (this.held) this.swallowUntil = this.clock.now() + SWALLOW_MS;
		this.end();
	}

	/** The pointer left or the browser took the gesture: nothing is selected. */
	cancel(): void {
		this.end();
	}

	/** True once for the click that ends a held press; the caller then ignores that click. */
	swallowsClick(): boolean {
		const swallow = this.clock.now() <= this.swallowUntil;
		this.swallowUntil = -Infinity;
		return swallow;
	}

	private end(): void {
		this.press?.stop();
		this.press = null;
		this.held = false;
	}
}
