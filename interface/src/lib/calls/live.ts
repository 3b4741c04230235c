// The calling pieces of the signed-in page, wired together: the dialler
// state, the in-app phone and the call bar; started with the live
// subscriptions of a role that sees the dialler, and reset at sign-out.

import { get } from 'svelte/store';
import type { RealtimeOutlets } from '$lib/realtime/hooks';
import { callBar } from './phone/call-bar';
import { fetchPhoneSettings, voiceToken } from './phone/settings';
import { dialler } from './dialler/state';
import { loadDeviceMaker } from './voice/device';
import { createVoicePhone, voiceErrorText } from './voice/phone';

export { callBar } from './phone/call-bar';
export { dialler } from './dialler/state';

export const voicePhone = createVoicePhone({
	token: () => voiceToken(),
	maker: () => loadDeviceMaker(),
	now: () => Date.now(),
	sessionRinging: () => get(dialler.state).session?.status === 'ringing'
});

let phoneChecked = false;

/** Starts the in-app phone when the ring target is the app; once until sign-out. */
async function checkPhone() {
	if (phoneChecked) return;
	phoneChecked = true;
	try {
		if ((await fetchPhoneSettings()).ringTarget === 'app') await voicePhone.start();
	} catch (error) {
		voicePhone.report(`Could not check whether calls ring in the app: ${voiceErrorText(error)}`);
	}
}

/** The calling part of what the live listeners hand on. */
export const callingOutlets = {
	followDiallerSession: () => void dialler.resume(),
	stopDiallerSession: () => {
		dialler.reset();
		callBar.reset();
	},
	startPhoneCheck: () => void checkPhone(),
	stopPhoneCheck: () => {
		phoneChecked = false;
		voicePhone.stop();
	}
} satisfies Partial<RealtimeOutlets>;
