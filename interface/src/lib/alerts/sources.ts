// The three things that raise alerts: new leads in the lead index, new
// subcontractor requests, and the user's push feed. Each says which items it
// leaves out, when an item happened, and what its notification says.

import { deployment } from '$lib/config/deployment';
import { documentMillis } from '$lib/cloud/document-time';
import type { SnapshotItem } from '$lib/realtime/manager';
import { indexDocToLead } from '$lib/realtime/subscriptions';
import { makeRef, trimSeparators, trimTitle, type NotificationRef } from './routing';
import { isObject, trimmed, type Json } from '$lib/records/read';

export interface AlertEntry {
	title: string;
	body: string;
	ref: NotificationRef;
}

export interface AlertSource {
	key: string;
	burstTitle: string;
	burstBody(count: number): string;
	/** The item's id, or null for an item that is no item. */
	id(item: unknown): string | null;
	skips(item: unknown): boolean;
	/** Epoch milliseconds, or null when the item has no readable time. */
	time(item: unknown): number | null;
	entry(item: unknown): AlertEntry;
}

const json = (value: unknown): Json => (isObject(value) ? value : {});
const itemOf = (item: unknown) => item as SnapshotItem;
const isSet = (value: unknown) => value !== undefined && value !== null;

/** The notification's body: "who — what" with empty parts left out. */
const entry = (title: string, body: string, ref: NotificationRef): AlertEntry => ({
	title: trimTitle(title),
	body: trimSeparators(body),
	ref
});

const leadIndex: AlertSource = {
	key: 'lead:index',
	burstTitle: 'New leads',
	burstBody: (n) => `${n} new leads have arrived.`,
	id: (item) => itemOf(item).id,
	skips: (item) => {
		const data = itemOf(item).data;
		const listState = json(data.ix).listState;
		return (isSet(listState) && listState !== 'active') || data.imported === true || isSet(data.archivedAt);
	},
	time: (item) => {
		const { id, data } = itemOf(item);
		const createdAt = indexDocToLead(id, data).createdAt;
		return createdAt === null ? null : documentMillis(createdAt);
	},
	entry: (item) => {
		const { id, data } = itemOf(item);
		const lead = indexDocToLead(id, data);
		const what = [lead.service, lead.postcode].filter((part) => part && part.trim()).join(', ');
		return entry('New lead', what ? `${lead.name} — ${what}` : lead.name, makeRef('new_lead', { leadId: id }));
	}
};

const applications: AlertSource = {
	key: 'subcontractorApplications',
	burstTitle: 'New subcontractor requests',
	burstBody: (n) => `${n} new subcontractor requests.`,
	id: (item) => itemOf(item).id,
	skips: () => false,
	time: (item) => documentMillis(itemOf(item).data.createdAt),
	entry: (item) => {
		const data = itemOf(item).data;
		const submission = json(data.submission);
		const who = trimmed(submission.companyName) || trimmed(submission.contactName) || 'An applicant';
		const trades = (Array.isArray(submission.trades) ? submission.trades : []).map(trimmed).filter(Boolean).join(', ');
		const postcode = trimmed(submission.postcode) || trimmed(data.postcode);
		const reference = trimmed(data.reference);
		const text = [who, trades, postcode].filter(Boolean).join(' — ') + (reference ? ` (${reference})` : '');
		return entry('New subcontractor request', text, makeRef('subcontractor_application'));
	}
};

const PUSH_NAME_FIELDS = ['personName', 'name', 'leadName', 'customerName'] as const;

const pushFeed: AlertSource = {
	key: 'push:feed',
	get burstTitle() {
		return deployment.brandedFirm.tradingName;
	},
	burstBody: (n) => `${n} new notifications.`,
	id: (item) => (isObject(item) && typeof item.id === 'string' && item.id !== '' ? item.id : null),
	skips: (item) => {
		const kind = json(item).kind;
		return kind === 'new_lead' || kind === 'subcontractor_application';
	},
	time: (item) => documentMillis(json(item).at),
	entry: (raw) => {
		const item = json(raw);
		const data = json(item.data);
		let body = trimSeparators(typeof item.body === 'string' ? item.body : '');
		if (!body) {
			const names = [...PUSH_NAME_FIELDS.map((field) => data[field]), item.personName, item.name];
			body = names.map(trimmed).find(Boolean) ?? '';
		}
		const title = trimmed(item.title) ? (item.title as string) : deployment.brandedFirm.tradingName;
		return entry(title, body, makeRef(typeof item.kind === 'string' ? item.kind : '', data));
	}
};

export const ALERT_SOURCES = { leadIndex, applications, pushFeed } as const;
