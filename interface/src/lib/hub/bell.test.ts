import { describe, expect, it } from 'vitest';
import { adminRow, bellBadge, bellName, bellProblem, bellTotal, noteDestination, rowDestination, threadDestination, websitePage } from './bell';
import { readAdminRows, returnedForms, type AdminSource } from './admin-rows';
import type { BellRow, HubCounts } from './counts';
import type { Submission } from '$lib/forms/engine/records';
import type { HubCountsState } from './state';

const ORIGIN = 'https://www.example.co.uk';
const row = (kind: string, fields: Partial<BellRow> = {}): BellRow => ({ kind, label: kind, count: 1, href: '', threads: [], notes: [], ...fields });
const counts = (bell: HubCounts['bell']): HubCounts => ({ at: '', comms: null, bell });
const thread = { id: 't', withUid: 'u 7', withName: 'Ann', lastText: '', lastAt: '' };
const note = { id: 'n', leadId: 'L/1', noteId: 'x&y', leadName: 'Sam', text: '', createdAt: '' };

describe('bell destinations', () => {
	it.each<[string, string | null]>([
		['/x', `${ORIGIN}/x`],
		['/admin/people?lead=1', `${ORIGIN}/admin/people?lead=1`],
		['//evil.example/x', null],
		['/\\evil.example/x', null],
		['/\t/evil.example/x', null],
		['https://evil.example/x', null],
		['x', null],
		['', null]
	])('website path %j opens %j', (path, url) => {
		expect(websitePage(ORIGIN, path)).toBe(url);
	});

	it('opens nothing without a website', () => {
		expect(rowDestination(row('mystery', { href: '/x' }), 'sales', null)).toBeNull();
	});

	it.each<[string, BellRow, string, unknown]>([
		['team messages with a thread', row('teamMessages', { threads: [thread] }), 'sales', { page: '/colleagues?with=u%207' }],
		['team messages without', row('teamMessages'), 'sales', { page: '/colleagues' }],
		['notes for a people user', row('notes', { notes: [note] }), 'sales', { page: '/people?lead=L%2F1' }],
		['notes without one', row('notes'), 'sales', { page: '/people' }],
		['an inbox chip', row('inbox', { href: '/admin/inbox?chip=missed' }), 'sales', { page: '/activity?tab=conversations&chip=missed' }],
		['an inbox chip that is not plain letters', row('inbox', { href: '/admin/inbox?chip=a%26b' }), 'sales', { page: '/activity?tab=conversations' }],
		['callbacks', row('callbacks'), 'sales', { page: '/activity?tab=conversations&chip=missed' }],
		['to-dos', row('todos'), 'sales', { page: '/activity?tab=conversations' }],
		['the pool', row('pool'), 'sales', { page: '/people' }],
		['trade submissions', row('tradeSubmissions'), 'admin', { page: '/subcontractors?tab=pending' }],
		['stage approvals', row('stageApprovals'), 'admin', { page: '/admin/submissions' }],
		['a kind the app does not know', row('mystery', { href: '/x' }), 'admin', { website: `${ORIGIN}/x` }],
		['a page the role may not open', row('tradeSubmissions', { href: '/admin/trades' }), 'sales', { website: `${ORIGIN}/admin/trades` }],
		['an unsafe website path', row('mystery', { href: '//evil.example/x' }), 'sales', null],
		['a prototype name as kind', row('constructor', { href: '/x' }), 'sales', { website: `${ORIGIN}/x` }]
	])('%s', (_, value, role, expected) => {
		expect(rowDestination(value, role, ORIGIN)).toEqual(expected);
	});

	it('sends threads and notes to their page, else to their website fallback', () => {
		expect(threadDestination(thread, 'sales', ORIGIN)).toEqual({ page: '/colleagues?with=u%207' });
		expect(threadDestination(thread, 'customer', ORIGIN)).toEqual({ website: `${ORIGIN}/admin?thread=u%207` });
		expect(noteDestination(note, 'engineer', ORIGIN)).toEqual({ website: `${ORIGIN}/admin/people?lead=L%2F1&note=x%26y` });
	});
});

describe('bell button and card', () => {
	const state = (status: HubCountsState['status'], value: HubCounts | null): HubCountsState => ({ status, counts: value });

	it.each<[string, HubCountsState, number, string | null, string | null]>([
		['live with nothing', state('live', counts({ rows: [] })), 0, null, null],
		['live with a total', state('live', counts({ rows: [] })), 7, '7', null],
		['above 99', state('live', counts({ rows: [] })), 100, '99+', null],
		['live without a bell', state('live', counts(null)), 3, '!', 'Notifications could not be loaded.'],
		['failing with counts', state('failing', counts({ rows: [] })), 2, '2', 'Could not refresh; showing the last counts.'],
		['failing without counts', state('failing', null), 0, '!', 'Notifications could not be loaded.'],
		['waiting', state('waiting', null), 0, null, null]
	])('%s', (_, value, total, badge, problem) => {
		expect(bellBadge(value, total)).toBe(badge);
		expect(bellProblem(value)).toBe(problem);
	});

	it('adds the rows, unknown counts as 0, and the administrator rows', () => {
		const total = bellTotal([row('a', { count: 3 }), row('b', { count: null })], [adminRow('photos', 2)]);
		expect([total, bellName(total), bellName(0)]).toEqual([5, 'Notifications, 5 waiting', 'Notifications']);
	});
});

describe('administrator rows', () => {
	const source = (name: string, cloud: boolean, read: AdminSource['read']): AdminSource => ({ name, cloud, read });
	const photos = source('photo sets', true, async () => [adminRow('photos', 2)]);
	const jobs = source('field jobs', true, async () => [adminRow('sign_off', 0), adminRow('unassigned', 4)]);
	const texts = (count: number | null) =>
		source('texts from unknown numbers', false, async () => {
			if (count === null) throw new Error('no counts');
			return [adminRow('unknown_texts', count)];
		});

	it('keeps rows above 0 and names the sources that failed', async () => {
		const broken = source('field jobs', true, async () => Promise.reject(new Error('permission-denied')));
		expect(await readAdminRows([photos, broken, texts(null)], () => true)).toEqual({
			rows: [adminRow('photos', 2)],
			failed: ['field jobs', 'texts from unknown numbers']
		});
		expect((await readAdminRows([photos, jobs, texts(1)], () => true)).rows.map((r) => r.id)).toEqual(['photos', 'unassigned', 'unknown_texts']);
	});

	it('counts only the forms sent back, and names "forms" when the list fails', async () => {
		const sent = (status: string) => ({ status }) as Submission;
		const forms = returnedForms(async () => [sent('returned'), sent('accepted'), sent('submitted'), sent('returned')]);
		expect(await readAdminRows([forms], () => true)).toEqual({ rows: [adminRow('forms', 2)], failed: [] });
		const down = returnedForms(async () => Promise.reject(new Error('offline')));
		expect(await readAdminRows([photos, down], () => false)).toEqual({
			rows: [],
			failed: ['photo sets and field jobs (not connected to the database yet)', 'forms']
		});
	});

	it('names both document-store sources together without the database, and still reads the inbox', async () => {
		expect(await readAdminRows([photos, jobs, texts(3)], () => false)).toEqual({
			rows: [adminRow('unknown_texts', 3)],
			failed: ['photo sets and field jobs (not connected to the database yet)']
		});
	});
});
