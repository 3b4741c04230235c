import { flushSync, mount, unmount } from 'svelte';
import { describe, expect, it } from 'vitest';
import PortalFixture from './PortalFixture.test.svelte';

describe('portal', () => {
	it('moves the overlay to the end of the body and takes it away with its component', () => {
		const host = document.createElement('section');
		document.body.append(host, document.createElement('footer'));
		const props = $state({ open: true });
		const component = mount(PortalFixture, { target: host, props });
		flushSync();

		const overlay = document.querySelector('[data-overlay]')!;
		expect(overlay.parentElement).toBe(document.body);
		expect(document.body.lastElementChild).toBe(overlay);
		expect(host.querySelector('[data-overlay]')).toBeNull();

		props.open = false;
		flushSync();
		expect(document.querySelector('[data-overlay]')).toBeNull();

		props.open = true;
		flushSync();
		unmount(component);
		expect(document.querySelector('[data-overlay]')).toBeNull();
	});
});
