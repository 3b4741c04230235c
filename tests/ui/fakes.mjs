// The loopback cloud services (solvaro-fakes) for a window test: started with
// a scenario, their transport file handed to the program through
// SOLVARO_TEST_TRANSPORT, and the requests they were sent read back.

import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

/**
 * Starts `program` (solvaro-fakes) with `scenario`; `requests()` lists what they were sent.
 * @param {string} program @param {object} scenario
 */
export async function startFakes(program, scenario) {
	const dir = await mkdtemp(join(tmpdir(), 'solvaro-fakes-'));
	await writeFile(join(dir, 'scenario.json'), JSON.stringify(scenario));
	// They serve until their standard input closes.
	const fakes = spawn(program, ['--dir', dir, '--scenario', join(dir, 'scenario.json')], { stdio: ['pipe', 'pipe', 'inherit'] });
	await new Promise((resolve, reject) => {
		fakes.on('exit', (code) => reject(new Error(`the fakes ended (${code})`)));
		createInterface({ input: fakes.stdout }).once('line', resolve); // the port, once the transport file is written
	});
	return {
		transport: join(dir, 'transport.json'),
		async requests() {
			const log = await readFile(join(dir, 'requests.jsonl'), 'utf8').catch(() => '');
			return log
				.split('\n')
				.filter(Boolean)
				.map((line) => JSON.parse(line));
		},
		async close() {
			fakes.removeAllListeners('exit');
			// A Ctrl-C at the terminal may have ended them already.
			if (fakes.exitCode === null && fakes.signalCode === null) {
				const ended = once(fakes, 'exit');
				fakes.kill('SIGTERM');
				await ended;
			}
			await rm(dir, { recursive: true, force: true });
		}
	};
}
