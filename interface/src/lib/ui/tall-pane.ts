// A pane beside a list that scrolls the page (the shell's main) stays whole in
// view: the kit class `ui-tall-pane` sticks it to the top and makes it as tall
// as the page leaves below where its column starts, which this action writes
// as --ui-pane-top (the column's distance from the top of the page, scrolled
// to its start). So a pane that starts under a heading or tabs has its foot
// above the bottom bar from the first look. `on` false leaves it alone.

export function tallPane(node: HTMLElement, on = true) {
	let watch: ResizeObserver | null = null;
	const measure = (page: HTMLElement, column: HTMLElement) => {
		const start = page.getBoundingClientRect().top + page.clientTop + parseFloat(getComputedStyle(page).paddingTop);
		node.style.setProperty('--ui-pane-top', `${Math.max(0, column.getBoundingClientRect().top - start + page.scrollTop)}px`);
	};
	const follow = (now: boolean) => {
		watch?.disconnect();
		watch = null;
		const page = node.closest('main');
		const column = node.parentElement;
		if (!now || !page || !column) return;
		// What lies above the column changes the page's size or the window's.
		watch = new ResizeObserver(() => measure(page, column));
		watch.observe(page);
		for (const part of page.children) watch.observe(part);
		measure(page, column);
	};
	follow(on);
	return { update: follow, destroy: () => watch?.disconnect() };
}
