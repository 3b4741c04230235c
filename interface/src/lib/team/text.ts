// How the team screens word and arrange what the team service answers.

import type { CallAction, Colleague, Notify, TeamDirectory, TeamGroup, TeamMessage, Thread, WaitingItem } from './records';

export function initials(name: string): string {
	const words = name.trim().split(/\s+/).filter(Boolean);
	if (words.length === 0) return '?';
	const first = [...words[0]][0];
	const last = words.length > 1 ? [...words[words.length - 1]][0] : '';
	return (first + last).toUpperCase();
}

export interface GroupChip {
	key: string;
	label: string;
	count: number;
}

const nonEmpty = (groups: readonly TeamGroup[]) => groups.filter((group) => group.people.length > 0);

export function groupChips(groups: readonly TeamGroup[]): GroupChip[] {
	const filled = nonEmpty(groups);
	return [
		{ key: 'all', label: 'All', count: filled.reduce((sum, group) => sum + group.people.length, 0) },
		...filled.map((group) => ({ key: group.key, label: group.label, count: group.people.length }))
	];
}

export const chipKey = (chips: readonly GroupChip[], key: string) => (chips.some((chip) => chip.key === key) ? key : 'all');

export type PeopleView = { mode: 'search'; people: (Colleague & { groupLabel: string })[] } | { mode: 'groups'; groups: TeamGroup[] };

const BRITISH = new Intl.Collator('en-GB', { sensitivity: 'base' });

export function peopleView(groups: readonly TeamGroup[], chip: string, query: string): PeopleView {
	const filled = nonEmpty(groups);
	const wanted = query.trim().toLocaleLowerCase('en-GB');
	if (wanted) {
		const people = filled
			.flatMap((group) => group.people.map((person) => ({ ...person, groupLabel: group.label })))
			.filter((person) => person.name.toLocaleLowerCase('en-GB').includes(wanted))
			.sort((a, b) => BRITISH.compare(a.name, b.name));
		return { mode: 'search', people };
	}
	const chosen = filled.filter((group) => group.key === chip);
	return { mode: 'groups', groups: chip === 'all' || chosen.length === 0 ? filled : chosen };
}

export function waitingHeadline(item: WaitingItem): string {
	if (item.kind === 'message') return item.unread > 1 ? `${item.unread} messages from ${item.with.name}` : `Message from ${item.with.name}`;
	if (item.kind === 'note') return item.mention ? `You were mentioned on ${item.leadName}` : `Note on ${item.leadName}`;
	return `Your call with ${item.with.name}, summarised`;
}

export function actionLine(action: Pick<CallAction, 'who' | 'what' | 'when'>): string {
	return `${action.who ? `${action.who}: ` : ''}${action.what}${action.when ? ` (${action.when})` : ''}`;
}

export type Ability = { ok: true } | { ok: false; why: string };

export function callAbility(directory: Pick<TeamDirectory, 'me'>, person: Pick<Colleague, 'callable' | 'callWhy'>): Ability {
	if (!directory.me.canCall) return { ok: false, why: directory.me.callWhy };
	if (!person.callable) return { ok: false, why: person.callWhy };
	return { ok: true };
}

export function emailAbility(person: Pick<Colleague, 'email'>): Ability {
	return person.email ? { ok: true } : { ok: false, why: 'No email on their login' };
}

export function senderLine(sender: { name: string }, replyTo: string): string {
	return `Shows as ${sender.name}${replyTo ? ` · Replies to ${replyTo}` : ''}`;
}

const PUSH: Record<Notify['status'], string> = {
	quiet: 'Push held until quiet hours end',
	queued: 'Sending to their phone…',
	sent: 'Sent to their phone',
	no_device: 'No phone with the app to push to',
	failed: 'Push failed',
	earlier: 'Sent in the earlier Messages',
	emailed: 'Sent by email'
};

export const deliveryFailed = (notify: Notify) => notify.status === 'failed' || notify.status === 'no_device';

function emailPart(notify: Notify): string {
	const { email } = notify;
	if (!email) return notify.pending ? 'emailing instead' : '';
	if (email.status === 'sent') return 'emailed instead';
	if (email.status === 'skipped') return 'not emailed: they had already read it';
	return `email failed too${email.error ? `: ${email.error}` : ''}`;
}

export function deliveryText(notify: Notify): string {
	const push = notify.status === 'failed' && notify.error ? `${PUSH.failed}: ${notify.error}` : PUSH[notify.status];
	if (!deliveryFailed(notify)) return push;
	const email = emailPart(notify);
	return email ? `${push} · ${email}` : push;
}

export function waitingLabel(thread: Pick<Thread, 'waitingOn' | 'people'>, myUid: string): string {
	if (!thread.waitingOn) return '';
	if (thread.waitingOn === myUid) return 'Waiting on you';
	const name = thread.people
		.find((person) => person.uid === thread.waitingOn)
		?.name.trim()
		.split(/\s+/)[0];
	return name ? `Waiting on ${name}` : 'Waiting on a reply';
}

export function otherPerson(thread: Pick<Thread, 'people' | 'reader'>) {
	return thread.people.find((person) => person.uid !== thread.reader) ?? null;
}

export function mergeMessages(older: readonly TeamMessage[], newer: readonly TeamMessage[]): TeamMessage[] {
	const fresh = new Set(newer.map((message) => message.id));
	return [...older.filter((message) => !fresh.has(message.id)), ...newer];
}
