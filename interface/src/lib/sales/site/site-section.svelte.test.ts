import { flushSync, mount, unmount } from 'svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { leadFromDocument } from '$lib/sales-data/leads/record';
import type { LeadWatch } from '$lib/sales-data/leads/watch';

// The lead watcher answers whatever the case scripts; it records who was watched.
let answer: LeadWatch = { state: 'loading' };
const watched: [string, string | null][] = [];
vi.mock('$lib/sales-data/leads/watch', () => ({
	watchLead: (id: string, collection: string | null, listener: (state: LeadWatch) => void) => {
		watched.push([id, collection]);
		listener(answer);
		return () => {};
	}
}));
vi.mock('$lib/sales-data/leads/requests', () => ({ leadSiteImage: async () => null }));

const { default: SiteSection } = await import('./SiteSection.svelte');

let component: ReturnType<typeof mount> | null = null;
afterEach(() => {
	if (component) unmount(component);
	component = null;
	document.body.innerHTML = '';
	watched.length = 0;
});

const LEAD = leadFromDocument('L1', { vantoryForwardStatus: 'queued', rawData: { solarRoofAreaM2: 30, estimatePanels: 8 } }, 'leads');

function show(props: { collection?: string; role?: string; placed?: boolean; leadId?: string }, state: LeadWatch) {
	answer = state;
	component = mount(SiteSection, {
		target: document.body,
		props: {
			leadId: props.leadId ?? 'L1',
			collection: props.collection ?? 'quickQuotes',
			placed: props.placed ?? false,
			role: props.role ?? 'admin',
			now: Date.now()
		}
	});
	flushSync();
	return document.body.textContent ?? '';
}

describe('site section', () => {
	it.each([
		[{ state: 'error', message: 'permission denied' } as LeadWatch, "The site details didn't load: permission denied"],
		[{ state: 'offline' } as LeadWatch, "The site details aren't on this device yet, and there is no connection to fetch them."]
	])('says why the lead is not shown: %o', (state, text) => {
		expect(show({}, state)).toContain(text);
		expect(watched).toEqual([['L1', 'quickQuotes']]);
	});

	it.each([
		['admin', true],
		['super_admin', true],
		['sales', false]
	])('as %s, the Vantory card shows: %s', (role, vantory) => {
		const text = show({ role }, { state: 'ready', lead: LEAD });
		expect(text).toContain('Site');
		expect(text).toContain('Morvel estimate');
		expect(text.includes('Queued for Vantory')).toBe(vantory);
	});

	it('offers the roof screens when the person or the lead has a place, and nothing for a customer record', () => {
		expect(show({ placed: true }, { state: 'loading' })).toContain('Solar estimate');
		unmount(component!);
		const placedLead = leadFromDocument('L1', { postcode: 'LS1 1AA' }, 'leads');
		expect(show({}, { state: 'ready', lead: placedLead })).toContain('Design the roof');
		unmount(component!);
		expect(show({}, { state: 'ready', lead: LEAD })).not.toContain('Solar estimate');
		unmount(component!);
		component = null;
		watched.length = 0;
		expect(show({ collection: 'customers' }, { state: 'ready', lead: LEAD })).toBe('');
		expect(show({ leadId: '' }, { state: 'ready', lead: LEAD })).toBe('');
		expect(watched).toEqual([]);
	});
});
