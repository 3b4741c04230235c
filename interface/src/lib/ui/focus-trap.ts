// Keeps the keyboard inside an open dialog or sheet: focus moves in when it
// opens, Tab wraps at both ends, Escape asks it to close, and focus returns
// to where it was when it goes.

const FOCUSABLE = 'a[href], button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

function focusables(node: HTMLElement): HTMLElement[] {
	return [...node.querySelectorAll<HTMLElement>(FOCUSABLE)].filter((el) => !el.hasAttribute('inert'));
}

export function focusTrap(node: HTMLElement, onEscape: () => void) {
	let escape = onEscape;
	const before = document.activeElement instanceof HTMLElement ? document.activeElement : null;
	// The panel (tabindex -1) takes focus when it holds no control.
	(focusables(node)[0] ?? node.querySelector<HTMLElement>('[tabindex="-1"]') ?? node).focus();

	function keydown(event: KeyboardEvent) {
		if (event.key === 'Escape') {
			event.stopPropagation();
			escape();
			return;
		}
		if (event.key !== 'Tab') return;
		const all = focusables(node);
		if (all.length === 0) {
			event.preventDefault();
			return;
		}
		const [first, last] = [all[0], all[all.length - 1]];
		if (event.shiftKey && document.activeElement === first) {
			event.preventDefault();
			last.focus();
		} else if (!event.shiftKey && document.activeElement === last) {
			event.preventDefault();
			first.focus();
		}
	}

	node.addEventListener('keydown', keydown);
	return {
		update(next: () => void) {
			escape = next;
		},
		destroy() {
			node.removeEventListener('keydown', keydown);
			before?.focus();
		}
	};
}
