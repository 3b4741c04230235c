// The queue preview's answer: how many leads a session would call and the first of them.

import { isJson } from '../request';
import { text } from '$lib/records/read';

export interface PreviewLead {
	id: string;
	name: string;
	status: string;
	postcode: string;
	sourceType: string;
	owner: { uid: string; name: string } | null;
}

export interface QueuePreview {
	count: number;
	leads: PreviewLead[];
}

export function readLeadsPreview(answer: Record<string, unknown>): QueuePreview {
	const leads: PreviewLead[] = [];
	for (const l of Array.isArray(answer.leads) ? answer.leads : []) {
		if (!isJson(l) || typeof l.id !== 'string' || !l.id) continue;
		const owner = isJson(l.owner) ? { uid: text(l.owner.uid), name: text(l.owner.name) } : null;
		leads.push({ id: l.id, name: text(l.name), status: text(l.status), postcode: text(l.postcode), sourceType: text(l.sourceType), owner });
	}
	const count = typeof answer.count === 'number' && Number.isFinite(answer.count) ? answer.count : leads.length;
	return { count, leads };
}
