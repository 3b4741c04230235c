// The desktop's notification service for a window test (fake_notifications on
// the private session bus): it shows and clicks every notification, except
// one whose summary is `neverAnswer`, which it keeps unanswered like a hung desktop.

import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createInterface } from 'node:readline';

/**
 * The desktop's notification service; `shown` lists the summaries it showed,
 * `bodies` their bodies as the service read them, `pending` the summaries it
 * never answered.
 * @param {{ neverAnswer?: string }} [options]
 */
export async function startNotifications({ neverAnswer } = {}) {
	const args = neverAnswer ? ['--never-answer', neverAnswer] : [];
	const service = spawn(process.env.SOLVARO_FAKE_NOTIFICATIONS, args, { stdio: ['ignore', 'pipe', 'inherit'] });
	const shown = [];
	const bodies = [];
	const pending = [];
	const lists = { 'shown: ': shown, 'body: ': bodies, 'pending: ': pending };
	const lines = createInterface({ input: service.stdout });
	await new Promise((resolve, reject) => {
		service.on('exit', (code) => reject(new Error(`notification service ended (${code})`)));
		lines.on('line', (line) => {
			if (line === 'fake-notifications: ready') resolve();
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
		async close() {
			service.removeAllListeners('exit');
			service.kill('SIGTERM');
			await once(service, 'exit');
		}
	};
}
