// A subcontractor's application: until it is approved he may open only the
// awaiting-approval screen, and while it is still being read, nothing.

import { writable } from 'svelte/store';
import { canOpen, homePath, screenForPath } from './screens';
import { normaliseRole } from './roles';
import { documentIso } from '$lib/cloud/document-time';

export type ApprovalStateName = 'checking' | 'pending' | 'approved' | 'rejected' | 'unreadable';

export interface ApprovalState {
	state: ApprovalStateName;
	rejectionReason: string;
	submittedAt: string;
	decidedAt: string;
}

export const AWAITING_APPROVAL_PATH = '/awaiting-approval';

export const CHECKING_APPROVAL: ApprovalState = { state: 'checking', rejectionReason: '', submittedAt: '', decidedAt: '' };

/** Fed by the real-time listeners of the signed-in user's profile. */
export const myApproval = writable<ApprovalState>(CHECKING_APPROVAL);

export function approvalFromProfile(profile: Record<string, unknown> | null | undefined): ApprovalState {
	const status = profile?.approvalStatus;
	const state: ApprovalStateName = status === 'approved' ? 'approved' : status === 'rejected' ? 'rejected' : 'pending';
	const reason = profile?.rejectionReason;
	return {
		state,
		rejectionReason: state === 'rejected' && typeof reason === 'string' ? reason.trim() : '',
		submittedAt: documentIso(profile?.createdAt),
		decidedAt: state === 'rejected' ? documentIso(profile?.rejectedAt) : state === 'approved' ? documentIso(profile?.approvedAt) : ''
	};
}

const isSubcontractor = (role: string | null | undefined) => !!role && normaliseRole(role) === 'subcontractor';

export function isBlockedSubcontractor(role: string | null | undefined, state: ApprovalStateName): boolean {
	return isSubcontractor(role) && (state === 'pending' || state === 'rejected');
}

export function isCheckingSubcontractor(role: string | null | undefined, state: ApprovalStateName): boolean {
	return isSubcontractor(role) && state === 'checking';
}

export function canOpenWithApproval(role: string | null | undefined, state: ApprovalStateName, path: string): boolean {
	const awaiting = screenForPath(path) === 'awaiting_approval';
	if (isBlockedSubcontractor(role, state)) return awaiting;
	return !awaiting && canOpen(role, path);
}

export function landingPath(role: string | null | undefined, state: ApprovalStateName): string {
	return isBlockedSubcontractor(role, state) ? AWAITING_APPROVAL_PATH : homePath(role);
}
