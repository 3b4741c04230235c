// Word documents rendered into the page by docx-preview. The result lives in
// the app's own page, so its links keep an address only when it is a safe
// external link, and they open through the system.

import { renderAsync } from 'docx-preview';
import { externalLink } from './addresses';
import { openExternally } from './open';

/** Rejects when the file does not parse (nothing is left drawn); resolves with the action that removes it. */
export async function drawDocx(container: HTMLElement, bytes: Uint8Array): Promise<() => void> {
	const holder = document.createElement('div');
	try {
		await renderAsync(bytes, holder, holder, {
			className: 'docx',
			inWrapper: true,
			breakPages: true,
			ignoreLastRenderedPageBreak: true,
			experimental: false,
			useBase64URL: true
		});
	} catch (error) {
		holder.remove();
		throw error;
	}
	for (const link of holder.querySelectorAll('a')) {
		const safe = externalLink(link.getAttribute('href'));
		link.removeAttribute('href');
		link.removeAttribute('target');
		if (!safe) continue;
		link.href = safe;
		link.rel = 'noopener noreferrer';
		link.addEventListener('click', (event) => {
			event.preventDefault();
			void openExternally(safe);
		});
	}
	container.append(holder);
	return () => holder.remove();
}
