// `make demo`: the program, signed out in fresh data folders (the field
// engineer's survey already in them), against the loopback fakes of every
// service holding the demo world, so anyone can sign in and see every built
// screen without a cloud account. Ends when the program ends, or on Ctrl-C.
//   node tests/ui/demo.mjs PROGRAM FAKES INVOKE

import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { DEMO_WORLD, seedDemoSurvey, seedDemoWebsite } from './demo-world.mjs';
import { IDENTIFIER } from './program.mjs';
import { startWorld } from './signed-in.mjs';

/** What to tell the person at the keyboard. @param {import('./signed-in.mjs').World & { users: { name: string }[] }} world */
export function demoNotice(world) {
	return [
		`Solvaro demo: ${world.company.name}, served by loopback fakes; nothing leaves this machine.`,
		...world.users.map((user) => `  sign in as ${user.email}  password ${user.password}  (${user.name}, ${user.role})`),
		"Closing the window keeps Solvaro in the tray: quit there, or press Ctrl-C here."
	].join('\n');
}

/**
 * Starts the demo world and, through `launch(env)`, the program in it.
 * @param {{ fakes: string, launch: (env: Record<string, string>) => Promise<unknown> }} options
 */
export async function startDemo({ fakes, launch }) {
	// The web services accept every demo user; a reload restores the office user.
	const world = await startWorld(fakes, DEMO_WORLD, { user: DEMO_WORLD.users[0] });
	seedDemoWebsite(world.website);
	try {
		return { world, launched: await launch(world.env) };
	} catch (error) {
		await world.close();
		throw error;
	}
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
	const [program, fakes, invoke] = process.argv.slice(2);
	const home = await mkdtemp(join(tmpdir(), 'solvaro-demo-'));
	await seedDemoSurvey(invoke, join(home, 'data', IDENTIFIER));
	const { world, launched } = await startDemo({
		fakes,
		launch: async (env) =>
			spawn(program, [], {
				stdio: 'inherit',
				env: {
					...process.env,
					...env,
					XDG_DATA_HOME: join(home, 'data'),
					XDG_CONFIG_HOME: join(home, 'config'),
					XDG_CACHE_HOME: join(home, 'cache'),
					// A test build: its leak report at exit is no concern of a demo.
					ASAN_OPTIONS: 'detect_leaks=0'
				}
			})
	});
	console.log(demoNotice(DEMO_WORLD));
	const stop = () => launched.kill('SIGTERM');
	process.on('SIGINT', stop);
	process.on('SIGTERM', stop);
	await once(launched, 'exit');
	await world.close();
	await rm(home, { recursive: true, force: true });
}
