import { flushSync } from 'svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { windowedRows } from './windowed-rows.svelte';

afterEach(() => {
	vi.unstubAllGlobals();
	document.body.replaceChildren();
});

describe('windowed rows', () => {
	it('keeps the entries of rows still built when the view moves, and renews only a row whose item changed', () => {
		const frames: FrameRequestCallback[] = [];
		vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => frames.push(callback));
		let items = $state(Array.from({ length: 1000 }, (_, i) => ({ id: `r${i}` })));
		let built!: ReturnType<typeof windowedRows<{ id: string }>>;
		const stop = $effect.root(() => {
			built = windowedRows(
				() => items,
				(item) => item.id,
				{ estimate: 50, overscan: 100 }
			);
		});
		const list = document.createElement('ul');
		document.body.append(list);
		let listTop = 0;
		list.getBoundingClientRect = () => ({ top: listTop }) as DOMRect;
		const detach = built.attach(list);
		frames.splice(0).forEach((frame) => frame(0));
		flushSync();
		const before = new Map(built.rows.map((entry) => [entry.item.id, entry]));

		// Scrolled down by three rows: the rows still built are the same entries, the new ones added.
		listTop = -150;
		window.dispatchEvent(new Event('scroll'));
		flushSync();
		const after = built.rows;
		expect(after[0].index).toBeGreaterThan(0);
		const kept = after.filter((entry) => before.get(entry.item.id) === entry);
		expect(kept.length).toBeGreaterThan(10);
		expect(after.filter((entry) => before.has(entry.item.id)).length).toBe(kept.length);

		// A row read again from new data is a new entry; its neighbours stay as they were.
		const changed = after[4];
		items = items.with(changed.index, { id: changed.item.id });
		flushSync();
		expect(built.rows[4]).not.toBe(changed);
		expect(built.rows.filter((entry, i) => entry !== after[i]).map((entry) => entry.index)).toEqual([changed.index]);
		detach?.();
		stop();
	});
});
