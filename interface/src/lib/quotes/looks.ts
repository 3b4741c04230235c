// The looks a quote's PDF can take, and the states a quote goes through.

export type Tone = 'grey' | 'blue' | 'purple' | 'emerald' | 'red' | 'amber';

export const LOOKS = [
	{ id: 'clean', label: 'Clean' },
	{ id: 'proposal', label: 'Proposal' },
	{ id: 'classic', label: 'Classic' },
	{ id: 'glass', label: 'Glass' },
	{ id: 'squircle', label: 'Squircle' }
] as const;

export type Look = (typeof LOOKS)[number]['id'];
export const DEFAULT_LOOK: Look = 'clean';

export const lookLabel = (look: string) => LOOKS.find((l) => l.id === look)?.label ?? 'Clean';
export const isLook = (value: unknown): value is Look => LOOKS.some((l) => l.id === value);

const STATUSES: Record<string, { label: string; tone: Tone }> = {
	draft: { label: 'Draft', tone: 'grey' },
	sent: { label: 'Sent', tone: 'blue' },
	viewed: { label: 'Opened', tone: 'purple' },
	accepted: { label: 'Accepted', tone: 'emerald' },
	rejected: { label: 'Turned down', tone: 'red' },
	expired: { label: 'Expired', tone: 'amber' }
};

/** An unknown status shows as a draft: nothing is claimed that the website didn't say. */
export const quoteStatus = (status: string) => STATUSES[status] ?? STATUSES.draft;
