// How an estimate's PDF reaches the user: the program's save dialog, a phone's
// share sheet, or a browser download.

import { dialog, fs, hasBridge, reasonText } from '$lib/native';

export interface Delivery {
	/** Asks where to save; null when the user cancels. */
	pick(name: string): Promise<string | null>;
	write(path: string, bytes: Uint8Array): Promise<void>;
	/** How the message names a delivered file. */
	done: 'Saved' | 'Shared' | 'Downloaded';
}

export type DeliveryOutcome =
	| { kind: 'done'; message: string }
	| { kind: 'cancelled' }
	/** The share sheet wants a fresh tap: the wait for the PDF used up the first one. */
	| { kind: 'needs-tap' }
	| { kind: 'failed'; message: string };

const errorName = (error: unknown) => (error instanceof Error || error instanceof DOMException ? error.name : '');

/** Hands `bytes` over as `name`; a dismissed share sheet is a cancel, not a failure. */
export async function deliverPdf(delivery: Delivery, name: string, bytes: Uint8Array): Promise<DeliveryOutcome> {
	try {
		const path = await delivery.pick(name);
		if (!path) return { kind: 'cancelled' };
		await delivery.write(path, bytes);
		return { kind: 'done', message: `${delivery.done} ${path.split(/[/\\]/).pop() || name}.` };
	} catch (error) {
		if (errorName(error) === 'AbortError') return { kind: 'cancelled' };
		if (errorName(error) === 'NotAllowedError') return { kind: 'needs-tap' };
		return { kind: 'failed', message: `The PDF wasn’t saved: ${reasonText(error)}. Try again.` };
	}
}

const pdfFile = (name: string, bytes: Uint8Array) => new File([bytes.slice().buffer], name, { type: 'application/pdf' });

/** Through the share sheet of a phone that can share files. */
export const shareDelivery = (share: (data: ShareData) => Promise<void>): Delivery => ({
	pick: async (name) => name,
	write: (name, bytes) => share({ files: [pdfFile(name, bytes)] }),
	done: 'Shared'
});

const saveDelivery: Delivery = {
	pick: (name) => dialog.save({ title: 'Save the estimate', defaultPath: name, filters: [{ name: 'PDF', extensions: ['pdf'] }] }),
	write: (path, bytes) => fs.writeFile(path, bytes).then(() => undefined),
	done: 'Saved'
};

const downloadDelivery: Delivery = {
	pick: async (name) => name,
	write: async (name, bytes) => {
		const url = URL.createObjectURL(new Blob([bytes.slice().buffer], { type: 'application/pdf' }));
		const link = Object.assign(document.createElement('a'), { href: url, download: name });
		link.click();
		setTimeout(() => URL.revokeObjectURL(url), 60_000);
	},
	done: 'Downloaded'
};

/** A phone (a touch screen) whose browser can hand a PDF to its share sheet. */
export function sharesFiles(nav: Pick<Navigator, 'canShare' | 'share'> | undefined, touch: boolean): boolean {
	if (!touch || typeof nav?.share !== 'function' || typeof nav.canShare !== 'function') return false;
	try {
		return nav.canShare({ files: [pdfFile('estimate.pdf', new Uint8Array())] });
	} catch {
		return false;
	}
}

/** The desktop program saves through its save dialog; a phone shares; any other browser downloads. */
export function pdfDelivery(): Delivery {
	if (hasBridge()) return saveDelivery;
	const nav = typeof navigator === 'undefined' ? undefined : navigator;
	const touch = typeof matchMedia === 'function' && matchMedia('(pointer: coarse)').matches;
	return sharesFiles(nav, touch) ? shareDelivery((data) => nav!.share(data)) : downloadDelivery;
}
