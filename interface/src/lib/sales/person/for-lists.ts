// What the person panel lends the list screens: the people for "Who"
// pickers, and setting a row's planned step as its next step.

import { isRole } from '$lib/access/roles';
import { stepFromPlanned } from '$lib/calls/outcomes';
import { showToast } from '$lib/ui/toast';
import { idempotencyKey } from '$lib/website/idempotency';
import { salesApi } from '$lib/sales-data/api';
import { tellPersonChanged } from '$lib/sales-data/api/state';
import type { PlannedNext } from '$lib/sales-data/records';
import { reasonText } from '$lib/native';

export interface Staff {
	uid: string;
	name: string;
	label?: string | null;
	role?: string | null;
}

/** The team's reps and the staff named by call actions, once each, without the viewer (and super admins unless the viewer is one), by label. */
export function whoChoices(reps: readonly Staff[], staff: readonly Staff[], viewer: { uid: string; role: string }): { uid: string; label: string }[] {
	const byUid = new Map<string, Staff>();
	for (const s of [...reps, ...staff]) if (s.uid && !byUid.has(s.uid)) byUid.set(s.uid, s);
	return [...byUid.values()]
		.filter((s) => s.uid !== viewer.uid && (!isRole(s.role, 'super_admin') || isRole(viewer.role, 'super_admin')))
		.map((s) => ({ uid: s.uid, label: s.label?.trim() || s.name }))
		.sort((a, b) => a.label.localeCompare(b.label, 'en-GB'));
}

/** Makes a row's planned step its next step, and tells the other screens; a failure is a toast. */
export async function setPlannedStep(personKey: string, planned: Pick<PlannedNext, 'at' | 'how' | 'label'>, now = Date.now()): Promise<boolean> {
	try {
		const change = await salesApi().setNextStep(personKey, { ...stepFromPlanned(planned, now) }, { idempotencyKey: idempotencyKey() });
		tellPersonChanged(personKey, { sales: change.sales, view: change.view, owner: change.owner ?? null });
		return true;
	} catch (error) {
		showToast(`The next step wasn't set: ${reasonText(error)}`, 'error');
		return false;
	}
}
