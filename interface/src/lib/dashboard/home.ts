// The field home's own reckoning: whom it greets, the activity feed built
// from the user's jobs, how long ago things happened, and the forms line.

import { documentIso, documentMillis } from '$lib/cloud/document-time';
import { agoText } from '$lib/time/relative';
import { dayMonth } from '$lib/time/uk-dates';
import { trimmed } from '$lib/records/read';

export type ActivityType = 'welcome' | 'job_assigned' | 'job_completed';

export interface ActivityItem {
	id: string;
	type: ActivityType;
	title: string;
	description: string;
	/** ISO time. */
	timestamp: string;
	link: string;
	linkLabel: string;
	icon: 'sparkles' | 'briefcase' | 'clock' | 'check';
	iconBg: 'accent' | 'info' | 'warning' | 'success';
	read: boolean;
}

/** The cloud user's own name when he is the signed-in user, else a first name read from the e-mail, else "there". */
export function greetingName(cloudUser: { uid: string; displayName?: string | null } | null, userId: string, email: string): string {
	const own = cloudUser && cloudUser.uid === userId ? trimmed(cloudUser.displayName) : '';
	if (own) return own;
	const first = email.split('@')[0].split(/[._-]/)[0];
	return first ? first[0].toUpperCase() + first.slice(1) : 'there';
}

const iso = (...values: unknown[]) => values.map(documentIso).find((v) => v !== '') ?? '';

/**
 * The feed of one visit: the welcome first, then one item per job that has
 * something to say, newest first.
 */
export function activityFeed(
	jobs: readonly ({ id: string } & Record<string, unknown>)[],
	{ firmName, accountCreated, now }: { firmName: string; accountCreated: unknown; now: number }
): ActivityItem[] {
	const nowIso = new Date(now).toISOString();
	const items: ActivityItem[] = [
		{
			id: 'welcome',
			type: 'welcome',
			title: `Welcome to ${firmName}`,
			description: "You're set up and ready to receive jobs.",
			timestamp: iso(accountCreated) || nowIso,
			link: '/settings',
			linkLabel: 'View Profile',
			icon: 'sparkles',
			iconBg: 'accent',
			read: true
		}
	];
	for (const job of jobs) {
		const place = trimmed(job.address) || trimmed(job.title);
		const assignedAt = iso(job.createdAt, job.updatedAt) || nowIso;
		const link = `/jobs/${encodeURIComponent(job.id)}`;
		const status = job.status;
		if (status === 'in_progress' || status === 'scheduled') {
			const kind = (trimmed(job.installationType) || trimmed(job.type) || 'Installation').replace('_', ' ');
			items.push({
				id: `assigned-${job.id}`,
				type: 'job_assigned',
				title: 'Job assigned',
				description: `${place || 'New job'} - ${kind}`,
				timestamp: assignedAt,
				link,
				linkLabel: 'View Job',
				icon: 'briefcase',
				iconBg: 'info',
				read: false
			});
		} else if (status === 'pending_review') {
			items.push({
				id: `review-${job.id}`,
				type: 'job_completed',
				title: 'Awaiting review',
				description: `${place || 'Job'} - Your submission is being reviewed`,
				timestamp: iso(job.updatedAt) || assignedAt,
				link,
				linkLabel: 'View Job',
				icon: 'clock',
				iconBg: 'warning',
				read: true
			});
		} else if (status === 'completed' || status === 'approved') {
			items.push({
				id: `done-${job.id}`,
				type: 'job_completed',
				title: status === 'approved' ? 'Job approved' : 'Job completed',
				description: `${place || 'Job'} - Well done!`,
				timestamp: iso(job.completedDate, job.updatedAt) || assignedAt,
				link,
				linkLabel: 'View Job',
				icon: 'check',
				iconBg: 'success',
				read: true
			});
		}
	}
	const at = (item: ActivityItem) => documentMillis(item.timestamp) ?? 0;
	return items.sort((a, b) => at(b) - at(a));
}

/** "Just now", "5m ago", "1h ago", "3d ago", then "5 Mar"; "Recently" when the time cannot be read. */
export function relativeTime(value: unknown, now: number): string {
	const ms = documentMillis(value);
	return ms === null ? 'Recently' : agoText(ms, now, { days: true, older: dayMonth });
}

/** The forms card's line and whether something was sent back. */
export function formsLine(drafts: readonly { queued?: boolean }[], submissions: readonly { status: string }[]): { text: string; returned: boolean } {
	const returned = submissions.filter((s) => s.status === 'returned').length;
	const queued = drafts.filter((d) => d.queued).length;
	const started = drafts.length - queued;
	const parts = [returned ? `${returned} sent back to change` : '', queued ? `${queued} waiting for signal` : '', started ? `${started} started` : ''].filter(
		Boolean
	);
	return { text: parts.length > 0 ? parts.join(' · ') : 'Test results and paperwork for the office', returned: returned > 0 };
}

export const plural = (count: number, one: string, many: string) => `${count}${count === 1 ? one : many}`;
