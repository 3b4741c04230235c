// The calendar screen's state: which view and day, what was read for them,
// and reading again. Only the latest read counts; a range is shown while
// it covers every visible day.

import { RequestSequence } from '$lib/async/request-sequence';
import { readKey, writeKey } from '$lib/theme/storage';
import { daysOf, readView, todayKey, VIEW_KEY, type View } from './days';
import type { ScheduleRange } from './schedule';
import { reasonText } from '$lib/native';

export class CalendarState {
	view = $state<View>(readView(readKey(VIEW_KEY)));
	day = $state('');
	now = $state(Date.now());
	range = $state<ScheduleRange | null>(null);
	reading = $state(false);
	/** The latest read's failure. */
	error = $state<string | null>(null);
	readonly days = $derived(daysOf(this.view, this.day));
	/** Whether the range read covers every visible day. */
	readonly loaded = $derived(!!this.range && this.range.from <= this.days[0] && this.days.at(-1)! <= this.range.to);
	#sequence = new RequestSequence();

	constructor(
		private readonly read: (from: string, to: string) => Promise<ScheduleRange>,
		now = Date.now()
	) {
		this.now = now;
		this.day = todayKey(now);
	}

	setView(view: View) {
		this.view = view;
		writeKey(VIEW_KEY, view);
	}

	async load(): Promise<void> {
		const token = this.#sequence.begin();
		const days = this.days;
		this.reading = true;
		try {
			const range = await this.read(days[0], days.at(-1)!);
			if (!this.#sequence.isCurrent(token)) return;
			this.range = range;
			this.error = null;
		} catch (failure) {
			if (!this.#sequence.isCurrent(token)) return;
			this.error = reasonText(failure);
		} finally {
			if (this.#sequence.isCurrent(token)) this.reading = false;
		}
	}
}
