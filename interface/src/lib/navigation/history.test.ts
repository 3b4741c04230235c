import { describe, expect, it } from 'vitest';
import { NavigationHistory, parentPath } from './history.svelte';

function historyAt(current: string) {
	const visited: string[] = [];
	const history = new NavigationHistory(
		(path) => visited.push(path),
		() => current
	);
	return { history, visited };
}

describe('navigation history', () => {
	it('walks back through the recorded paths, ignoring repeats', () => {
		const { history, visited } = historyAt('/jobs/abc');
		history.initHistory('/dashboard');
		for (const path of ['/jobs', '/jobs', '/jobs/abc']) history.recordPath(path);
		expect(history.paths).toEqual(['/dashboard', '/jobs', '/jobs/abc']);
		expect(history.direction).toBe('forward');

		history.goBack();
		history.recordPath('/jobs'); // the router reports where going back landed
		expect(history.direction).toBe('backward');
		history.goBack();
		expect(visited).toEqual(['/jobs', '/dashboard']);
		expect(history.paths).toEqual(['/dashboard']);
		expect(history.direction).toBe('backward');
		expect(history.canGoBack).toBe(false);
	});

	it('offers no way back from the landing screen "/dashboard" leads to', () => {
		const { history } = historyAt('/activity');
		history.home = '/activity';
		history.initHistory('/dashboard');
		history.recordPath('/activity');
		expect(history.canGoBack).toBe(false);
		history.recordPath('/people');
		expect(history.canGoBack).toBe(true);
	});

	it.each([
		['/jobs/abc', '/jobs'],
		['/jobs', '/dashboard'],
		['/settings/subcontractors/add', '/settings/subcontractors'],
		['/jobs/abc/', '/jobs'],
		['/', '/dashboard']
	])('goes up from %s to %s with only one path known', (current, parent) => {
		const { history, visited } = historyAt(current);
		history.initHistory(current);
		history.goBack();
		expect(visited).toEqual([parent]);
		expect(history.paths).toEqual([parent]);
	});

	it('offers back everywhere but an empty history and the dashboard', () => {
		const { history } = historyAt('/');
		expect(history.canGoBack).toBe(false);
		history.initHistory('/jobs');
		expect(history.canGoBack).toBe(true);
		history.recordPath('/dashboard');
		expect(history.canGoBack).toBe(false);
	});

	it('starts afresh on init', () => {
		const { history } = historyAt('/');
		history.initHistory('/jobs');
		history.recordPath('/jobs/1');
		history.initHistory('/people');
		expect(history.paths).toEqual(['/people']);
	});

	it('takes the parent of paths as the router reports them', () => {
		expect(parentPath('/people/p%2F1')).toBe('/people');
	});
});
