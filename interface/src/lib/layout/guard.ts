// Where the signed-in group's route guard sends a path, as a pure function of
// the path, the session, the offline identity, the approval state and the
// website switch (the last reaches the decision through the screen table).

import { canOpenWithApproval, isBlockedSubcontractor, isCheckingSubcontractor, landingPath, type ApprovalStateName } from '$lib/access/approval';

export interface GuardInput {
	path: string;
	signedIn: boolean;
	/** The tenant's role, else the offline identity's. */
	role: string | null;
	hasOfflineIdentity: boolean;
	approval: ApprovalStateName;
	/** Whether the router has a route for the path. */
	known: boolean;
}

export interface GuardOutcome {
	/** What the layout draws: the shell, the page alone, the offline bar, or nothing. */
	view: 'shell' | 'bare' | 'offline' | 'none';
	/** Whether the page itself shows. */
	allowed: boolean;
	/** Where to go instead, if anywhere. */
	redirect: string | null;
}

export function guard(input: GuardInput): GuardOutcome {
	const { path, signedIn, role, known } = input;
	const state: ApprovalStateName = signedIn ? input.approval : 'checking';
	const offlinePlans = !signedIn && input.hasOfflineIdentity && path.startsWith('/surveys');
	const checking = signedIn && isCheckingSubcontractor(role, state);
	const blocked = signedIn && isBlockedSubcontractor(role, state);
	const allowed = known && !checking && canOpenWithApproval(role, state, path);
	let redirect: string | null = null;
	if ((signedIn || offlinePlans) && known && !checking && !allowed) {
		const landing = landingPath(role, state);
		if (landing !== path) redirect = landing;
	}
	if (!signedIn && !offlinePlans) redirect = '/';
	const view = signedIn ? (blocked || checking ? 'bare' : 'shell') : offlinePlans ? 'offline' : 'none';
	return { view, allowed, redirect };
}
