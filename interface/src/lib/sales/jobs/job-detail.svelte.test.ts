import { flushSync, mount, unmount } from 'svelte';
import { afterEach, describe, expect, it } from 'vitest';
import { readSalesJob } from '$lib/sales-data/records';
import JobDetail from './JobDetail.svelte';

let component: ReturnType<typeof mount> | null = null;

afterEach(() => {
	if (component) unmount(component);
	component = null;
	document.body.innerHTML = '';
});

function show(role: string) {
	const job = readSalesJob({ id: 'JOB-1', personKey: 'm:1', installStage: 'book_install', price: 100 });
	component = mount(JobDetail, { target: document.body, props: { job, name: 'Ann', role, onchange: () => {}, onclose: () => {} } });
	flushSync();
}

describe('sales job detail', () => {
	it.each([
		['sales', false],
		['engineer', false],
		['staff', true],
		['admin', true]
	])('as %s, the stage can be moved: %s', (role, moves) => {
		show(role);
		const group = document.querySelector('[role="group"][aria-label="Install stage"]');
		expect(!!group).toBe(moves);
		if (moves) expect(group?.querySelector('[aria-pressed="true"]')?.textContent?.trim()).toBe('Book install');
		else expect(document.body.textContent).toContain('Book install');
	});
});
