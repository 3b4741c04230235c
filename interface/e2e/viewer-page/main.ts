// A bare page holding the document viewer, so browser tests can open it on any
// address without a signed-in session: `__showViewer(props)` opens it,
// closing it sets `__closed`.

import { mount, unmount } from 'svelte';
import '../../src/app.css';
import { DocumentViewer } from '$lib/documents/viewer';

declare global {
	interface Window {
		__showViewer: (props: Record<string, unknown>) => void;
		__closeViewer: () => void;
		__closed: number;
	}
}

let shown: ReturnType<typeof mount> | undefined;
window.__closed = 0;
window.__closeViewer = () => {
	if (shown) void unmount(shown);
	shown = undefined;
	window.__closed++;
};
window.__showViewer = (props) => {
	if (shown) void unmount(shown);
	shown = mount(DocumentViewer, {
		target: document.body,
		props: { address: '', title: 'Document', ...props, onclose: window.__closeViewer } as never
	});
};
