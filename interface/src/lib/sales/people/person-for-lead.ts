// Finding the person of a lead: the website's own lookup, else a search by
// the lead id, else a search by the lead's phone and then its e-mail.

import { isSalesFailure } from '$lib/sales-data/api/failure';

interface Found {
	personKey: string;
	leadId: string;
}

export interface LookupDeps {
	personForLead: (leadId: string) => Promise<{ personKey: string }>;
	search: (q: string) => Promise<Record<string, unknown>>;
	/** The lead record's phone and e-mail, when the app holds it. */
	leadContact: (leadId: string) => Promise<{ phone: string; email: string } | null>;
}

function peopleIn(answer: Record<string, unknown>): Found[] {
	const rows = Array.isArray(answer.people) ? answer.people : [];
	return rows.flatMap((r) => {
		const v = r && typeof r === 'object' ? (r as Record<string, unknown>) : {};
		return typeof v.personKey === 'string' && v.personKey ? [{ personKey: v.personKey, leadId: typeof v.leadId === 'string' ? v.leadId : '' }] : [];
	});
}

/** The lead's own row, or the only person among the results. */
function pick(found: Found[], leadId: string, onlyOne: boolean): string | null {
	const own = found.find((f) => f.leadId === leadId);
	if (own) return own.personKey;
	const keys = [...new Set(found.map((f) => f.personKey))];
	return onlyOne && keys.length === 1 ? keys[0] : null;
}

/** The person key of the lead, or null when none is found. */
export async function personOfLead(leadId: string, deps: LookupDeps): Promise<string | null> {
	try {
		const { personKey } = await deps.personForLead(leadId);
		if (personKey) return personKey;
	} catch (error) {
		if (isSalesFailure(error) && error.code === 'not_found') return null;
	}
	const found = await searchFor(leadId, leadId, false, deps);
	if (found) return found;
	const lead = await deps.leadContact(leadId).catch(() => null);
	if (!lead) return null;
	return (await searchFor(lead.phone.trim(), leadId, true, deps)) ?? (await searchFor(lead.email.trim(), leadId, true, deps));
}

async function searchFor(q: string, leadId: string, onlyOne: boolean, deps: LookupDeps): Promise<string | null> {
	if (q.length < 2) return null;
	try {
		return pick(peopleIn(await deps.search(q)), leadId, onlyOne);
	} catch {
		// Each way of looking is tried in turn; a failed one only moves to the next.
		return null;
	}
}
