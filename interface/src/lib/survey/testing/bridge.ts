// Scripted-bridge answers for Vitest that forward to a live solvaro-invoke
// session, optionally held until the test lets them go.

import type { CommandName } from '$lib/native';
import type { MockControl } from '$lib/native/mock-bridge.js';
import { unchecked } from '$lib/native/mock-replies.js';
import type { InvokeSession } from './solvaro-invoke';

export function mockControl(): MockControl {
	return (window as unknown as { __SOLVARO_MOCK__: MockControl }).__SOLVARO_MOCK__;
}

/** A gate that holds answers until `open` is called. */
export function gate() {
	let open!: () => void;
	const opened = new Promise<void>((resolve) => (open = resolve));
	return { opened, open };
}

/** Answers `commands` from the session; while `held` is given, each answer waits for it. */
export function forward(session: InvokeSession, commands: CommandName[], held?: Promise<void>) {
	const control = mockControl();
	for (const command of commands) {
		// The real program's answers, whatever their type.
		control.answer(
			command,
			unchecked(async (args: unknown) => {
				if (held) await held;
				const reply = session.reply(command, (args ?? {}) as Record<string, unknown>);
				if ('err' in reply) throw reply.err;
				return reply.ok;
			})
		);
	}
	return control;
}
