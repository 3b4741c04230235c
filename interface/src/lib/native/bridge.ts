// The one place that knows how the desktop shell exposes itself to the page.
// The shell injects `window.__SOLVARO__` before the page's scripts run:
//   invoke(name, args?, body?) → Promise of the command's JSON result; rejects
//                         with the native message text. `body`: raw bytes for
//                         the commands that take them beside their arguments
//   invokeBytes(name, args) → Promise of the raw bytes a command answers in (a
//                         file's content, a response body), carried as they are
//   listen(event, handler) → function that stops listening (or a Promise of one);
//                         the handler receives {event, payload}
// Stored files are shown through the shell's asset protocol. Every other module
// reaches the native side through the functions here, never through the global.

export type UnlistenFn = () => void;
export type EventHandler<T> = (payload: T) => void;

interface ShellEvent {
	event: string;
	payload: unknown;
}

interface ShellBridge {
	invoke(command: string, args?: Record<string, unknown>, body?: Uint8Array): Promise<unknown>;
	invokeBytes(command: string, args: Record<string, unknown>): Promise<Uint8Array<ArrayBuffer>>;
	listen(event: string, handler: (event: ShellEvent) => void): UnlistenFn | Promise<UnlistenFn>;
}

declare global {
	interface Window {
		__SOLVARO__?: ShellBridge;
	}
}

/** What a call rejects with when the page runs outside the desktop shell. */
export const BRIDGE_UNAVAILABLE = 'The desktop bridge is unavailable';

function shell(): ShellBridge | undefined {
	return typeof window === 'undefined' ? undefined : window.__SOLVARO__;
}

/** True inside the desktop shell. */
export function hasBridge(): boolean {
	return shell() !== undefined;
}

/**
 * Runs a native command. Arguments are one object keyed by camelCase names;
 * a command without arguments is called without one. `body` hands a command
 * that takes one its raw bytes (a file to upload), which cross without
 * becoming JSON text. Resolves with the command's JSON result (null for
 * commands that return nothing) and rejects with the native message text, a
 * string.
 */
export async function invoke<T = unknown>(command: string, args?: Record<string, unknown>, body?: Uint8Array): Promise<T> {
	const bridge = shell();
	if (!bridge) throw BRIDGE_UNAVAILABLE;
	try {
		const result = await (body !== undefined
			? bridge.invoke(command, args ?? {}, body)
			: args === undefined
				? bridge.invoke(command)
				: bridge.invoke(command, args));
		return (result ?? null) as T;
	} catch (reason) {
		throw reasonText(reason);
	}
}

/**
 * Runs a native command that answers in raw bytes (a file's content, a
 * response body): they cross as they are, never as JSON text. Rejects with the
 * native message text, a string.
 */
export async function invokeBytes(command: string, args: Record<string, unknown>): Promise<Uint8Array<ArrayBuffer>> {
	const bridge = shell();
	if (!bridge) throw BRIDGE_UNAVAILABLE;
	try {
		return await bridge.invokeBytes(command, args);
	} catch (reason) {
		throw reasonText(reason);
	}
}

/**
 * Listens to a native event; the handler receives its JSON payload. Resolves
 * with the function that stops listening.
 */
export async function listen<T = unknown>(event: string, handler: EventHandler<T>): Promise<UnlistenFn> {
	const bridge = shell();
	if (!bridge) throw BRIDGE_UNAVAILABLE;
	return await bridge.listen(event, (delivered) => handler(delivered.payload as T));
}

/** The address under which the web view shows a stored file. */
export function convertFileSrc(path: string, protocol = 'asset'): string {
	return `${protocol}://localhost/${encodeURIComponent(path)}`;
}

/**
 * The text of a failure, for showing as text: native messages are strings
 * already, errors (and error-like objects) give their message. `fallback`
 * stands in when that leaves nothing to say.
 */
export function reasonText(reason: unknown, fallback = ''): string {
	return textOf(reason) || fallback;
}

function textOf(reason: unknown): string {
	if (typeof reason === 'string') return reason;
	if (reason instanceof Error) return reason.message;
	if (reason === null || reason === undefined) return '';
	const message = (reason as { message?: unknown }).message;
	return typeof message === 'string' ? message : String(reason);
}
