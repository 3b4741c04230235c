// In-page checks that a control is whole on the screen, for the real-window
// suites: run in the page before the body that uses them.

/**
 * `cutOff(el)`: null when the element's box lies inside the window and inside
 * every box around it that clips (the page between the bars, a pane that
 * scrolls), else what cuts it. `spills(el)`: whether its content, or that of
 * any part of it, is wider or taller than it shows.
 */
export const IN_VIEW = `
	const cutOff = (el) => {
		if (!el) return 'not on the page';
		const box = el.getBoundingClientRect();
		const edges = [{ name: 'the window', left: 0, top: 0, right: innerWidth, bottom: innerHeight }];
		for (let up = el.parentElement; up; up = up.parentElement) {
			const style = getComputedStyle(up);
			if (style.overflowX === 'visible' && style.overflowY === 'visible') continue;
			const at = up.getBoundingClientRect();
			const left = at.left + up.clientLeft;
			const top = at.top + up.clientTop;
			const name = up.id ? up.localName + '#' + up.id : up.getAttribute('aria-label') || up.className || up.localName;
			edges.push({ name, left, top, right: left + up.clientWidth, bottom: top + up.clientHeight });
		}
		const cut = edges.find((e) => box.left < e.left - 0.5 || box.top < e.top - 0.5 || box.right > e.right + 0.5 || box.bottom > e.bottom + 0.5);
		return cut ? 'cut by ' + cut.name + ' at ' + JSON.stringify(box) : null;
	};
	const spills = (el) => [el, ...el.querySelectorAll('*')].some((part) => part.scrollWidth > part.clientWidth || part.scrollHeight > part.clientHeight);
`;

/** A body for `until`: true once the page has come to rest (it slides in after a navigation). */
export const SETTLED = `return document.querySelector('main > .page')?.getAnimations().length === 0;`;
