// The lead statuses from before the sales model, and the words of a lead's
// first contact and owner.

export const LEGACY_STATUSES = [
	{ key: 'new', label: 'New', colour: 'blue' },
	{ key: 'first_call', label: 'First Call', colour: 'sky' },
	{ key: 'second_call', label: 'Second Call', colour: 'cyan' },
	{ key: 'third_call', label: 'Third Call', colour: 'teal' },
	{ key: 'fourth_call', label: 'Fourth Call', colour: 'indigo' },
	{ key: 'no_answer', label: 'No Answer', colour: 'orange' },
	{ key: 'left_message', label: 'Left Message', colour: 'yellow' },
	{ key: 'left_email', label: 'Left Email', colour: 'lime' },
	{ key: 'contacted', label: 'Contacted', colour: 'purple' },
	{ key: 'qualified', label: 'Qualified', colour: 'violet' },
	{ key: 'virtual_appointment_booked', label: 'Virtual Appointment Booked', colour: 'fuchsia' },
	{ key: 'home_appointment_booked', label: 'Home Appointment Booked', colour: 'pink' },
	{ key: 'quote_sent', label: 'Quote Sent', colour: 'amber' },
	{ key: 'in_talks', label: 'In Talks', colour: 'emerald' },
	{ key: 'sent_to_office', label: 'Sent to Office', colour: 'green' },
	{ key: 'converted', label: 'Converted', colour: 'green' },
	{ key: 'disqualified', label: 'Disqualified', colour: 'gray' },
	{ key: 'lost', label: 'Lost', colour: 'red' },
	{ key: 'cancelled', label: 'Cancelled', colour: 'stone' }
] as const;
export type LegacyStatus = (typeof LEGACY_STATUSES)[number]['key'];

export const PIPELINE_STATUSES: readonly LegacyStatus[] = LEGACY_STATUSES.slice(0, 15).map((s) => s.key);
export const CLOSED_STATUSES: readonly LegacyStatus[] = LEGACY_STATUSES.slice(15).map((s) => s.key);
export const DEAD_STATUSES: readonly LegacyStatus[] = ['disqualified', 'lost', 'cancelled'];

const LEGACY_KEYS: ReadonlySet<unknown> = new Set(LEGACY_STATUSES.map((s) => s.key));
export const isLegacyStatus = (value: unknown): value is LegacyStatus => LEGACY_KEYS.has(value);
export const legacyStatusLabel = (status: string) => LEGACY_STATUSES.find((s) => s.key === status)?.label ?? status;

/** New and never reached. */
export const notReachedYet = (lead: { status: string; reached: boolean }) => lead.status === 'new' && !lead.reached;

const FIRST_CONTACT: Record<string, string> = {
	call_logged: 'first call',
	goto_call: 'first call',
	sms_sent: 'first text',
	email_sent: 'first email',
	meeting: 'first meeting'
};
export const firstContactWords = (via: string | null | undefined) => FIRST_CONTACT[via ?? ''] ?? null;

/** "You", "A Morvel login" for an owner with no name, else the name. */
export function leadOwnerLabel(owner: { uid: string; name: string | null }, viewerUid: string | null, brandShortName: string): string {
	if (viewerUid && owner.uid === viewerUid) return 'You';
	return owner.name || `A ${brandShortName} login`;
}
