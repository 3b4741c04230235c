import { get } from 'svelte/store';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { addLog, clearLogs, entryOf, exportLogs, getLogs, searchLogs } from './console-capture';

afterEach(() => {
	clearLogs();
	vi.useRealTimers();
	localStorage.clear();
});

describe('console capture', () => {
	it('keeps the last 200 lines', () => {
		for (let i = 1; i <= 201; i++) addLog(entryOf('log', [`line ${i}`], new Date()));
		const logs = getLogs();
		expect([logs.length, logs[0].message, logs[199].message]).toEqual([200, 'line 2', 'line 201']);
	});

	it('puts plain values in the message and the rest in the data, and exports them', () => {
		const error = new Error('broke');
		error.stack = 'Error: broke\n  at x';
		const when = new Date(2024, 0, 2, 9, 8, 7);
		const entry = entryOf('warn', ['[Sync]', 3, true, { a: 1 }, error], when);
		expect(entry.message).toBe('[Sync] 3 true broke');
		expect(JSON.parse(entry.data!)).toEqual([{ a: 1 }, 'Error: broke\n  at x']);
		addLog(entry);
		addLog(entryOf('log', ['plain'], when));
		expect(exportLogs()).toBe(`09:08:07 [WARN] [Sync] 3 true broke\n  ${entry.data!.replace(/\n/g, '\n  ')}\n09:08:07 [LOG] plain`);
		expect(searchLogs('A": 1').map((e) => e.level)).toEqual(['warn']);
	});
});

describe('developer tools', () => {
	it('turn on after seven taps, each within two seconds', async () => {
		vi.useFakeTimers();
		vi.resetModules();
		const tools = await import('./dev-tools');
		const counts = [1, 2, 3].map(() => tools.tapVersion());
		vi.advanceTimersByTime(2001);
		expect(counts).toEqual([6, 5, 4]);
		const again = Array.from({ length: 7 }, () => tools.tapVersion());
		expect(again).toEqual([6, 5, 4, 3, 2, 1, 0]);
		expect([get(tools.devToolsEnabled), localStorage.getItem('devToolsEnabled')]).toEqual([true, '1']);
		tools.setDevTools(false);
		expect(localStorage.getItem('devToolsEnabled')).toBeNull();
	});

	it('read anything but "1" as off, leaving it in place', async () => {
		localStorage.setItem('devToolsEnabled', 'yes');
		vi.resetModules();
		const tools = await import('./dev-tools');
		expect(tools.devToolsOn()).toBe(false);
		expect(localStorage.getItem('devToolsEnabled')).toBe('yes');
	});
});
