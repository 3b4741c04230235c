// Icons of the job cards, drawn by copying an SVG the icon component drew
// once. A lucide icon component builds each of its shapes through effects of
// its own: in a list that was most of the time a card took to build, paid
// again for every card a filter brings in.

import { mount, unmount, type Component } from 'svelte';
import Building from '@lucide/svelte/icons/building';
import MapPin from '@lucide/svelte/icons/map-pin';
import Sun from '@lucide/svelte/icons/sun';
import Thermometer from '@lucide/svelte/icons/thermometer';
import Zap from '@lucide/svelte/icons/zap';
import type { LucideProps } from '@lucide/svelte';
import type { TypeIcon } from './list';

type Icon = Component<LucideProps>;

export const TYPE_ICONS: Readonly<Record<TypeIcon, Icon>> = { sun: Sun, thermometer: Thermometer, bolt: Zap, building: Building };
export { MapPin };

const drawn = new Map<Icon, Map<number, Element>>();

function drawnOnce(icon: Icon, size: number): Element {
	let sizes = drawn.get(icon);
	if (!sizes) drawn.set(icon, (sizes = new Map()));
	let svg = sizes.get(size);
	if (!svg) {
		const host = document.createElement('div');
		const shown = mount(icon, { target: host, props: { size, 'aria-hidden': 'true' } });
		svg = host.firstElementChild!.cloneNode(true) as Element;
		void unmount(shown);
		sizes.set(size, svg);
	}
	return svg;
}

/** `{@attach}` on an empty element: draws `icon` in it, `size` pixels square, hidden from assistive technology. */
export const drawIcon = (icon: Icon, size: number) => (node: Element) => {
	node.replaceChildren(drawnOnce(icon, size).cloneNode(true));
};
