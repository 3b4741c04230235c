// Sign-in details of a new account: the text shared with the subcontractor,
// copied or handed to the system's share sheet. Never stored.

export function credentialsText(email: string, password: string, company: string): string {
	return `${company} Login\n\nEmail: ${email}\nPassword: ${password}\n\nDownload the app from the Play Store or App Store.`;
}

export const COPIED_MS = 2000;

/** Copies text; a failure is only logged. Resolves whether it was copied. */
export async function copyText(text: string): Promise<boolean> {
	try {
		await navigator.clipboard.writeText(text);
		return true;
	} catch (error) {
		console.warn('Copy failed:', error);
		return false;
	}
}

/**
 * Offers the text to the share sheet where one exists; else, or when sharing
 * fails other than by the user cancelling, copies it. Resolves "copied", "failed",
 * "shared" or "cancelled".
 */
export async function shareOrCopy(text: string, title: string): Promise<'copied' | 'shared' | 'cancelled' | 'failed'> {
	if (typeof navigator.share === 'function') {
		try {
			await navigator.share({ title, text });
			return 'shared';
		} catch (error) {
			if ((error as { name?: string })?.name === 'AbortError') return 'cancelled';
		}
	}
	return (await copyText(text)) ? 'copied' : 'failed';
}

/**
 * A new account's details handed from the add screen to the success screen
 * in memory, so the password never enters an address or the history. Read once.
 */
let handedOver: { email: string; password: string } | null = null;
export const handOver = (details: { email: string; password: string }) => (handedOver = details);
export function takeHandedOver(email: string): string {
	const details = handedOver;
	handedOver = null;
	return details && details.email === email ? details.password : '';
}
