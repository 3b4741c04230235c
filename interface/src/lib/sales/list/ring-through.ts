// A company-line call that rings the user's own phone first: the in-app phone
// is told to answer on its own for a minute, and stops waiting if the call
// could not be placed.

import { voicePhone } from '$lib/calls/live';

export async function ringThrough(place: () => Promise<string>): Promise<string> {
	voicePhone.openAutoAnswer();
	try {
		return await place();
	} catch (error) {
		voicePhone.closeAutoAnswer();
		throw error;
	}
}
