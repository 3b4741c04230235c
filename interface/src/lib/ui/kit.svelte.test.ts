import { flushSync, mount, unmount } from 'svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import KitFixture from './KitFixture.test.svelte';
import type { BackTo } from './BackLink.svelte';

let component: ReturnType<typeof mount> | null = null;

function show(props: { rows: string[]; loading?: boolean; error?: string | null; back?: BackTo }) {
	const host = document.createElement('main');
	document.body.append(host);
	const state = $state(props);
	component = mount(KitFixture, { target: host, props: state });
	flushSync();
	return state;
}

function key(target: Element, key: string, shiftKey = false) {
	target.dispatchEvent(new KeyboardEvent('keydown', { key, shiftKey, bubbles: true }));
	flushSync();
}

afterEach(() => {
	if (component) unmount(component);
	component = null;
	document.body.innerHTML = '';
});

describe('dialog', () => {
	it('takes focus, keeps Tab inside, closes on Escape (which goes no further) and gives focus back', () => {
		show({ rows: [] });
		const opener = document.querySelector<HTMLButtonElement>('#opener')!;
		opener.focus();
		opener.click();
		flushSync();

		const dialog = document.querySelector('[role="dialog"]')!;
		expect(dialog.parentElement).toBe(document.body);
		expect(document.getElementById(dialog.getAttribute('aria-labelledby')!)?.textContent).toBe('Rename');
		const input = dialog.querySelector('input')!;
		expect(document.activeElement).toBe(input);

		const save = [...dialog.querySelectorAll('button')].at(-1)!;
		save.focus();
		key(save, 'Tab');
		expect(document.activeElement).toBe(input);
		key(input, 'Tab', true);
		expect(document.activeElement).toBe(save);

		key(input, 'Escape');
		expect(document.querySelector('[role="dialog"]')).toBeNull();
		expect(document.activeElement).toBe(opener);
		const windowEscapes = () => document.querySelector('#window-escapes')?.textContent;
		expect(windowEscapes()).toBe('0');
		key(opener, 'Escape');
		expect(windowEscapes()).toBe('1');
	});

	it("ties the field's label, hint and error to its control", () => {
		show({ rows: [] });
		document.querySelector<HTMLButtonElement>('#opener')!.click();
		flushSync();
		const input = document.querySelector('input')!;
		const label = document.querySelector(`label[for="${input.id}"]`)!;
		expect(label.textContent).toBe('Name *');
		expect(input.required).toBe(true);
		expect(input.getAttribute('aria-invalid')).toBe('true');
		const described = input
			.getAttribute('aria-describedby')!
			.split(' ')
			.map((id) => document.getElementById(id)?.textContent);
		expect(described).toEqual(['Shown on the list', 'A name is needed']);
	});
});

describe('list', () => {
	it.each([
		[{ rows: [], loading: true }, 'Loading surveys', null],
		[{ rows: ['a'], error: 'Database not available' }, null, 'Database not available'],
		[{ rows: [] }, null, null]
	])('shows one state at a time: %o', (props, spinner, error) => {
		show(props);
		expect(document.querySelector('.spinner[role="status"]')?.getAttribute('aria-label') ?? null).toBe(spinner);
		expect(document.querySelector('[role="alert"]')?.textContent?.trim() ?? null).toBe(error);
		expect(document.querySelector('ul[aria-label="Surveys"]')).toBeNull();
	});

	it('shows the empty text, then the rows when they come', () => {
		const state = show({ rows: [] });
		expect(document.querySelector('.ui-empty')?.textContent).toContain('No surveys yet');
		state.rows = ['Flat 2', 'Mill House'];
		flushSync();
		const items = [...document.querySelectorAll('ul[aria-label="Surveys"] li')].map((li) => li.textContent);
		expect(items).toEqual(['Flat 2', 'Mill House']);
	});
});

describe('tabs and buttons', () => {
	it('moves between tabs with the arrow keys, wrapping, and keeps one in the Tab order', () => {
		show({ rows: [] });
		const tabs = [...document.querySelectorAll<HTMLButtonElement>('[role="tab"]')];
		key(tabs[0], 'ArrowLeft');
		expect(document.querySelector('#tab')?.textContent).toBe('two');
		expect(document.activeElement).toBe(tabs[1]);
		expect(tabs.map((tab) => tab.tabIndex)).toEqual([-1, 0]);
		expect(tabs[1].getAttribute('aria-selected')).toBe('true');
	});

	it('a clearable chip choice presses one chip at a time, and pressing the chosen one chooses none', () => {
		show({ rows: [] });
		const group = document.querySelector('[role="group"][aria-label="Direction"]')!;
		const [chipIn, chipOut] = group.querySelectorAll('button');
		const seen = () => [document.getElementById('direction')!.textContent, chipIn.getAttribute('aria-pressed'), chipOut.getAttribute('aria-pressed')];
		for (const [chip, expected] of [
			[chipIn, ['in', 'true', 'false']],
			[chipOut, ['out', 'false', 'true']],
			[chipOut, ['none', 'false', 'false']]
		] as const) {
			chip.click();
			flushSync();
			expect(seen()).toEqual(expected);
		}
	});

	it('an icon button carries its label and a busy one cannot be pressed', () => {
		show({ rows: [] });
		const button = document.querySelector<HTMLButtonElement>('button[aria-label="Delete survey"]')!;
		expect(button.disabled).toBe(true);
		expect(button.getAttribute('aria-busy')).toBe('true');
		expect(button.querySelector('.spinner[aria-hidden="true"]')).not.toBeNull();
	});
});

describe('page', () => {
	const onclick = vi.fn();
	afterEach(() => vi.restoreAllMocks());
	it.each<[string, BackTo | undefined, { tag: string; label: string; href: string | null } | null]>([
		['no way back', undefined, null],
		['a known place', { label: 'Back to jobs', href: '/jobs' }, { tag: 'A', label: 'Back to jobs', href: '/jobs' }],
		["the caller's own way", { label: 'Back to the lead', onclick }, { tag: 'BUTTON', label: 'Back to the lead', href: null }],
		["the browser's history", {}, { tag: 'BUTTON', label: 'Back', href: null }]
	])('shows the arrow back before the title and the badge beside it: %s', (_, back, expected) => {
		const historyBack = vi.spyOn(history, 'back').mockImplementation(() => {});
		onclick.mockClear();
		show({ rows: [], back });
		const header = document.querySelector('.ui-page > header')!;
		expect(header.querySelector('h1')?.textContent).toBe('Survey');
		expect(header.querySelector('#badge')?.textContent).toBe('3 rooms');
		const arrow = header.querySelector<HTMLElement>('.ui-back');
		if (!expected) return expect(arrow).toBeNull();
		expect(arrow).toBe(header.firstElementChild);
		expect({ tag: arrow!.tagName, label: arrow!.getAttribute('aria-label'), href: arrow!.getAttribute('href') }).toEqual(expected);
		if (expected.tag !== 'BUTTON') return;
		arrow!.click();
		expect([onclick.mock.calls.length, historyBack.mock.calls.length]).toEqual(back?.onclick ? [1, 0] : [0, 1]);
	});
});

describe('split pane', () => {
	it('shows the pane, a landmark with its bar, only while an item is open, and the close button shuts it', () => {
		show({ rows: [] });
		const pane = () => document.querySelector('aside[aria-label="Survey"]');
		expect(pane()).toBeNull();
		expect(document.querySelector('#picked')).toBeNull();
		expect(document.querySelector('section[aria-label="Found"] #pick')).not.toBeNull();

		document.querySelector<HTMLButtonElement>('#pick')!.click();
		flushSync();
		expect(pane()?.querySelector('#picked')?.textContent).toBe('flat-2');
		expect(pane()?.querySelector('a[aria-label="Open full page"]')?.getAttribute('href')).toBe('/surveys/flat-2');

		pane()!.querySelector<HTMLButtonElement>('button[aria-label="Close"]')!.click();
		flushSync();
		expect(pane()).toBeNull();
		expect(document.querySelector('#pick')).not.toBeNull();
	});
});
