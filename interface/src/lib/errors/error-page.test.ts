import { describe, expect, it } from 'vitest';
import { DEV_LOG_LIMIT, DevLog, devLogActive, errorDetails, errorReport, statusText } from './error-page';

const url = new URL('http://127.0.0.1/jobs/abc?x=1');
const now = new Date('2026-12-13T08:00:00.000Z');

describe('error page texts', () => {
	it.each([
		[404, 'Not Found', 'Page Not Found', "The page you're looking for doesn't exist or has been moved.", 'search-x'],
		[403, 'x', 'Forbidden', "You don't have permission to access this resource.", 'shield-x'],
		[503, 'x', 'Service Unavailable', 'The service is temporarily unavailable. Please try again later.', 'wrench'],
		[418, "I'm a teapot", 'Error 418', "I'm a teapot", 'alert-triangle']
	])('status %d', (status, message, title, description, icon) => {
		expect(statusText(status, message)).toEqual({ title, description, icon });
	});

	it.each([
		['a load failure', { status: 404, error: { message: 'Not Found' }, url }, 404, 'Not Found'],
		['an error without a message', { status: 500, error: { message: '' }, url }, 500, 'Unknown error'],
		['no status', { status: 0, error: { message: 'boom' }, url }, 500, 'boom'],
		['no state yet', { status: 200, error: null, url }, 200, 'An error occurred']
	])('reads %s from the router', (_, state, status, message) => {
		expect(errorDetails(state, now)).toEqual({
			status,
			message,
			url: '/jobs/abc',
			timestamp: '2026-12-13T08:00:00.000Z',
			stack: undefined
		});
	});
});

describe('developer log', () => {
	it.each([
		['http:', '127.0.0.1', '41234', true],
		['http:', 'localhost', '', true],
		['http:', '192.168.1.4', '5173', true],
		['http:', 'example.com', '1420', true],
		['https:', 'app.example.com', '', false],
		// The desktop shell's own scheme, whatever host it names.
		['solvaro:', 'localhost', '', false]
	])('%s//%s:%s is active: %s', (protocol, hostname, port, active) => {
		expect(devLogActive({ protocol, hostname, port })).toBe(active);
	});

	it('keeps the newest entries, and none when inactive', () => {
		const log = new DevLog(true);
		for (let i = 0; i < DEV_LOG_LIMIT + 5; i++) log.record('navigate', i, now);
		expect(log.entries).toHaveLength(DEV_LOG_LIMIT);
		expect(log.entries[0].data).toBe(5);
		expect(log.entries.at(-1)!.data).toBe(DEV_LOG_LIMIT + 4);

		const quiet = new DevLog(false);
		quiet.record('error', {}, now);
		expect(quiet.entries).toEqual([]);
	});
});

describe('error report', () => {
	const details = { status: 404, message: 'Not Found', url: '/x', timestamp: '2026-12-13T08:00:00.000Z' };

	it('lays out every line, with the stack or "Not available" and the log as JSON', () => {
		const log = [{ at: details.timestamp, event: 'error', data: { status: 404 } }];
		expect(errorReport(details, 'UA/1', log)).toBe(
			[
				'Error Report',
				'============',
				'Status: 404',
				'Message: Not Found',
				'URL: /x',
				'Timestamp: 2026-12-13T08:00:00.000Z',
				'User Agent: UA/1',
				'Stack Trace:',
				'Not available',
				'Dev Log History:',
				JSON.stringify(log, null, 2)
			].join('\n')
		);
		expect(errorReport({ ...details, stack: 'Error: x\n    at f' }, 'UA/1', [])).toContain('Stack Trace:\nError: x\n    at f\nDev Log History:\n[]');
	});
});
