import type { Readable } from 'svelte/store';

/** The first value of `store` that passes `test`, heard from the store itself rather than polled. */
export function until<T>(store: Readable<T>, test: (value: T) => boolean): Promise<T> {
	return new Promise((resolve) => {
		let heard = false;
		const stop = store.subscribe((value) => {
			if (heard || !test(value)) return;
			heard = true;
			resolve(value);
			queueMicrotask(() => stop()); // `stop` is not yet assigned when the first value passes
		});
	});
}
