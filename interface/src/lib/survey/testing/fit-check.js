// Whether the plan editor fits its window, run inside the page (self-contained:
// it is sent as source text): what needs the page to scroll, and each primary
// control whose centre is covered or off screen. Empty when it fits.

export function editorFitProblems() {
	const found = [];
	const main = document.getElementById('main');
	const root = document.documentElement;
	if (root.scrollHeight > innerHeight + 1) found.push(`the window scrolls by ${root.scrollHeight - innerHeight} px`);
	if (main && main.scrollHeight > main.clientHeight + 1) found.push(`the page scrolls by ${main.scrollHeight - main.clientHeight} px`);
	const selector = '.editor .bar a, .editor .bar button, .toolstrip [role="tab"], .stage .chips button, .editor .main, .side header button';
	const controls = /** @type {HTMLElement[]} */ ([...document.querySelectorAll(selector)]);
	// The last control of a sheet is reached by scrolling the sheet, never the page.
	const body = document.querySelector('.sheet-body');
	const last = body ? [...body.querySelectorAll('button')].filter((b) => b.offsetParent).at(-1) : null;
	if (last) {
		last.scrollIntoView({ block: 'nearest' });
		controls.push(last);
	}
	if (scrollY !== 0 || (main && main.scrollTop !== 0)) found.push('reaching the sheet scrolled the page');
	for (const control of controls) {
		if (!control.offsetParent) continue;
		const box = control.getBoundingClientRect();
		const x = box.left + box.width / 2;
		const y = box.top + box.height / 2;
		const hit = x >= 0 && y >= 0 && x < innerWidth && y < innerHeight ? document.elementFromPoint(x, y) : null;
		if (!hit || !control.contains(hit)) {
			const name = (control.getAttribute('aria-label') || control.textContent || '').trim().slice(0, 40);
			found.push(`"${name}" is covered by ${hit ? hit.outerHTML.slice(0, 60) : 'nothing (off screen)'}`);
		}
	}
	return found;
}

/** The plan's share of the editor's body: the plan and the sheet or panel beside or under it. */
export function planShare() {
	const area = (/** @type {Element | null} */ el) => {
		if (!el) return 0;
		const box = el.getBoundingClientRect();
		return box.width * box.height;
	};
	return area(document.querySelector('.plan')) / area(document.querySelector('.editor .body'));
}
