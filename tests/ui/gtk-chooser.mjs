// Picks a file in the program's GTK file chooser the way a user does: the
// location entry, a typed path, Return. With no window manager the chooser
// takes keys only once it holds the focus, and on a loaded machine a key can
// land before it does; so each try is checked by the chooser closing, and a
// chooser still open is given the path again.

import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** The visible windows with this exact title. @param {string} title */
async function visible(title) {
	try {
		const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`]);
		return stdout.trim().split('\n').filter(Boolean);
	} catch {
		return []; // xdotool exits 1 when nothing matches
	}
}

/** Polls until `check` answers true, or the time runs out. */
async function waitFor(check, limitMs) {
	const end = Date.now() + limitMs;
	while (Date.now() < end) {
		if (await check()) return true;
		await sleep(100);
	}
	return false;
}

/**
 * Waits for the chooser called `title`, types `path` into its location entry
 * and accepts it; fails if the chooser never closes.
 * @param {string} title
 * @param {string} path
 */
export async function chooseInGtk(title, path, { tries = 4, openMs = 60_000, closeMs = 15_000 } = {}) {
	if (!(await waitFor(async () => (await visible(title)).length > 0, openMs))) throw new Error(`the "${title}" chooser never opened`);
	for (let attempt = 1; attempt <= tries; attempt += 1) {
		const [id] = await visible(title);
		if (!id) return;
		await run('xdotool', ['windowfocus', '--sync', id]);
		const focused = await waitFor(async () => (await run('xdotool', ['getwindowfocus'])).stdout.trim() === id, 10_000);
		if (!focused) continue;
		// A "/" typed in the chooser opens its location entry; Ctrl+A first lets a retry replace what an earlier try left there.
		await run('xdotool', ['key', 'ctrl+a']);
		await run('xdotool', ['type', '--delay', '40', path]);
		await run('xdotool', ['key', 'Return']);
		if (await waitFor(async () => (await visible(title)).length === 0, closeMs)) return;
	}
	throw new Error(`the "${title}" chooser did not take ${path} after ${tries} tries`);
}
