import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { HubCountsFailure, type HubCounts } from './counts';
import { HubCountsPoller } from './poller';

const COUNTS: HubCounts = { at: '', comms: null, bell: { rows: [] } };
const fail = (kind: HubCountsFailure['kind'], retryAfterMs: number | null = null) => new HubCountsFailure(kind, kind, null, retryAfterMs);

/** A poller over scripted answers (counts once the script runs out), with the times it read at. */
function scripted(answers: (HubCounts | HubCountsFailure)[], start = Date.now()) {
	const reads: number[] = [];
	const seen: string[] = [];
	let visible = true;
	const poller = new HubCountsPoller({
		read: async () => {
			reads.push(Date.now() - start);
			return answers.shift() ?? COUNTS;
		},
		onCounts: () => seen.push('counts'),
		onFailure: (failure) => seen.push(failure.kind),
		visible: () => visible
	});
	return {
		poller,
		reads,
		seen,
		show(on: boolean) {
			visible = on;
			poller.visibilityChanged();
		}
	};
}

describe('hub counts poller', () => {
	beforeEach(() => vi.useFakeTimers({ now: Date.parse('2026-12-15T08:00:00Z') }));
	afterEach(() => vi.useRealTimers());

	it('holds 10 minutes after a website without the counts, and focus does not read earlier', async () => {
		const { poller, reads, seen } = scripted([fail('not_deployed')]);
		poller.start();
		await vi.advanceTimersByTimeAsync(100_000);
		await poller.now();
		await vi.advanceTimersByTimeAsync(499_000);
		expect(reads).toEqual([0]);
		await vi.advanceTimersByTimeAsync(1_000);
		expect(reads).toEqual([0, 600_000]);
		expect(seen).toEqual(['not_deployed', 'counts']);
	});

	it('backs off 50 s then 100 s, a success goes back to 25 s, and the next failure starts again at 50 s', async () => {
		const { poller, reads } = scripted([fail('offline'), fail('server'), COUNTS, fail('offline')]);
		poller.start();
		await vi.advanceTimersByTimeAsync(250_000);
		expect(reads).toEqual([0, 50_000, 150_000, 175_000, 225_000, 250_000]);
	});

	it.each<[string, number | null, number[]]>([
		['a "retry-after" longer than the back-off holds focus reads and waits it out', 120_000, [0, 120_000]],
		['a shorter one holds only until it ends', 10_000, [0, 20_000, 45_000, 70_000, 95_000, 120_000]],
		['without one, focus reads again', null, [0, 20_000, 45_000, 70_000, 95_000, 120_000]]
	])('429: %s', async (_, retryAfter, expected) => {
		const { poller, reads } = scripted([fail('rate_limited', retryAfter)]);
		poller.start();
		await vi.advanceTimersByTimeAsync(20_000);
		await poller.now();
		await vi.advanceTimersByTimeAsync(100_000);
		expect(reads).toEqual(expected);
	});

	it('only schedules a read asked for within 3 s of the last one', async () => {
		const { poller, reads } = scripted([]);
		poller.start();
		await vi.advanceTimersByTimeAsync(2_000);
		await poller.now();
		expect(reads).toEqual([0]);
		await vi.advanceTimersByTimeAsync(1_500);
		await poller.now();
		expect(reads).toEqual([0, 3_500]);
	});

	it('joins a read in flight instead of starting another', async () => {
		let release: (counts: HubCounts) => void = () => {};
		let calls = 0;
		const poller = new HubCountsPoller({
			read: () => (calls++, new Promise((resolve) => (release = resolve))),
			onCounts: () => {},
			onFailure: () => {},
			visible: () => true
		});
		poller.start();
		const joined = [poller.now(), poller.now()];
		release(COUNTS);
		await Promise.all(joined);
		expect(calls).toBe(1);
	});

	it('never reads while hidden, and reads at once when shown', async () => {
		const { poller, reads, show } = scripted([]);
		show(false);
		poller.start();
		await poller.now();
		await vi.advanceTimersByTimeAsync(100_000);
		expect(reads).toEqual([]);
		show(true);
		await vi.advanceTimersByTimeAsync(0);
		expect(reads).toEqual([100_000]);
		show(false);
		await vi.advanceTimersByTimeAsync(100_000);
		expect(reads).toEqual([100_000]);
	});

	it('drops the answer of a read that ends after stop, and reads no more', async () => {
		let release: (counts: HubCounts) => void = () => {};
		const seen: HubCounts[] = [];
		const poller = new HubCountsPoller({
			read: () => new Promise((resolve) => (release = resolve)),
			onCounts: (counts) => seen.push(counts),
			onFailure: () => {},
			visible: () => true
		});
		poller.start();
		poller.stop();
		release(COUNTS);
		await vi.advanceTimersByTimeAsync(100_000);
		expect(seen).toEqual([]);
	});
});
