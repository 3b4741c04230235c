// The contact form of a business that has no account yet: one POST to the
// maker's access-request service.

import { deployment } from '$lib/config/deployment';
import { http } from '$lib/native';

export interface AccessRequest {
	name: string;
	company: string;
	email: string;
	phone: string;
	message: string;
}

export function canSendAccessRequest(form: AccessRequest): boolean {
	return !!form.name.trim() && !!form.company.trim() && /^[^@\s]+@[^@\s]+\.[^@\s]+$/.test(form.email.trim());
}

/** Null when it went; else the sentence to show. */
export async function sendAccessRequest(form: AccessRequest): Promise<string | null> {
	const mailbox = deployment.brandedFirm.infoMailbox;
	let response: Response;
	try {
		response = await http.fetch(`${deployment.accessRequest.origin}/v1/access-request`, {
			method: 'POST',
			headers: { 'Content-Type': 'application/json', 'X-App-Key': deployment.accessRequest.appKey },
			body: JSON.stringify({
				name: form.name.trim(),
				company: form.company.trim(),
				email: form.email.trim().toLowerCase(),
				phone: form.phone.trim() || null,
				message: form.message.trim() || null
			})
		});
	} catch (error) {
		console.error('[SignIn] Access request failed:', error);
		return `Could not reach us just now. Check your connection, or email ${mailbox}.`;
	}
	if (response.ok) return null;
	if (response.status === 429) return 'Too many requests just now. Please try again shortly.';
	return `Could not send the request (${response.status}). Please email ${mailbox}.`;
}
