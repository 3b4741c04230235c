// Outside content (a stored e-mail, a Word file) is shown in a frame of its
// own: sandboxed without scripts and without the app's origin, under its own
// policy, so nothing in it can run, load from outside or style the app's page.

/** The frame's sandbox: no scripts, no same origin; popups only so links can open outside. */
export const FRAME_SANDBOX = 'allow-popups allow-popups-to-escape-sandbox';

/**
 * The frame's whole document (its `srcdoc`): the policy comes first, before
 * anything that could load, and links open a new window, never the frame.
 */
export function sandboxedDocument(policy: string, head: string, body: string): string {
	return (
		'<!doctype html><html><head><meta charset="utf-8">' +
		`<meta http-equiv="Content-Security-Policy" content="${policy}">` +
		`<base target="_blank">${head}</head><body>${body}</body></html>`
	);
}
