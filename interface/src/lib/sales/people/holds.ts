// Why the dialler will not ring someone now: the heading of each hold.

const HEADINGS: Record<string, string> = {
	archived: 'Archived',
	do_not_call: 'Do not call',
	number_not_allowed: 'No number the company line can call',
	too_old: 'Enquired too long ago to call from the queue',
	attempt_cap: 'Called the most times allowed since they last replied',
	retry_gap: 'Their call-back time has not come yet',
	not_in_filters: 'Not in this queue',
	locked: 'On a call with someone at Morvel now',
	sold_on: 'Sold on',
	contact_stopped: 'Asked not to be contacted',
	closed: 'Enquiry closed',
	owned_by_other: 'Owned by someone else',
	reserved: 'Reserved by another session',
	recently_contacted: 'Contacted within the wait',
	not_found: 'Not found',
	same_number: 'Same number as another lead in the list'
};

/** A code this app does not know shows the hold's own label, else the code. */
export const holdHeading = (code: string, label?: string | null): string => (Object.hasOwn(HEADINGS, code) ? HEADINGS[code] : label || code);

export interface HeldRow {
	leadId: string;
	reason: string;
	label: string;
	until: string | null;
}

/** The held rows grouped by heading, in the order the headings first appear. */
export function groupHolds<T extends HeldRow>(held: readonly T[]): { heading: string; rows: T[] }[] {
	const groups = new Map<string, T[]>();
	for (const row of held) {
		const heading = holdHeading(row.reason, row.label);
		groups.set(heading, [...(groups.get(heading) ?? []), row]);
	}
	return [...groups].map(([heading, rows]) => ({ heading, rows }));
}
