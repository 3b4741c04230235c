// The last 200 console lines of this page load, for the Debug Logs screen.

export type LogLevel = 'log' | 'warn' | 'error' | 'info';

export interface LogEntry {
	timestamp: string;
	level: LogLevel;
	message: string;
	data?: string;
}

export const MAX_LOGS = 200;
const entries: LogEntry[] = [];
let started = false;

/** One entry from a console call's arguments: plain values make the message, the rest the data. */
export function entryOf(level: LogLevel, args: unknown[], now: Date): LogEntry {
	const words: string[] = [];
	const data: unknown[] = [];
	for (const arg of args) {
		if (typeof arg === 'string' || typeof arg === 'number' || typeof arg === 'boolean') words.push(String(arg));
		else if (arg instanceof Error) {
			words.push(arg.message);
			data.push(arg.stack ?? null);
		} else data.push(arg);
	}
	const entry: LogEntry = { timestamp: now.toISOString(), level, message: words.join(' ') };
	if (data.length > 0) {
		try {
			entry.data = JSON.stringify(data.length === 1 ? data[0] : data, null, 2);
		} catch {
			entry.data = String(data);
		}
	}
	return entry;
}

export function addLog(entry: LogEntry): void {
	entries.push(entry);
	if (entries.length > MAX_LOGS) entries.splice(0, entries.length - MAX_LOGS);
}

export function startConsoleCapture(): void {
	if (started) return;
	started = true;
	for (const level of ['log', 'warn', 'error', 'info'] as const) {
		const original = console[level].bind(console);
		console[level] = (...args: unknown[]) => {
			original(...args);
			addLog(entryOf(level, args, new Date()));
		};
	}
}

export const getLogs = (): LogEntry[] => [...entries];

export function searchLogs(text: string): LogEntry[] {
	const needle = text.toLowerCase();
	return entries.filter((e) => e.message.toLowerCase().includes(needle) || (e.data ?? '').toLowerCase().includes(needle));
}

export function clearLogs(): void {
	entries.length = 0;
}

export function exportLogs(list: LogEntry[] = entries): string {
	return list
		.map((e) => {
			const time = new Date(e.timestamp).toTimeString().slice(0, 8);
			const line = `${time} [${e.level.toUpperCase()}] ${e.message}`;
			return e.data ? `${line}\n  ${e.data.replace(/\n/g, '\n  ')}` : line;
		})
		.join('\n');
}
