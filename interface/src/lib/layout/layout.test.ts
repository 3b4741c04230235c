import { get } from 'svelte/store';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { activeToast, clearToast, showToast } from '$lib/ui/toast';
import { documentTitle, pageTitle } from './titles';
import { guard, type GuardInput } from './guard';
import { isDockActive, sidebarSections } from './sidebar';

afterEach(() => {
	clearToast();
	vi.useRealTimers();
});

describe('toast', () => {
	it('replaces, keeps errors above milder toasts, and times out all but errors', () => {
		vi.useFakeTimers();
		showToast('one');
		showToast('two', 'success', 1000);
		expect(get(activeToast)).toEqual({ message: 'two', type: 'success' });
		vi.advanceTimersByTime(1000);
		expect(get(activeToast)).toBeNull();
		showToast('broken', 'error');
		showToast('ignored');
		expect(get(activeToast)?.message).toBe('broken');
		vi.advanceTimersByTime(60_000);
		showToast('worse', 'error');
		expect(get(activeToast)).toEqual({ message: 'worse', type: 'error' });
		clearToast();
		expect(get(activeToast)).toBeNull();
	});
});

describe('titles', () => {
	it.each([
		['/dashboard', true, 'Activity'],
		['/dashboard', false, 'Dashboard'],
		['/admin/jobs', false, 'Field jobs'],
		['/admin/jobs/', false, 'Field jobs'],
		['/admin/jobs/42', false, 'Job Details'],
		['/jobs', false, 'Jobs'],
		['/roof/estimate/x', false, 'Solar estimate'],
		['/leads/7', false, 'Lead'],
		['/team', false, 'Team'],
		['/inbox', false, 'Communications'],
		['/settings/theme', false, 'Settings'],
		['/nowhere', false, '']
	])('%s (sees People: %s) is "%s"', (path, seesPeople, title) => {
		expect(pageTitle(path, seesPeople)).toBe(title);
	});

	it('names a rep by the team list, and the window by the title', () => {
		expect([pageTitle('/team/u1', false, 'Ann'), pageTitle('/team/u1', false)]).toEqual(['Ann', 'Team']);
		expect([documentTitle('Jobs'), documentTitle('')]).toEqual(['Jobs · Solvaro', 'Solvaro']);
	});
});

describe('guard', () => {
	const at = (path: string, input: Partial<GuardInput> = {}) =>
		guard({ path, signedIn: true, role: 'sales', hasOfflineIdentity: false, approval: 'approved', known: true, ...input });

	it.each([
		['signed out', at('/jobs', { signedIn: false, role: null }), { view: 'none', redirect: '/' }],
		['offline plans', at('/surveys/s1', { signedIn: false, role: 'engineer', hasOfflineIdentity: true }), { view: 'offline', redirect: null, allowed: true }],
		['offline elsewhere', at('/jobs', { signedIn: false, role: 'engineer', hasOfflineIdentity: true }), { view: 'none', redirect: '/' }],
		['waiting subcontractor', at('/jobs', { role: 'subcontractor', approval: 'pending' }), { view: 'bare', redirect: '/awaiting-approval', allowed: false }],
		['on the waiting page', at('/awaiting-approval', { role: 'subcontractor', approval: 'rejected' }), { view: 'bare', redirect: null, allowed: true }],
		['still checking', at('/jobs', { role: 'subcontractor', approval: 'checking' }), { view: 'bare', redirect: null, allowed: false }],
		['sales on field jobs', at('/admin/jobs'), { view: 'shell', redirect: '/activity', allowed: false }],
		['sales at home', at('/activity'), { view: 'shell', redirect: null, allowed: true }]
	])('%s', (_, outcome, expected) => {
		expect(outcome).toMatchObject(expected);
	});
});

describe('navigation', () => {
	const tabs = (...paths: string[]) => paths;
	it.each([
		['/calls', tabs('/activity', '/calls'), '/activity', '?tab=calls', true],
		['/activity', tabs('/activity', '/calls'), '/activity', '?tab=calls', false],
		['/activity', tabs('/activity'), '/activity', '?tab=calls', true],
		['/activity', tabs('/activity', '/inbox'), '/activity', '', false],
		['/people', tabs('/people'), '/people/p1', '', true],
		['/people', tabs('/people'), '/peoplex', '', false]
	])('%s among %j on %s%s: %s', (button, all, path, search, active) => {
		expect(isDockActive(button, all, path, new URLSearchParams(search))).toBe(active);
	});

	it('puts the sales section first for sales, titled by the role’s powers', () => {
		expect(sidebarSections('sales', false).map((s) => s.title)).toEqual(['Sales', 'Overview', 'Team']);
		expect(sidebarSections('engineer', true).map((s) => s.title)).toEqual(['Overview', 'Work', 'Field work', 'Team']);
		const field = sidebarSections('engineer', false).find((s) => s.title === 'Field work')!;
		expect(field.entries.map((e) => e.label)).toEqual(['Documents', 'Camera', 'Photo Gallery', '2D Plan Editor', 'Test results']);
	});
});
