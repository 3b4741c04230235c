// Moves an overlay to the end of the document body so it covers the whole
// window whatever its parents clip or stack; it leaves with its component.
import type { Action } from 'svelte/action';

export const portal: Action<HTMLElement> = (node) => {
	document.body.appendChild(node);
	return {
		destroy() {
			node.remove();
		}
	};
};
