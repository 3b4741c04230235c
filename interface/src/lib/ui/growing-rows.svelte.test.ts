import { flushSync } from 'svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { growingRows } from './growing-rows.svelte';

/** Runs the frames the helper asked for, one at a time, as the browser would, then the tasks they queued. */
function frames(count: () => number = () => 0) {
	vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
	const waiting = new Map<number, FrameRequestCallback>();
	let next = 1;
	vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => (waiting.set(next, callback), next++));
	vi.stubGlobal('cancelAnimationFrame', (id: number) => waiting.delete(id));
	return {
		get pending() {
			return waiting.size;
		},
		run() {
			const due = [...waiting.values()];
			waiting.clear();
			for (const callback of due) callback(0);
			// Nothing is built inside the frame's callback: that would hold the frame back.
			const before = count();
			flushSync();
			expect(count()).toBe(before);
			vi.runOnlyPendingTimers();
			flushSync();
		}
	};
}

afterEach(() => {
	vi.unstubAllGlobals();
	vi.useRealTimers();
});

describe('growing rows', () => {
	it('builds the first rows at once, then a batch a frame until all are built, and keeps them when the list is read again', () => {
		let length = $state(450);
		let rows!: { count: number };
		const frame = frames(() => rows.count);
		const stop = $effect.root(() => {
			rows = growingRows(() => length, { first: 40, perFrame: 200 });
		});
		flushSync();
		expect(rows.count).toBe(40);
		const seen = [];
		while (frame.pending > 0) {
			frame.run();
			seen.push(rows.count);
		}
		expect(seen).toEqual([240, 440, 450]);

		// A list read again, shorter or longer, shows at once what was shown and grows only past it.
		length = 300;
		flushSync();
		expect([rows.count, frame.pending]).toEqual([450, 0]);
		length = 700;
		flushSync();
		frame.run();
		expect(rows.count).toBe(650);
		stop();
		expect(frame.pending).toBe(0);
	});

	it('asks for no frame when the list fits in the first rows', () => {
		const frame = frames();
		let rows!: { count: number };
		const stop = $effect.root(() => {
			rows = growingRows(() => 12);
		});
		flushSync();
		expect([rows.count, frame.pending]).toEqual([40, 0]);
		stop();
	});
});
