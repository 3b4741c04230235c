// Where leads come from: source labels, campaign groups and source counts.
// The lead providers and the solar calculator are the deployment's own.

import { deployment } from '$lib/config/deployment';
import type { LeadRecord } from './record';

const { providers, solarCalculator } = deployment.leadSources;

const SOURCE_LABELS: Record<string, string> = {
	contact_form: 'Contact Form',
	quick_quote: 'Quick Quote',
	wizard_quote: 'Wizard Quote',
	[solarCalculator]: 'Solar Calculator',
	solar_report: 'Buyer’s Report',
	calculator: 'Calculator',
	eligibility: 'Eligibility',
	chat: 'Chat',
	phone: 'Phone',
	referral: 'Referral',
	sales_funnel: 'Sales Funnel',
	voice_agent: 'Support Agent',
	solvaro: 'Solvaro',
	website_homeowner: 'Website: homeowner',
	website_installer: 'Website: installer',
	vantory: 'Vantory',
	manual: 'Manual',
	...Object.fromEntries(providers.map((p) => [p.key, p.name]))
};

const SOURCE_COLOURS: Record<string, string> = {
	contact_form: 'blue',
	quick_quote: 'teal',
	wizard_quote: 'cyan',
	[solarCalculator]: 'amber',
	solar_report: 'yellow',
	calculator: 'lime',
	eligibility: 'emerald',
	chat: 'sky',
	phone: 'indigo',
	referral: 'pink',
	sales_funnel: 'fuchsia',
	voice_agent: 'violet',
	vantory: 'purple',
	...Object.fromEntries(providers.map((p) => [p.key, 'orange']))
};

export const isKnownSource = (key: string) => key in SOURCE_LABELS;
/** A source's chip colour; grey for the rest. */
export const sourceColour = (key: string) => SOURCE_COLOURS[key] ?? 'gray';
export const sourceLabel = (key: string) => SOURCE_LABELS[key] ?? key.replaceAll('_', ' ');

const PAID = new Set(providers.filter((p) => p.paid).map((p) => p.key));
export const isPaidSource = (sourceType: string) => PAID.has(sourceType);

export const CAMPAIGN_GROUPS = [
	{ key: 'all', label: 'All leads' },
	{ key: 'ours', label: 'Our campaigns' },
	{ key: 'paid', label: 'Paid' }
] as const;
export type CampaignGroup = (typeof CAMPAIGN_GROUPS)[number]['key'];

export function inCampaignGroup(lead: Pick<LeadRecord, 'sourceType'>, group: CampaignGroup): boolean {
	if (group === 'all') return true;
	return isPaidSource(lead.sourceType) === (group === 'paid');
}

/** The source a list files a lead under. */
export function listSourceType(lead: Pick<LeadRecord, 'collection' | 'sourceType'>): string {
	if (lead.collection === 'quickQuotes') return 'quick_quote';
	if (lead.collection === 'eligibility_leads') return 'eligibility';
	return isKnownSource(lead.sourceType) ? lead.sourceType : 'contact_form';
}

/** Sources by count (most first), then key. */
export function sourceCounts(leads: readonly Pick<LeadRecord, 'collection' | 'sourceType'>[]): { key: string; count: number }[] {
	const counts = new Map<string, number>();
	for (const lead of leads) {
		const key = listSourceType(lead);
		counts.set(key, (counts.get(key) ?? 0) + 1);
	}
	return [...counts].map(([key, count]) => ({ key, count })).sort((a, b) => b.count - a.count || (a.key < b.key ? -1 : a.key > b.key ? 1 : 0));
}

/** A chosen source that no longer occurs falls back to all. */
export const chosenSource = (chosen: string, counts: readonly { key: string }[]) => (chosen === 'all' || counts.some((c) => c.key === chosen) ? chosen : 'all');
