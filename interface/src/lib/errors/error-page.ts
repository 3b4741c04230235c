// What the error page says for a failed navigation or load, the report it
// copies for support, and its developer log.

export type ErrorIcon = 'ban' | 'lock' | 'shield-x' | 'search-x' | 'server-crash' | 'wrench' | 'alert-triangle';

export interface StatusText {
	title: string;
	description: string;
	icon: ErrorIcon;
}

const statusTexts: Record<number, StatusText> = {
	400: { title: 'Bad Request', description: 'The request could not be understood by the server.', icon: 'ban' },
	401: { title: 'Unauthorized', description: 'You need to be logged in to access this page.', icon: 'lock' },
	403: { title: 'Forbidden', description: "You don't have permission to access this resource.", icon: 'shield-x' },
	404: {
		title: 'Page Not Found',
		description: "The page you're looking for doesn't exist or has been moved.",
		icon: 'search-x'
	},
	500: {
		title: 'Server Error',
		description: 'Something went wrong on our end. Please try again later.',
		icon: 'server-crash'
	},
	503: {
		title: 'Service Unavailable',
		description: 'The service is temporarily unavailable. Please try again later.',
		icon: 'wrench'
	}
};

export function statusText(status: number, message: string): StatusText {
	return statusTexts[status] ?? { title: `Error ${status}`, description: message, icon: 'alert-triangle' };
}

export interface ErrorDetails {
	status: number;
	message: string;
	url: string;
	timestamp: string;
	stack?: string;
}

/** The router's page state as the error page reads it; no error yet means no state yet. */
export function errorDetails(state: { status: number; error: { message?: string; stack?: string } | null; url: URL }, now: Date): ErrorDetails {
	return {
		status: state.status || 500,
		message: state.error ? state.error.message || 'Unknown error' : 'An error occurred',
		url: state.url.pathname,
		timestamp: now.toISOString(),
		stack: state.error?.stack || undefined
	};
}

export interface DevLogEntry {
	at: string;
	event: string;
	data?: unknown;
}

/** The newest entries the developer log keeps. */
export const DEV_LOG_LIMIT = 100;

/**
 * Kept only where the page comes from a development server: loopback over
 * HTTP, or the development ports. The shell's own scheme never counts, even
 * though its host may read "localhost".
 */
export function devLogActive(location: { protocol: string; hostname: string; port: string }): boolean {
	if (location.protocol !== 'http:' && location.protocol !== 'https:') return false;
	return location.hostname === 'localhost' || location.hostname === '127.0.0.1' || location.port === '1420' || location.port === '5173';
}

export class DevLog {
	readonly entries: DevLogEntry[] = [];

	constructor(readonly active: boolean) {}

	record(event: string, data: unknown, now: Date): void {
		if (!this.active) return;
		this.entries.push({ at: now.toISOString(), event, data });
		if (this.entries.length > DEV_LOG_LIMIT) this.entries.splice(0, this.entries.length - DEV_LOG_LIMIT);
	}
}

/** The plain-text report "Copy Error Details" puts on the clipboard. */
export function errorReport(details: ErrorDetails, userAgent: string, log: readonly DevLogEntry[]): string {
	return [
		'Error Report',
		'============',
		`Status: ${details.status}`,
		`Message: ${details.message}`,
		`URL: ${details.url}`,
		`Timestamp: ${details.timestamp}`,
		`User Agent: ${userAgent}`,
		'Stack Trace:',
		details.stack || 'Not available',
		'Dev Log History:',
		JSON.stringify(log, null, 2)
	].join('\n');
}
