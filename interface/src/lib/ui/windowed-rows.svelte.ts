// A long list builds only the rows in view, and some beyond each edge; the
// padding of the list stands in for the others. Rows are measured once built
// (a row never built counts as `estimate` high), and the list's own row gap
// is read from its style. The row holding the focus stays built when it is
// scrolled away, so the focus is never lost; each built row tells assistive
// technology its place in the whole list.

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
 * Rows of `items()` to build, for a list element given `attach`. Render
 * exactly one child element per entry of `rows`, in order, keyed by `key`.
 * Call it during a component's set-up.
 */
export function windowedRows<T>(items: () => readonly T[], key: (item: T) => string, { estimate, overscan = OVERSCAN_PX }: { estimate: number; overscan?: number }) {
	const sizes = new Map<string, number>();
	let measured = $state(0);
	let gap = $state(0);
	let view = $state({ top: 0, bottom: typeof innerHeight === 'number' ? innerHeight : 800 });
	let focused = $state<string | null>(null);
	let list = $state.raw<HTMLElement | null>(null);
	let scroller: Scroller | null = null;

	const tops = $derived.by(() => {
		void measured;
		const all = items();
		const heights = new Float64Array(all.length);
		for (let i = 0; i < all.length; i++) heights[i] = sizes.get(key(all[i])) ?? estimate;
		return rowTops(heights, gap);
	});
	const keep = $derived(focused === null ? null : items().findIndex((item) => key(item) === focused));
	const shape = $derived(rowWindow({ tops, gap, top: view.top, bottom: view.bottom, overscan, keep: keep === -1 ? null : keep }));
	const rows = $derived.by(() => {
		const all = items();
		const built: { item: T; index: number }[] = [];
		if (shape.kept !== null && shape.kept < shape.start) built.push({ item: all[shape.kept], index: shape.kept });
		for (let i = shape.start; i < shape.end; i++) built.push({ item: all[i], index: i });
		if (shape.kept !== null && shape.kept >= shape.end) built.push({ item: all[shape.kept], index: shape.kept });
		return built;
	});

	const keyOf = new WeakMap<Element, string>();
	const observed = new Set<Element>();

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
					for (const entry of entries) {
						const id = keyOf.get(entry.target);
						if (id === undefined || !entry.target.isConnected) continue;
						const size = entry.borderBoxSize?.[0]?.blockSize ?? entry.target.getBoundingClientRect().height;
						const before = sizes.get(id) ?? estimate;
						if (size === before) continue;
						// A row above the view changing height would push the rows in view: scroll with it.
						if (list && entry.target.getBoundingClientRect().bottom <= list.getBoundingClientRect().top + view.top) moved += size - before;
						sizes.set(id, size);
						changed = true;
					}
					if (!changed) return;
					if (moved !== 0 && scroller) {
						if (scroller.element) scroller.element.scrollTop += moved;
						else scrollBy(0, moved);
					}
					measured++;
				});

	$effect(() => {
		// After each build: measure the new rows and number every row.
		const built = rows;
		const setSize = String(items().length);
		if (!list) return;
		const children = list.children;
		if (children.length !== built.length) return;
		const current = new Set<Element>();
		for (let i = 0; i < built.length; i++) {
			const child = children[i];
			keyOf.set(child, key(built[i].item));
			child.setAttribute('aria-setsize', setSize);
			child.setAttribute('aria-posinset', String(built[i].index + 1));
			current.add(child);
			if (!observed.has(child)) {
				observed.add(child);
				sizeWatch?.observe(child);
			}
		}
		for (const child of observed) {
			if (current.has(child)) continue;
			observed.delete(child);
			sizeWatch?.unobserve(child);
		}
	});

	/** `{@attach}` on the list element. */
	function attach(node: HTMLElement) {
		// Set up once per element: what it reads must not make the attachment
		// run again, or every scroll would tear the watchers down and rebuild.
		return untrack(() => setUp(node));
	}

	function setUp(node: HTMLElement) {
		list = node;
		scroller = scrollerOf(node);
		gap = parseFloat(getComputedStyle(node).rowGap) || 0;
		// The browser's own scroll anchoring would move the view a second time when a row above it is measured.
		node.style.overflowAnchor = 'none';
		const target = scroller.target;
		const onScroll = () => readView();
		const onFocusIn = (event: FocusEvent) => {
			for (const child of node.children) if (child.contains(event.target as Node)) focused = keyOf.get(child) ?? null;
		};
		const onFocusOut = (event: FocusEvent) => {
			if (!node.contains(event.relatedTarget as Node | null)) focused = null;
		};
		target.addEventListener('scroll', onScroll, { passive: true });
		node.addEventListener('focusin', onFocusIn);
		node.addEventListener('focusout', onFocusOut);
		const boxWatch = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(onScroll);
		boxWatch?.observe(scroller.element ?? document.documentElement);
		boxWatch?.observe(node);
		readView();
		return () => {
			target.removeEventListener('scroll', onScroll);
			node.removeEventListener('focusin', onFocusIn);
			node.removeEventListener('focusout', onFocusOut);
			boxWatch?.disconnect();
			sizeWatch?.disconnect();
			observed.clear();
			list = null;
			scroller = null;
		};
	}

	return {
		attach,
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
