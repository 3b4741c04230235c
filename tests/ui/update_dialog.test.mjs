// The answer to the tray's "Check for Updates…" in the real window: the page
// hands the outcome to the native command, which shows a GTK message dialog,
// read back through the desktop's accessibility bus.
// Needs SOLVARO_PROGRAM and SOLVARO_DIALOG_PROBE (run on a private session bus).

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { after, before, describe, it } from 'node:test';
import { promisify } from 'node:util';
import { startProgram } from './program.mjs';

/** The dialogs on screen, each as [title, ...texts]; waits up to `seconds` for the first, then presses `button` in each when given. */
async function dialogs(seconds, button) {
	const { stdout } = await promisify(execFile)(process.env.SOLVARO_DIALOG_PROBE, [String(seconds), ...(button ? [button] : [])]);
	return stdout.trimEnd().split('\n').map((line) => line.split('\t'));
}

describe('the update dialog', () => {
	let window;
	before(async () => {
		// The accessibility bridge is on here: the probe reads the dialog through it.
		window = await startProgram(process.env.SOLVARO_PROGRAM, { env: { NO_AT_BRIDGE: '0' } });
	});
	after(async () => {
		await window?.close();
	});

	it('shows "up to date" with the running version as a message dialog titled Solvaro, and replies once it is closed', async () => {
		await window.until("return document.body.innerText.includes('Terms of Use');", 'the sign-in page');
		await window.run(
			"window.updateReply = 'none'; window.__SOLVARO__.invoke('update_menu_answer', { outcome: { kind: 'latest' } }).then((a) => (window.updateReply = JSON.stringify(a)), (e) => (window.updateReply = 'refused: ' + e)); return null;"
		);
		assert.deepEqual(await dialogs(30), [['Solvaro', "You're up to date: Solvaro 1.0.1029 is the newest version."]]);
		// The dialog is open: no reply yet.
		assert.equal(await window.run('return window.updateReply;'), 'none');
		await dialogs(5, 'OK');
		await window.until("return window.updateReply !== 'none';", 'the reply after the dialog closed');
		assert.equal(await window.run('return window.updateReply;'), 'null');
	});
});
