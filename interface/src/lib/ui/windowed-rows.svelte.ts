// A long list builds only the rows in view, and some beyond each edge; the
// padding of the list stands in for the others. Rows are measured once built
// (a row never built counts as high as the first rows measured were, and as
// `estimate` before those), and the list's own row gap is read from its
// style. The row holding the focus stays built when it is scrolled away, so
// the focus is never lost.

import { untrack } from 'svelte';
import { rowTops, rowWindow } from './row-window';

/** Height built beyond each edge of the view. */
export const OVERSCAN_PX = 600;

type Scroller = { element: HTMLElement | null; target: HTMLElement | Window };

/** The nearest ancestor that scrolls, else the page. */
function scrollerOf(node: HTMLElement): Scroller {
	for (let parent = node.parentElement; parent; parent = parent.parentElement) {
		if (/(auto|scroll|overlay)/.test(getComputedStyle(parent).overflowY)) return { element: parent, target: parent };
	}
	return { element: null, target: window };
}

/**
 * Rows of `items()` to build, for a list element given `attach`. Render one
 * child element per entry of `rows`, keyed by `key`, given `row(key)` as its
 * attachment and telling assistive technology its place in the whole list
 * (`aria-setsize={size}`, `aria-posinset={index + 1}`). Call it during a
 * component's set-up.
 */
export function windowedRows<T>(
	items: () => readonly T[],
	key: (item: T) => string,
	{ estimate, overscan = OVERSCAN_PX }: { estimate: number; overscan?: number }
) {
	const sizes = new Map<string, number>();
	// The height of a row never built: `estimate` until the first rows are measured.
	let typical = estimate;
	let learned = false;
	let pendingMove = 0;
	let remeasure = 0;
	let measured = $state(0);
	let gap = $state(0);
	let view = $state({ top: 0, bottom: typeof innerHeight === 'number' ? innerHeight : 800 });
	let focused = $state<string | null>(null);
	let list: HTMLElement | null = null;
	let scroller: Scroller | null = null;

	const tops = $derived.by(() => {
		void measured;
		const all = items();
		const heights = new Float64Array(all.length);
		for (let i = 0; i < all.length; i++) heights[i] = sizes.get(key(all[i])) ?? typical;
		return rowTops(heights, gap);
	});
	const keep = $derived(focused === null ? null : items().findIndex((item) => key(item) === focused));
	const shape = $derived(rowWindow({ tops, gap, top: view.top, bottom: view.bottom, overscan, keep: keep === -1 ? null : keep }));
	// A row whose item and place are unchanged keeps its entry, so a new window
	// (a scroll, a measure) leaves the rows already built as they are.
	let entries = new Map<string, { item: T; index: number }>();
	const rows = $derived.by(() => {
		const all = items();
		const built: { item: T; index: number }[] = [];
		const next = new Map<string, { item: T; index: number }>();
		const add = (index: number) => {
			const item = all[index];
			const id = key(item);
			const was = entries.get(id);
			const entry = was && was.item === item && was.index === index ? was : { item, index };
			next.set(id, entry);
			built.push(entry);
		};
		if (shape.kept !== null && shape.kept < shape.start) add(shape.kept);
		for (let i = shape.start; i < shape.end; i++) add(i);
		if (shape.kept !== null && shape.kept >= shape.end) add(shape.kept);
		entries = next;
		return built;
	});

	const keyOf = new WeakMap<Element, string>();

	function readView() {
		if (!list || !scroller) return;
		const listTop = list.getBoundingClientRect().top;
		const viewTop = scroller.element ? scroller.element.getBoundingClientRect().top + scroller.element.clientTop : 0;
		const height = scroller.element ? scroller.element.clientHeight : innerHeight;
		const top = viewTop - listTop;
		if (top !== view.top || top + height !== view.bottom) view = { top, bottom: top + height };
	}

	const sizeWatch =
		typeof ResizeObserver === 'undefined'
			? null
			: new ResizeObserver((entries) => {
					let moved = 0;
					let changed = false;
					const viewTop = list ? list.getBoundingClientRect().top + view.top : 0;
					const was = typical;
					for (const entry of entries) {
						const id = keyOf.get(entry.target);
						if (id === undefined || !entry.target.isConnected) continue;
						const size = entry.borderBoxSize?.[0]?.blockSize ?? entry.target.getBoundingClientRect().height;
						const before = sizes.get(id) ?? was;
						sizes.set(id, size);
						if (size === before) continue;
						// A row above the view changing height would push the rows in view: scroll with it.
						if (list && entry.target.getBoundingClientRect().bottom <= viewTop) moved += size - before;
						changed = true;
					}
					if (!learned && sizes.size > 0) {
						// The first rows measured tell how high the others are likely to be: rows the
						// list brings in later are then built about the right number at once.
						learned = true;
						let total = 0;
						for (const size of sizes.values()) total += size;
						typical = total / sizes.size;
						if (typical !== was) {
							changed = true;
							// Each row above the built ones, never built, now counts as that high.
							const above = shape.start - (shape.kept !== null && shape.kept < shape.start ? 1 : 0);
							moved += (typical - was) * above;
						}
					}
					if (!changed) return;
					pendingMove += moved;
					// Applied before the next frame: changing the list from this callback would build
					// rows this round of the observer could no longer measure (the browser reports that
					// as an error). Only rows out of view can be placed from a guess meanwhile.
					remeasure ||= requestAnimationFrame(() => {
						remeasure = 0;
						if (pendingMove !== 0 && scroller) {
							if (scroller.element) scroller.element.scrollTop += pendingMove;
							else scrollBy(0, pendingMove);
						}
						pendingMove = 0;
						measured++;
					});
				});

	/**
	 * `{@attach}` on each row element, given its key: the row is measured
	 * while it is built. It reads nothing reactive, so it runs once per element.
	 */
	function row(id: string) {
		return (node: HTMLElement) => {
			keyOf.set(node, id);
			sizeWatch?.observe(node);
			return () => sizeWatch?.unobserve(node);
		};
	}

	/** `{@attach}` on the list element. */
	function attach(node: HTMLElement) {
		// Set up once per element: what it reads must not make the attachment
		// run again, or every scroll would tear the watchers down and rebuild.
		return untrack(() => setUp(node));
	}

	function setUp(node: HTMLElement) {
		list = node;
		// The browser's own scroll anchoring would move the view a second time when a row above it is measured.
		node.style.overflowAnchor = 'none';
		let target: HTMLElement | Window | null = null;
		const onScroll = () => readView();
		const onFocusIn = (event: FocusEvent) => {
			for (const child of node.children) if (child.contains(event.target as Node)) focused = keyOf.get(child) ?? null;
		};
		const onFocusOut = (event: FocusEvent) => {
			if (!node.contains(event.relatedTarget as Node | null)) focused = null;
		};
		node.addEventListener('focusin', onFocusIn);
		node.addEventListener('focusout', onFocusOut);
		// The view changes with the scroller's box; the list's own box changes with its rows, so it is not watched.
		const boxWatch = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(onScroll);
		// Styles and places are read once the page is built, before its first frame: asked for
		// while it is being built, they would make the browser work out its layout twice.
		const locate = () => {
			scroller = scrollerOf(node);
			gap = parseFloat(getComputedStyle(node).rowGap) || 0;
			target = scroller.target;
			target.addEventListener('scroll', onScroll, { passive: true });
			if (scroller.element) boxWatch?.observe(scroller.element);
			else addEventListener('resize', onScroll);
			readView();
		};
		const located = requestAnimationFrame(locate);
		return () => {
			cancelAnimationFrame(located);
			target?.removeEventListener('scroll', onScroll);
			removeEventListener('resize', onScroll);
			node.removeEventListener('focusin', onFocusIn);
			node.removeEventListener('focusout', onFocusOut);
			boxWatch?.disconnect();
			sizeWatch?.disconnect();
			list = null;
			scroller = null;
		};
	}

	return {
		attach,
		row,
		/** The length of the whole list, for each built row's `aria-setsize`. */
		get size() {
			return items().length;
		},
		/** The rows to build, each with its index in the whole list. */
		get rows() {
			return rows;
		},
		/** The space above and below the built rows, in pixels: the list's padding. */
		get before() {
			return shape.before;
		},
		get after() {
			return shape.after;
		}
	};
}
