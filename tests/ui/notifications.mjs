// The desktop's notification service for a window test (fake_notifications on
// the private session bus): it shows and clicks every notification, except
// one whose summary is `neverAnswer`, which it keeps unanswered like a hung
// desktop, and one whose summary is `refuse`, which it refuses. It tells its
// `capabilities` in their order ("body-markup" among them: it reads bodies as
// markup); with `holdCapabilities` it tells them only at `answerCapabilities()`.
// With `replace` it takes the service's name from the one that has it, in one
// step; one whose name is taken ends. Or, on a session bus of its own, a
// service the bus starts at the first call to its name.

import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

/**
 * What a service prints on `output`, as it comes: the summaries it showed, their bodies as it read them, those it never
 * answered and those it refused, and how often its capabilities were asked; `onLine` hears every line too.
 */
function follow(output, onLine) {
	const heard = { shown: [], bodies: [], pending: [], refused: [], capabilityAsks: 0 };
	const lists = { 'shown: ': heard.shown, 'body: ': heard.bodies, 'pending: ': heard.pending, 'refused: ': heard.refused };
	createInterface({ input: output }).on('line', (line) => {
		if (line === 'capabilities asked') heard.capabilityAsks++;
		for (const [prefix, list] of Object.entries(lists)) {
			if (!line.startsWith(prefix)) continue;
			const text = line.slice(prefix.length);
			list.push(prefix === 'body: ' ? text.replace(/\\(n|\\)/g, (_, c) => (c === 'n' ? '\n' : '\\')) : text);
		}
		onLine(line);
	});
	return heard;
}

/**
 * The desktop's notification service; `shown` lists the summaries it showed,
 * `bodies` their bodies as the service read them, `pending` the summaries it
 * never answered, `refused` those it refused; `capabilityAsks` counts the
 * questions for its capabilities.
 * @param {{ neverAnswer?: string, refuse?: string, capabilities?: string[], holdCapabilities?: boolean, replace?: boolean }} [options]
 */
export async function startNotifications({ neverAnswer, refuse, capabilities = ['actions', 'body'], holdCapabilities = false, replace = false } = {}) {
	const args = [
		...(neverAnswer ? ['--never-answer', neverAnswer] : []),
		...(refuse ? ['--refuse', refuse] : []),
		'--capabilities',
		capabilities.join(','),
		...(holdCapabilities ? ['--hold-capabilities'] : []),
		...(replace ? ['--replace'] : [])
	];
	const service = spawn(process.env.SOLVARO_FAKE_NOTIFICATIONS, args, { stdio: ['ignore', 'pipe', 'inherit'] });
	const answered = [];
	let heard;
	await new Promise((resolve, reject) => {
		service.on('exit', (code) => reject(new Error(`notification service ended (${code})`)));
		heard = follow(service.stdout, (line) => {
			if (line === 'fake-notifications: ready') resolve();
			if (line === 'capabilities answered') answered.shift()?.();
		});
	});
	return {
		shown: heard.shown,
		bodies: heard.bodies,
		pending: heard.pending,
		refused: heard.refused,
		get capabilityAsks() {
			return heard.capabilityAsks;
		},
		/** Answers the questions for the capabilities held so far; resolves once it has. */
		answerCapabilities() {
			const done = new Promise((resolve) => answered.push(resolve));
			service.kill('SIGUSR1');
			return done;
		},
		async close() {
			service.removeAllListeners('exit');
			// One whose name was taken has ended already.
			if (service.exitCode !== null || service.signalCode !== null) return;
			service.kill('SIGTERM');
			await once(service, 'exit');
		}
	};
}

/**
 * A session bus of its own (`address`) on which the service is only activatable: the bus starts it, telling
 * `capabilities`, at the first call to its name. What it prints is heard as from `startNotifications`.
 * @param {{ capabilities: string[] }} options
 */
export async function startActivatableNotifications({ capabilities }) {
	const folder = await mkdtemp(join(tmpdir(), 'solvaro-bus-'));
	const service = [
		'[D-BUS Service]',
		'Name=org.freedesktop.Notifications',
		`Exec=${process.env.SOLVARO_FAKE_NOTIFICATIONS} --capabilities ${capabilities.join(',')}`
	];
	await writeFile(join(folder, 'org.freedesktop.Notifications.service'), service.join('\n') + '\n');
	await writeFile(
		join(folder, 'bus.conf'),
		`<busconfig><type>session</type><listen>unix:dir=${folder}</listen><servicedir>${folder}</servicedir>` +
			'<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy></busconfig>'
	);
	// The bus prints its address first; the service it starts prints on the same output.
	const bus = spawn('dbus-daemon', ['--nofork', '--print-address', `--config-file=${join(folder, 'bus.conf')}`], { stdio: ['ignore', 'pipe', 'inherit'] });
	let heard;
	const address = await new Promise((resolve, reject) => {
		bus.on('exit', (code) => reject(new Error(`session bus ended (${code})`)));
		heard = follow(bus.stdout, resolve);
	});
	return {
		address,
		shown: heard.shown,
		bodies: heard.bodies,
		/** Ends the bus, and with it the service it started. */
		async close() {
			bus.removeAllListeners('exit');
			bus.kill('SIGTERM');
			await once(bus, 'exit');
			await rm(folder, { recursive: true, force: true });
		}
	};
}
