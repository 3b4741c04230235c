// Handing a document or link to the system, never to the app's own page.

import { hasBridge, opener } from '$lib/native';
import { externalLink } from './addresses';

/** Does nothing for an address that is not an external link. */
export async function openExternally(address: string, fileName?: string): Promise<void> {
	const checked = externalLink(address);
	if (!checked) return;
	if (hasBridge()) {
		try {
			await opener.openUrl(checked);
			return;
		} catch {
			// The opener refused: the page's own link is the last resort.
		}
	}
	const link = document.createElement('a');
	link.href = checked;
	if (fileName) link.download = fileName;
	link.target = '_blank';
	link.rel = 'noopener noreferrer';
	document.body.append(link);
	link.click();
	link.remove();
}
