// Survey answers made by the real program at test time: solvaro-invoke runs
// each command against a fresh data folder signed in by a remembered identity,
// so tests hold the views the page really receives.

import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// Tests run from interface/; the ci build sits beside it unless the test names another.
const program = process.env.SOLVARO_INVOKE ?? join(process.cwd(), '../build/ci/tools/solvaro-invoke/solvaro-invoke');

export type Reply = { ok: unknown } | { err: string };

export class InvokeSession {
	readonly dataDir = mkdtempSync(join(tmpdir(), 'survey-invoke-'));

	constructor(role = 'engineer') {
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
	}

	/** One command as the page would call it: its answer, or its rejection text. */
	reply(command: string, args: Record<string, unknown> = {}): Reply {
		const ran = spawnSync(program, ['--data-dir', this.dataDir, command, JSON.stringify(args)], {
			encoding: 'utf8'
		});
		if (ran.error) throw ran.error;
		const out = ran.stdout.replace(/\n$/, '');
		return ran.status === 0 ? { ok: JSON.parse(out) } : { err: out };
	}

	/** The answer of a command that must succeed. */
	ok<T = any>(command: string, args: Record<string, unknown> = {}): T {
		const answer = this.reply(command, args);
		if ('err' in answer) throw new Error(`${command} refused: ${answer.err}`);
		return answer.ok as T;
	}

	/** A blank survey's id. */
	create(name = 'Test survey'): string {
		return this.ok<{ id: string }>('create_survey', { name }).id;
	}

	/** Puts a step this build does not know at the end of a survey's journal, as a newer app would. */
	addUnknownStep(surveyId: string): void {
		const sql =
			`UPDATE surveys SET journal = json_insert(journal, '$.entries[#]', ` +
			`json('{"at_ms":1,"op":"paint_the_walls"}')), op_count = op_count + 1 WHERE id = '${surveyId.replace(/'/g, "''")}';`;
		const ran = spawnSync('sqlite3', [join(this.dataDir, 'solvaro.db'), sql], { encoding: 'utf8' });
		if (ran.status !== 0) throw new Error(`sqlite3: ${ran.stderr}`);
	}

	close(): void {
		rmSync(this.dataDir, { recursive: true, force: true });
	}
}
