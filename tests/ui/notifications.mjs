// The desktop's notification service for a window test (fake_notifications on
// the private session bus): it shows and clicks every notification.

import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createInterface } from 'node:readline';

/** The desktop's notification service; `shown` lists the summaries it showed. */
export async function startNotifications() {
	const service = spawn(process.env.SOLVARO_FAKE_NOTIFICATIONS, [], { stdio: ['ignore', 'pipe', 'inherit'] });
	const shown = [];
	const lines = createInterface({ input: service.stdout });
	await new Promise((resolve, reject) => {
		service.on('exit', (code) => reject(new Error(`notification service ended (${code})`)));
		lines.on('line', (line) => {
			if (line === 'fake-notifications: ready') resolve();
			if (line.startsWith('shown: ')) shown.push(line.slice(7));
		});
	});
	return {
		shown,
		async close() {
			service.removeAllListeners('exit');
			service.kill('SIGTERM');
			await once(service, 'exit');
		}
	};
}
