import { get, writable } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { SnapshotItem } from '$lib/realtime/manager';
import { followingId, notificationBanner, raiseAlerts, startAlerts, stopAlerts } from './alerts';
import { startNotificationClicks } from './clicks';
import { useAlertsEnvironment, type AlertsEnvironment } from './environment';
import { ALERT_SOURCES } from './sources';
import { markLeadsSeen, seenMarkKey, startLeadsTray, stopLeadsTray } from './tray';
import type { NotificationRef } from './routing';

const START = Date.parse('2026-12-15T09:00:00.000Z');
const meta = { hasPendingWrites: false, fromCache: false };
const lead = (id: string, data: Record<string, unknown> = {}): SnapshotItem => ({
	id,
	_metadata: meta,
	data: { firstName: 'Ann', lastName: 'Lee', service: 'Solar', postcode: 'BS1 4DJ', createdAt: START + 1000, ix: { listState: 'active' }, ...data }
});

let sent: Record<string, unknown>[];
let shell: {
	granted: boolean;
	answer: 'granted' | 'denied';
	requests: number;
	autostartOn: boolean;
	enables: number;
	tray: number[];
	trayFails: boolean;
	notifyFails: boolean;
	action?: (event: unknown) => void;
	focus?: () => void;
};
let storage: Map<string, string>;

function environment(parts: Partial<AlertsEnvironment> = {}, use = useAlertsEnvironment) {
	sent = [];
	storage = new Map();
	shell = { granted: true, answer: 'granted', requests: 0, autostartOn: true, enables: 0, tray: [], trayFails: false, notifyFails: false };
	use({
		random: () => 0.5,
		platform: () => 'linux',
		notification: {
			isPermissionGranted: async () => shell.granted,
			requestPermission: async () => (shell.requests++, shell.answer),
			sendNotification: async (options) => {
				if (shell.notifyFails) throw 'no notification service';
				sent.push(options as never);
				return null;
			},
			registerActionTypes: async () => null,
			onAction: async (handler) => ((shell.action = handler as never), () => (shell.action = undefined))
		},
		autostart: {
			isEnabled: async () => shell.autostartOn,
			enable: async () => (shell.enables++, null)
		},
		showNewLeads: async (count) => {
			if (shell.trayFails) throw 'no tray';
			shell.tray.push(count);
			return null;
		},
		onFocus: async (handler) => ((shell.focus = handler), () => (shell.focus = undefined)),
		storage: () => ({ getItem: (k) => storage.get(k) ?? null, setItem: (k, v) => void storage.set(k, v) }),
		...parts
	});
}

const settle = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => {
	vi.useFakeTimers({ now: START });
	environment();
});

afterEach(() => {
	stopAlerts();
	stopLeadsTray();
	useAlertsEnvironment();
	vi.useRealTimers();
});

describe('new leads', () => {
	it('stay silent for the first snapshot, then raise one notification per new lead', async () => {
		startAlerts();
		raiseAlerts(ALERT_SOURCES.leadIndex, [lead('old-1'), lead('old-2')]);
		raiseAlerts(ALERT_SOURCES.leadIndex, [lead('old-1'), lead('old-2'), lead('L1')]);
		raiseAlerts(ALERT_SOURCES.leadIndex, [lead('old-1'), lead('old-2'), lead('L1')]);
		await settle();
		expect(sent).toEqual([
			{
				id: expect.any(Number),
				title: 'New lead',
				body: 'Ann Lee — Solar, BS1 4DJ',
				actionTypeId: 'open-notification',
				extra: { kind: 'new_lead', leadId: 'L1' }
			}
		]);
	});

	it('leave out leads that are imported, archived, off the active list, dated before the start or undated', async () => {
		startAlerts();
		raiseAlerts(ALERT_SOURCES.leadIndex, []);
		raiseAlerts(ALERT_SOURCES.leadIndex, [
			lead('a', { imported: true }),
			lead('b', { archivedAt: START }),
			lead('c', { ix: { listState: 'closed' } }),
			lead('d', { createdAt: START - 1 }),
			lead('e', { createdAt: 'not a time' }),
			lead('f', { ix: {} })
		]);
		await settle();
		expect(sent.map((n) => (n.extra as NotificationRef).leadId)).toEqual(['f']);
	});

	it.each([
		[3, ['New lead', 'New lead', 'New lead']],
		[4, ['New leads']]
	])('%i at once give %j', async (count, titles) => {
		startAlerts();
		raiseAlerts(ALERT_SOURCES.leadIndex, []);
		raiseAlerts(
			ALERT_SOURCES.leadIndex,
			Array.from({ length: count }, (_, i) => lead(`L${i}`))
		);
		await settle();
		expect(sent.map((n) => n.title)).toEqual(titles);
		if (count === 4) expect(sent[0]).toMatchObject({ body: '4 new leads have arrived.', extra: { kind: 'new_lead' } });
		expect(sent.map((n) => n.id)).toEqual(titles.map((_, i) => (sent[0].id as number) + i));
	});

	it('raise nothing before the alerts start, off the desktop, or without permission', async () => {
		raiseAlerts(ALERT_SOURCES.leadIndex, []);
		raiseAlerts(ALERT_SOURCES.leadIndex, [lead('L1')]);
		environment({ platform: () => 'android' });
		startAlerts();
		raiseAlerts(ALERT_SOURCES.leadIndex, []);
		raiseAlerts(ALERT_SOURCES.leadIndex, [lead('L2')]);
		await settle();
		expect(sent).toEqual([]);
	});
});

describe('texts', () => {
	const entry = (source: keyof typeof ALERT_SOURCES, item: unknown) => ALERT_SOURCES[source].entry(item);
	const doc = (data: Record<string, unknown>) => ({ id: 'x', _metadata: meta, data });

	it.each([
		['a lead without service or postcode', 'leadIndex', doc({ name: 'Bo Diaz' }), 'New lead', 'Bo Diaz'],
		[
			'an application',
			'applications',
			doc({ submission: { companyName: 'Acme Ltd', contactName: 'Al', trades: ['Roofing', 'Solar'], postcode: 'BS1 4DJ' }, reference: 'APP-12' }),
			'New subcontractor request',
			'Acme Ltd — Roofing, Solar — BS1 4DJ (APP-12)'
		],
		['an application with nothing', 'applications', doc({ submission: 'x', trades: 3 }), 'New subcontractor request', 'An applicant'],
		['an empty push body', 'pushFeed', { id: 'p1', title: ' — ', body: ' - ', data: { personName: 'Cy Ray' } }, '—', 'Cy Ray'],
		['a push item without a title', 'pushFeed', { id: 'p1', body: ': Call back · ', name: 'Di' }, 'Morvel Energy', 'Call back'],
		['a push body from the item itself', 'pushFeed', { id: 'p1', title: 'Missed call', body: '', data: 5, name: 'Di' }, 'Missed call', 'Di']
	] as const)('%s', (_, source, item, title, body) => {
		expect(entry(source, item)).toMatchObject({ title, body });
	});

	it('read push items as their kind and checked data', () => {
		expect(entry('pushFeed', { id: 'p', kind: 'job_assigned', data: { jobId: 'J1', leadId: '../x' } }).ref).toEqual({
			kind: 'job_assigned',
			jobId: 'J1'
		});
		expect(entry('pushFeed', { id: 'p', kind: 7 }).ref).toEqual({ kind: '' });
	});

	it('leave out push items without a text id and those the other sources raise', async () => {
		startAlerts();
		raiseAlerts(ALERT_SOURCES.pushFeed, []);
		const at = START + 5;
		raiseAlerts(ALERT_SOURCES.pushFeed, [
			{ id: 7, title: 'a', at },
			{ title: 'b', at },
			'c',
			{ id: 'p1', kind: 'new_lead', title: 'd', at },
			{ id: 'p2', kind: 'subcontractor_application', title: 'e', at },
			{ id: 'p3', kind: 'staff_message', title: 'Message', body: 'Hi', at, data: { from: 'u2' } }
		]);
		await settle();
		expect(sent).toEqual([expect.objectContaining({ title: 'Message', body: 'Hi', extra: { kind: 'staff_message', from: 'u2' } })]);
	});
});

describe('sending', () => {
	it('asks for permission once a run, and sends only on a grant', async () => {
		vi.resetModules();
		const run = await import('./alerts');
		const { leadIndex } = (await import('./sources')).ALERT_SOURCES;
		environment({}, (await import('./environment')).useAlertsEnvironment);
		shell.granted = false;
		shell.answer = 'denied';
		run.startAlerts();
		run.raiseAlerts(leadIndex, []);
		run.raiseAlerts(leadIndex, [lead('L1')]);
		await settle();
		run.raiseAlerts(leadIndex, [lead('L2')]);
		await settle();
		expect([sent, shell.requests]).toEqual([[], 1]);
		shell.granted = true;
		run.raiseAlerts(leadIndex, [lead('L3')]);
		await settle();
		expect(sent.map((n) => n.title)).toEqual(['New lead']);
		run.stopAlerts();
	});

	it('logs a failed notification and keeps going', async () => {
		const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
		shell.notifyFails = true;
		startAlerts();
		raiseAlerts(ALERT_SOURCES.leadIndex, []);
		raiseAlerts(ALERT_SOURCES.leadIndex, [lead('L1'), lead('L2')]);
		await settle();
		expect(warn.mock.calls.filter(([line]) => line === '[Alerts] notification failed (non-fatal):')).toHaveLength(2);
		shell.notifyFails = false;
		raiseAlerts(ALERT_SOURCES.leadIndex, [lead('L3')]);
		await settle();
		expect(sent).toHaveLength(1);
	});

	it('turns launch at login on when it is off, and only then', async () => {
		const log = vi.spyOn(console, 'log').mockImplementation(() => {});
		shell.autostartOn = false;
		startAlerts();
		await settle();
		shell.autostartOn = true;
		startAlerts();
		await settle();
		expect(shell.enables).toBe(1);
		expect(log).toHaveBeenCalledWith('[Alerts] Autostart enabled');
	});

	it('numbers notifications past the largest id without using 0', () => {
		expect([followingId(5), followingId(2_147_483_645), followingId(2_147_483_646)]).toEqual([6, 2_147_483_646, 1]);
	});
});

describe('clicks and focus', () => {
	async function oneLead() {
		const opened: NotificationRef[] = [];
		startAlerts();
		const stop = startNotificationClicks((ref) => opened.push(ref));
		raiseAlerts(ALERT_SOURCES.leadIndex, []);
		raiseAlerts(ALERT_SOURCES.leadIndex, [lead('L1')]);
		await settle();
		return { opened, stop };
	}

	it('open what was clicked, and the focus that follows shows no bar', async () => {
		const { opened } = await oneLead();
		shell.action!({ actionId: 'open', notification: sent[0] });
		await vi.advanceTimersByTimeAsync(200);
		shell.focus!();
		await vi.advanceTimersByTimeAsync(600);
		expect(opened).toEqual([{ kind: 'new_lead', leadId: 'L1' }]);
		expect(get(notificationBanner)).toBeNull();
	});

	it('rebuild the reference of an unknown notification from its extra data, dropping bad ids', async () => {
		const { opened } = await oneLead();
		shell.action!({ notification: { id: 'x', extra: { kind: 'new_lead', leadId: '../etc' } } });
		shell.action!({ notification: { extra: { leadId: 'L9' } } });
		expect(opened).toEqual([{ kind: 'new_lead' }]);
	});

	it('show the newest notification as a bar on a focus without a click, once, within a minute', async () => {
		await oneLead();
		shell.focus!();
		await vi.advanceTimersByTimeAsync(599);
		expect(get(notificationBanner)).toBeNull();
		await vi.advanceTimersByTimeAsync(1);
		expect(get(notificationBanner)).toEqual({ id: sent[0].id, title: 'New lead', body: 'Ann Lee — Solar, BS1 4DJ', ref: { kind: 'new_lead', leadId: 'L1' } });
		notificationBanner.set(null);
		shell.focus!();
		await vi.advanceTimersByTimeAsync(600);
		expect(get(notificationBanner)).toBeNull();
	});

	it('show nothing for a notification over a minute old, and clear the bar when its notification is clicked', async () => {
		await oneLead();
		await vi.advanceTimersByTimeAsync(60_001);
		shell.focus!();
		await vi.advanceTimersByTimeAsync(600);
		expect(get(notificationBanner)).toBeNull();
		raiseAlerts(ALERT_SOURCES.leadIndex, [lead('L1'), lead('L2', { createdAt: Date.now() })]);
		await settle();
		shell.focus!();
		await vi.advanceTimersByTimeAsync(600);
		expect(get(notificationBanner)?.ref).toEqual({ kind: 'new_lead', leadId: 'L2' });
		shell.action!({ notification: sent[1] });
		expect(get(notificationBanner)).toBeNull();
	});

	it('stop listening when stopped', async () => {
		const { stop } = await oneLead();
		stop();
		expect([shell.action, shell.focus]).toEqual([undefined, undefined]);
	});

	it('remove at once a listener that is only set up after the stop', async () => {
		let ready!: () => void;
		const setUp = new Promise<void>((resolve) => (ready = resolve));
		environment({ onFocus: async (handler) => (await setUp, (shell.focus = handler), () => (shell.focus = undefined)) });
		const stop = startNotificationClicks(() => {});
		stop();
		ready();
		await settle();
		expect(shell.focus).toBeUndefined();
	});
});

describe('the tray count', () => {
	const leads = writable<{ createdAt: string | null }[]>([]);
	const iso = (ms: number) => new Date(ms).toISOString();

	it('starts at 0 on a first start, counts later leads, resends after a failure and goes back to 0 at the stop', async () => {
		const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
		leads.set([{ createdAt: iso(START - 5000) }, { createdAt: null }]);
		startLeadsTray('u1', leads);
		expect(storage.get(seenMarkKey('u1'))).toBe(iso(START));
		leads.update((list) => [...list, { createdAt: iso(START + 1) }]);
		shell.trayFails = true;
		leads.update((list) => [...list, { createdAt: iso(START + 2) }]);
		await settle();
		expect(warn).toHaveBeenCalledWith('[LeadsTray] The tray could not show the new-lead count:', 'no tray');
		shell.trayFails = false;
		leads.update((list) => [...list]);
		await settle();
		stopLeadsTray();
		await settle();
		expect(shell.tray).toEqual([0, 1, 2, 0]);
	});

	it('keeps the seen mark per user, moving it only forward', async () => {
		storage.set(seenMarkKey('u1'), iso(START - 10_000));
		leads.set([{ createdAt: iso(START - 20_000) }, { createdAt: iso(START - 5000) }, { createdAt: '2026-12-15T09:00:00Z' }]);
		startLeadsTray('u1', leads);
		markLeadsSeen([{ createdAt: iso(START - 5000) }, { createdAt: 'never' }]);
		markLeadsSeen([{ createdAt: iso(START - 50_000) }]);
		await settle();
		expect(storage.get(seenMarkKey('u1'))).toBe(iso(START - 5000));
		expect(shell.tray).toEqual([2, 1]);
	});

	it('counts nothing against a mark that is no time', async () => {
		storage.set(seenMarkKey('u1'), 'yesterday');
		leads.set([{ createdAt: iso(START) }]);
		startLeadsTray('u1', leads);
		await settle();
		expect(shell.tray).toEqual([0]);
	});
});
