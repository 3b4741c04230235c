// Survey answers made by the real program at test time: one solvaro-invoke
// process runs each command against a fresh data folder signed in by a
// remembered identity, so tests hold the views the page really receives.

import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import { InvokeProcess } from './invoke-process.js';

export type Reply = { ok: unknown } | { err: string };

export class InvokeSession extends InvokeProcess {
	constructor(role = 'engineer') {
		super('survey-invoke-', role);
	}

	/** The answer of a command that must succeed. */
	ok<T = unknown>(command: string, args: Record<string, unknown> = {}): T {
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
}
