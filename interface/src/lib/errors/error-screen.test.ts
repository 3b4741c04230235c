import { flushSync, mount, unmount } from 'svelte';
import { describe, expect, it } from 'vitest';
import ErrorScreen from './ErrorScreen.svelte';

describe('error screen', () => {
	it('shows a failure message as text, never as markup', () => {
		const message = 'Failed to load: <img src=x onerror="window.ran = true"><b>bold</b>';
		const details = { status: 418, message, url: '/jobs/<i>x</i>', timestamp: '2026-12-13T08:00:00.000Z' };
		const component = mount(ErrorScreen, { target: document.body, props: { details } });
		flushSync();
		document.querySelector<HTMLButtonElement>('button[aria-expanded]')!.click();
		flushSync();

		expect(document.querySelector('.description')!.textContent).toBe(message);
		expect(document.querySelector('.path')!.textContent).toBe('/jobs/<i>x</i>');
		expect([...document.querySelectorAll('dd')].map((d) => d.textContent)).toContain(message);
		expect(document.querySelectorAll('main img, main b, main i')).toHaveLength(0);
		unmount(component);
	});
});
