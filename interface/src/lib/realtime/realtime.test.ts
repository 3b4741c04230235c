import type { AuthSession } from '$lib/native';
import { get, type Readable } from 'svelte/store';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installMockBridge } from '$lib/native/mock-bridge.js';
import { installMockCloud } from '$lib/cloud/mock-cloud.js';
import { authSession, cloudScript, firebaseConfig, PASSWORD } from '$lib/native/mock-replies.js';
import { until } from '$lib/testing/until';
import { customerToPerson, personInFilter, personMatches, vantoryJobLabel, vantoryJobLine } from './person';
import { documentIso, documentMillis } from '$lib/cloud/document-time';
import { freshSession } from '$lib/testing/fresh-session';

// The first import compiles the whole module graph: once, outside every case's time limit.
await import('$lib/session');

const ROLES = ['customer', 'subcontractor', 'engineer', 'sales', 'staff', 'manager', 'admin', 'super_admin'];
let cloud: ReturnType<typeof installMockCloud>;

/** A page load signed in as `role`, the cloud holding `documents`. */
async function signIn(role: AuthSession['user_role'], documents: Record<string, unknown> = {}) {
	vi.resetModules();
	installMockBridge(window, {
		commands: { login: { ok: authSession(role) }, get_firebase_config: { ok: firebaseConfig }, logout: { ok: null } }
	});
	const script = cloudScript(ROLES);
	Object.assign(script.projects['halvern-v3'].documents, documents);
	cloud = installMockCloud(window, script);
	const session = await freshSession();
	const realtime = await import('./index');
	await session.login(`${role}@morvelenergy.co.uk`, PASSWORD, 'morvel-direct');
	await until(realtime.subscriptionsReady, Boolean);
	await settle();
	return { session, realtime };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
const ids = (realtime: typeof import('./index')) => realtime.subscriptionManager.getActiveSubscriptions().sort();

afterEach(() => {
	vi.useRealTimers();
	delete window.__SOLVARO_CLOUD__;
});

describe('the listeners of each role', () => {
	it.each<[AuthSession['user_role'], string[]]>([
		['customer', ['push:feed']],
		['engineer', ['acknowledgments:mine', 'documents:mine', 'jobs:all', 'push:feed']],
		['sales', ['push:feed', 'sales:lead_index']],
		['staff', ['push:feed']],
		['manager', ['push:feed']],
		['admin', ['acknowledgments:mine', 'documents:mine', 'jobs:all', 'push:feed', 'sales:lead_index']],
		['super_admin', ['acknowledgments:mine', 'documents:mine', 'jobs:all', 'push:feed', 'sales:lead_index', 'subcontractorApplications']]
	])('%s', async (role, expected) => {
		const { realtime } = await signIn(role);
		expect(ids(realtime)).toEqual(expected);
	});

	it('gives a pending subcontractor the kept set only, and the full set once approved, without a new sign-in', async () => {
		const { realtime } = await signIn('subcontractor', { 'users/u-subcontractor': { role: 'subcontractor', approvalStatus: 'pending' } });
		expect(get(realtime.myApproval).state).toBe('pending');
		expect(ids(realtime)).toEqual(['documents:mine', 'me:application', 'me:profile']);
		const signIns = cloud.calls.filter(([name]) => name.startsWith('signIn')).length;
		cloud.updateDocument('users/u-subcontractor', { approvalStatus: 'approved' });
		await until(realtime.myApproval, (a) => a.state === 'approved');
		await settle();
		expect(ids(realtime)).toEqual([
			'acknowledgments:mine',
			'documents:mine',
			'documents:templates',
			'jobs:assigned',
			'jobs:assigned-array',
			'me:application',
			'me:profile',
			'push:feed'
		]);
		expect(cloud.calls.filter(([name]) => name.startsWith('signIn')).length).toBe(signIns);
		cloud.updateDocument('users/u-subcontractor', { approvalStatus: 'rejected' });
		await until(realtime.myApproval, (a) => a.state === 'rejected');
		expect(ids(realtime)).toEqual(['documents:mine', 'me:application', 'me:profile']);
	});

	it('lets a subcontractor in when his own profile cannot be read', async () => {
		cloud = installMockCloud(window, {});
		const script = { 'users/u-subcontractor': { approvalStatus: 'pending' } };
		vi.spyOn(console, 'error').mockImplementation(() => {});
		const { realtime } = await signInRefusing('subcontractor', script, 'users/u-subcontractor');
		expect(get(realtime.myApproval).state).toBe('unreadable');
		expect(ids(realtime)).toContain('jobs:assigned');
	});
});

async function signInRefusing(role: AuthSession['user_role'], documents: Record<string, unknown>, refused: string) {
	vi.resetModules();
	installMockBridge(window, {
		commands: { login: { ok: authSession(role) }, get_firebase_config: { ok: firebaseConfig }, logout: { ok: null } }
	});
	const script = cloudScript(ROLES, { refuse: { [refused]: ['read'] } });
	Object.assign(script.projects['halvern-v3'].documents, documents);
	cloud = installMockCloud(window, script);
	const session = await freshSession();
	const realtime = await import('./index');
	await session.login(`${role}@morvelenergy.co.uk`, PASSWORD, 'morvel-direct');
	await until(realtime.myApproval, (a) => a.state === 'unreadable');
	await settle();
	return { session, realtime };
}

describe('stores', () => {
	it('lists a job assigned both ways once, newest first, and follows changes', async () => {
		const { realtime } = await signIn('subcontractor', {
			'users/u-subcontractor': { approvalStatus: 'approved' },
			'jobs/j1': { assignedSubcontractorId: 'u-subcontractor', assignedTo: ['u-subcontractor'], createdAt: '2026-01-02T00:00:00Z' },
			'jobs/j2': { assignedTo: ['u-subcontractor', 'x'], createdAt: { seconds: 1767398400 } },
			'jobs/j3': { assignedSubcontractorId: 'someone-else', createdAt: '2026-01-05T00:00:00Z' }
		});
		await until(realtime.jobs, (list) => list.length === 2);
		expect(get(realtime.jobs).map((j) => j.id)).toEqual(['j1', 'j2']);
		cloud.setDocument('jobs/j4', { assignedSubcontractorId: 'u-subcontractor', createdAt: '2026-02-01T00:00:00Z', status: 'completed' });
		await settle();
		expect(get(realtime.jobs).map((j) => j.id)).toEqual(['j4', 'j1', 'j2']);
		expect(get(realtime.activeJobs).map((j) => j.id)).toEqual(['j1', 'j2']);
	});

	it('lists the active lead index as leads of their own collections, newest first, with edits shown', async () => {
		const { realtime } = await signIn('sales', {
			'lead_index/l1': { ix: { listState: 'active' }, collection: 'quickQuotes', status: 'quote_sent', createdAt: '2026-01-01T00:00:00Z' },
			'lead_index/l2': { ix: { listState: 'active' }, collection: 'nonsense', firstName: 'Ann', createdAt: '2026-02-01T00:00:00Z' },
			'lead_index/l3': { ix: { listState: 'closed' }, createdAt: '2026-03-01T00:00:00Z' }
		});
		await until(realtime.salesLeads, (leads) => leads.length === 2);
		expect(get(realtime.salesLeads).map((l) => [l.id, l.collection, l.status, l.name])).toEqual([
			['l2', 'leads', 'new', 'Ann'],
			['l1', 'quickQuotes', 'quote_sent', 'Unknown']
		]);
		realtime.pendingLeadEdits.set({ l1: { status: 'won', confirmAt: null, at: 0 } });
		expect(get(realtime.salesLeads)[1].status).toBe('won');
	});

	it('leaves archived jobs out of the all-jobs list', async () => {
		const { realtime } = await signIn('engineer', {
			'jobs/a': { createdAt: 5 },
			'jobs/b': { createdAt: 9, archivedAt: '2026-01-01T00:00:00Z' },
			'jobs/c': { createdAt: 'not a date' }
		});
		expect(get(realtime.jobs).map((j) => j.id)).toEqual(['a', 'c']);
	});

	it('keeps the stores when a handler throws or a listener fails, and shows the customers failure', async () => {
		const { realtime } = await signIn('admin', {
			'customers/c1': { contact: { firstName: 'Ann' }, createdAt: '2026-01-01T00:00:00Z' },
			'jobs/a': { createdAt: 1 }
		});
		const error = vi.spyOn(console, 'error').mockImplementation(() => {});
		realtime.watchCustomers();
		await until(realtime.customersLoad, (l) => l.state === 'ready');
		expect(get(realtime.salesCustomers).map((p) => p.name)).toEqual(['Ann']);
		cloud.failQueries('customers', 'failed-precondition');
		cloud.failQueries('jobs', 'unavailable');
		await until(realtime.customersLoad, (l) => l.state === 'error');
		expect(get(realtime.customersLoad).error).toMatch(/requires an index/);
		expect(get(realtime.salesCustomers).map((p) => p.name)).toEqual(['Ann']);
		expect(get(realtime.jobs).map((j) => j.id)).toEqual(['a']);
		expect(realtime.subscriptionManager.hasSubscription('sales:customers')).toBe(false);
		cloud.failQueries('customers', null);
		realtime.retryCustomers();
		await until(realtime.customersLoad, (l) => l.state === 'ready');
		expect(error.mock.calls.some(([text]) => /customers listener error/.test(String(text)))).toBe(true);
	});

	it('shows the templates a subcontractor must still sign, by his trades', async () => {
		const { realtime } = await signIn('subcontractor', {
			'users/u-subcontractor': { approvalStatus: 'approved' },
			'subcontractors/u-subcontractor': { trades: ['Heat-Pump Installer', ' ', 7] },
			'complianceDocuments/everyone': { isActive: true },
			'complianceDocuments/signed': { isActive: true },
			'complianceDocuments/for-reference': { isActive: true, requiresAcknowledgment: false },
			'complianceDocuments/heat': { isActive: true, tradeCategory: 'trade_specific', requiredTrades: ['ashp'] },
			'complianceDocuments/roofs': { isActive: true, tradeCategory: 'trade_specific', requiredCapabilities: ['working_at_height'] },
			'complianceDocuments/gas': { isActive: true, tradeCategory: 'trade_specific', requiredCapabilities: ['gas'] },
			'documentAcknowledgments/a1': { userId: 'u-subcontractor', documentId: 'signed' }
		});
		await until(realtime.pendingAcknowledgments, (list) => list.length > 0);
		expect(get(realtime.currentUserTrades)).toEqual(['Heat-Pump Installer']);
		expect(
			get(realtime.pendingAcknowledgments)
				.map((d) => d.id)
				.sort()
		).toEqual(['everyone', 'gas', 'heat']);
	});

	it('logs a handler that throws and keeps the listener; refuses to open one twice or before set-up', async () => {
		const { realtime } = await signIn('staff', { 'things/a': { n: 1 } });
		const error = vi.spyOn(console, 'error').mockImplementation(() => {});
		const log = vi.spyOn(console, 'log');
		const heard: number[] = [];
		const handler = (items: { data: Record<string, unknown> }[]) => {
			heard.push(items.length);
			if (items.length === 1) throw new Error('bad data');
		};
		realtime.subscriptionManager.subscribe('things', 'things', [], handler);
		realtime.subscriptionManager.subscribe('things', 'things', [], handler);
		await settle();
		cloud.setDocument('things/b', { n: 2 });
		await settle();
		expect(heard).toEqual([1, 2]);
		expect(error).toHaveBeenCalledWith('[Sync] things handler threw — store not updated:', expect.any(Error));
		expect(log).toHaveBeenCalledWith('[Sync] Subscription things already exists, reusing');
		const fresh = new realtime.SubscriptionManager();
		const warn = vi.spyOn(console, 'warn');
		fresh.subscribe('x', 'things', [], handler)();
		expect(warn).toHaveBeenCalledWith('[Sync] Cannot subscribe x: not initialized');
	});

	it('leaves no listener open and every store empty at sign-out', async () => {
		const { session, realtime } = await signIn('admin', { 'jobs/a': { createdAt: 1 }, 'lead_index/l1': { ix: { listState: 'active' } } });
		realtime.watchCustomers();
		await until(realtime.customersLoad, (l) => l.state === 'ready');
		expect(get(realtime.jobs)).toHaveLength(1);
		await session.logout();
		expect(cloud.openListeners).toBe(0);
		for (const store of [realtime.jobs, realtime.salesLeads, realtime.salesCustomers, realtime.userDocuments, realtime.acknowledgments] as Readable<
			unknown[]
		>[]) {
			expect(get(store)).toEqual([]);
		}
		expect([get(realtime.customersLoad).state, get(realtime.myApproval).state, get(realtime.subscriptionsReady)]).toEqual(['idle', 'checking', false]);
	});
});

describe('lead edits', () => {
	it('shows an edit until the index catches up, drops a failed one at once, and any after 60 s', async () => {
		vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
		const { editLeadWith, applyLeadEdit, pendingLeadEdits, reconcileLeadEdits } = await import('./lead-edits');
		const lead = { id: 'l1', status: 'new', notes: '', updatedAt: '2026-01-01T10:00:00Z' };
		const shown = () => applyLeadEdit(lead, get(pendingLeadEdits)).status;

		await editLeadWith('l1', { status: 'won' }, async () => ({ updatedAt: '2026-01-01T10:05:00Z' }));
		reconcileLeadEdits([lead]);
		expect(shown()).toBe('won');
		lead.updatedAt = '2026-01-01T10:05:00Z';
		lead.status = 'won';
		reconcileLeadEdits([lead]);
		expect(get(pendingLeadEdits)).toEqual({});

		await expect(editLeadWith('l1', { status: 'lost' }, async () => Promise.reject(new Error('refused')))).rejects.toThrow('refused');
		expect(shown()).toBe('won');

		let answerFirst!: (v: { updatedAt: string }) => void;
		const first = editLeadWith('l1', { notes: 'a' }, () => new Promise((resolve) => (answerFirst = resolve)));
		const second = editLeadWith('l1', { status: 'quoted' }, () => Promise.reject(new Error('x')));
		await expect(second).rejects.toThrow('x');
		answerFirst({ updatedAt: '2026-01-01T11:00:00Z' });
		await first;
		// The older edit's answer does not confirm the newer edit, and the newer one's failure removed it.
		expect(get(pendingLeadEdits)).toEqual({});

		void editLeadWith('l1', { status: 'qualified' }, () => new Promise(() => {}));
		expect(shown()).toBe('qualified');
		vi.advanceTimersByTime(60_000);
		expect(shown()).toBe('won');
	});
});

describe('people', () => {
	const person = (data: Record<string, unknown>) => customerToPerson('c1', data);

	it.each([
		['a full name split', { contact: { fullName: 'Mary Ann Smith' } }, ['Mary', 'Ann Smith', 'Mary Ann Smith']],
		['a full name with runs of blanks', { contact: { fullName: ' Mary \t Ann   Smith ' } }, ['Mary', 'Ann Smith', 'Mary Ann Smith']],
		['a one-word full name', { contact: { fullName: 'Cher' } }, ['Cher', '', 'Cher']],
		['first and last trimmed', { contact: { firstName: ' Jo ', lastName: 7 } }, ['Jo', '7', 'Jo 7']],
		['a number as a name', { contact: { firstName: 42, fullName: 'Not Used' } }, ['42', '', '42']],
		['nothing', { contact: 'x' }, ['', '', '']]
	])('names from %s', (_, data, [first, last, name]) => {
		const p = person(data);
		expect([p.firstName, p.lastName, p.name]).toEqual([first, last, name]);
	});

	it('takes a job sale over a later lead, and the later of two jobs', () => {
		const p = person({
			vantory: {
				sales: [
					{ kind: 'lead', stage: 'New', since: '2026-03-01T00:00:00Z' },
					{ kind: 'job', stage: 'Survey', jobNumber: 'J-1', jobType: 'Heat pump', since: '2026-01-01T00:00:00Z' },
					{ kind: 'job', stage: 'Fitted', jobNumber: 'J-2', since: { seconds: 1767830400 } },
					{ kind: 'job', stage: '', jobNumber: 'J-3', since: '2026-06-01T00:00:00Z' }
				]
			}
		});
		expect(p.vantorySales.map((s) => s.jobNumber)).toEqual(['', 'J-2', 'J-1']);
		expect(p.vantory?.jobNumber).toBe('J-2');
		expect([vantoryJobLabel(p), vantoryJobLine(p)]).toEqual(['J-2', 'Fitted']);
		expect(vantoryJobLabel(person({ vantory: { sales: [{ kind: 'job', stage: 'x' }] } }))).toBe('Vantory');
		expect([vantoryJobLabel(person({})), vantoryJobLine(person({}))]).toEqual(['No job yet', '']);
	});

	it.each([
		['', true],
		['mary', true],
		['MARY@x', true],
		['bs14', true],
		['bs1 4dj', true],
		['+44 7700 900123', true],
		['900', true],
		['90', false],
		['cardiff', false]
	])('matches "%s": %s', (query, expected) => {
		const p = person({
			contact: { fullName: 'Mary Smith', email: 'mary@x.com', phone: '07700 900123' },
			property: { postcode: 'BS1 4DJ' }
		});
		expect(personMatches(p, query)).toBe(expected);
	});

	it.each([
		['all', [true, true, false]],
		['active', [true, false, false]],
		['completed', [false, true, false]],
		['archived', [false, false, true]]
	] as const)('filter %s', (filter, expected) => {
		const people = [person({ pipelineStage: 'won' }), person({ pipelineStage: 'completed' }), person({ archivedAt: '2026-01-01' })];
		expect(people.map((p) => personInFilter(p, filter))).toEqual(expected);
	});

	it.each([
		[{ seconds: 1767225600, nanoseconds: 5e8 }, '2026-01-01T00:00:00.500Z'],
		[1767225600000, '2026-01-01T00:00:00.000Z'],
		['2026-01-01T00:00:00Z', '2026-01-01T00:00:00.000Z'],
		[{ toMillis: () => 0 }, '1970-01-01T00:00:00.000Z'],
		['soon', ''],
		[{ seconds: 'x' }, ''],
		[1e20, '']
	])('reads the document time %j', (value, iso) => {
		expect(documentIso(value)).toBe(iso);
		expect(documentMillis(value) === null).toBe(iso === '');
	});
});

describe('times as text', () => {
	it('writes every instant as the date object does', async () => {
		const { isoOfMillis } = await import('$lib/cloud/document-time');
		const samples = [0, 951_782_400_000, 951_868_799_999, 4_107_542_400_000, 253_402_300_799_999, -1, 253_402_300_800_000, 1.9];
		for (let i = 0; i < 2000; i++) samples.push((i * 126_700_037_911) % 253_402_300_800_000);
		for (const ms of samples) expect(isoOfMillis(ms)).toBe(new Date(ms).toISOString());
	});
});
