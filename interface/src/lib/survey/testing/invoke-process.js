// One solvaro-invoke process per test data folder, answering request lines
// over two named pipes. Tests call it synchronously, as they call a command,
// so reads and writes block on the pipes rather than on the event loop;
// starting the program once instead of per command keeps the suites quick.

import { execFileSync, spawn } from 'node:child_process';
import { closeSync, mkdtempSync, openSync, readSync, rmSync, writeFileSync, writeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// Tests run from interface/; the ci build sits beside it unless the run names another.
const program = process.env.SOLVARO_INVOKE ?? join(process.cwd(), '../build/ci/tools/solvaro-invoke/solvaro-invoke');

/** @typedef {{ ok: any } | { err: string }} Reply */

export class InvokeProcess {
	/** @param {string} prefix @param {string} role */
	constructor(prefix, role = 'engineer') {
		this.dataDir = mkdtempSync(join(tmpdir(), prefix));
		const signedInAt = new Date(Date.now() - 60_000).toISOString().replace(/\.\d+Z$/, '+00:00');
		writeFileSync(
			join(this.dataDir, 'offline_identity.json'),
			JSON.stringify({
				tenant_id: 'acme',
				user_id: 'u1',
				user_email: 'ann@acme.test',
				user_role: role,
				signed_in_at: signedInAt
			})
		);
		this.pipes = mkdtempSync(join(tmpdir(), 'invoke-pipes-'));
		const requests = join(this.pipes, 'in');
		const answers = join(this.pipes, 'out');
		execFileSync('mkfifo', [requests, answers]);
		// The shell opens both pipes for the program, so each open below pairs with
		// one in the child, and the program's exit ends our reads with end-of-file.
		this.child = spawn('sh', ['-c', 'exec "$0" --data-dir "$1" <"$2" >"$3"', program, this.dataDir, requests, answers], {
			stdio: ['ignore', 'ignore', 'inherit']
		});
		this.child.unref();
		this.requests = openSync(requests, 'w');
		this.answers = openSync(answers, 'r');
		/** @type {Buffer} */
		this.pending = Buffer.alloc(0);
	}

	/**
	 * One command as the page would call it: its answer, or its rejection text.
	 * @param {string} command @param {Record<string, unknown>} [args] @returns {Reply}
	 */
	reply(command, args = {}) {
		writeSync(this.requests, JSON.stringify({ cmd: command, args: args ?? {} }) + '\n');
		return JSON.parse(this.#line());
	}

	#line() {
		const chunk = Buffer.alloc(1 << 16);
		for (;;) {
			const end = this.pending.indexOf(0x0a);
			if (end >= 0) {
				const line = this.pending.subarray(0, end).toString('utf8');
				this.pending = this.pending.subarray(end + 1);
				return line;
			}
			const got = readSync(this.answers, chunk, 0, chunk.length, null);
			if (got === 0) throw new Error(`solvaro-invoke stopped (${program})`);
			this.pending = Buffer.concat([this.pending, chunk.subarray(0, got)]);
		}
	}

	close() {
		// Ending the program's input lets it exit; its answer pipe closing marks the
		// exit, after which its data folder is free to remove.
		closeSync(this.requests);
		const chunk = Buffer.alloc(4096);
		while (readSync(this.answers, chunk, 0, chunk.length, null) > 0);
		closeSync(this.answers);
		rmSync(this.pipes, { recursive: true, force: true });
		rmSync(this.dataDir, { recursive: true, force: true });
	}
}
