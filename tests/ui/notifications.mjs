// The desktop's notification service for a window test (fake_notifications on
// the private session bus): it shows and clicks every notification, except
// one whose summary is `neverAnswer`, which it keeps unanswered like a hung
// desktop, and one whose summary is `refuse`, which it refuses. It tells its
// `capabilities` in their order ("body-markup" among them: it reads bodies as
// markup); with `holdCapabilities` it tells them only at `answerCapabilities()`.

import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createInterface } from 'node:readline';

/**
 * The desktop's notification service; `shown` lists the summaries it showed,
 * `bodies` their bodies as the service read them, `pending` the summaries it
 * never answered, `refused` those it refused; `capabilityAsks` counts the
 * questions for its capabilities.
 * @param {{ neverAnswer?: string, refuse?: string, capabilities?: string[], holdCapabilities?: boolean }} [options]
 */
export async function startNotifications({ neverAnswer, refuse, capabilities = ['actions', 'body'], holdCapabilities = false } = {}) {
	const args = [
		...(neverAnswer ? ['--never-answer', neverAnswer] : []),
		...(refuse ? ['--refuse', refuse] : []),
		'--capabilities',
		capabilities.join(','),
		...(holdCapabilities ? ['--hold-capabilities'] : [])
	];
	const service = spawn(process.env.SOLVARO_FAKE_NOTIFICATIONS, args, { stdio: ['ignore', 'pipe', 'inherit'] });
	const shown = [];
	const bodies = [];
	const pending = [];
	const refused = [];
	let capabilityAsks = 0;
	const answered = [];
	const lists = { 'shown: ': shown, 'body: ': bodies, 'pending: ': pending, 'refused: ': refused };
	const lines = createInterface({ input: service.stdout });
	await new Promise((resolve, reject) => {
		service.on('exit', (code) => reject(new Error(`notification service ended (${code})`)));
		lines.on('line', (line) => {
			if (line === 'fake-notifications: ready') resolve();
			if (line === 'capabilities asked') capabilityAsks++;
			if (line === 'capabilities answered') answered.shift()?.();
			for (const [prefix, list] of Object.entries(lists)) {
				if (!line.startsWith(prefix)) continue;
				const text = line.slice(prefix.length);
				list.push(prefix === 'body: ' ? text.replace(/\\(n|\\)/g, (_, c) => (c === 'n' ? '\n' : '\\')) : text);
			}
		});
	});
	return {
		shown,
		bodies,
		pending,
		refused,
		get capabilityAsks() {
			return capabilityAsks;
		},
		/** Answers the questions for the capabilities held so far; resolves once it has. */
		answerCapabilities() {
			const done = new Promise((resolve) => answered.push(resolve));
			service.kill('SIGUSR1');
			return done;
		},
		async close() {
			service.removeAllListeners('exit');
			service.kill('SIGTERM');
			await once(service, 'exit');
		}
	};
}
