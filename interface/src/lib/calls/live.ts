// The calling pieces of the signed-in page, wired together: the dialler
// state, the in-app phone and the call bar; started when the live
// subscriptions start and reset at sign-out. The signed-in layout loads this
// module, often after the subscriptions started, so it also calls `startCalling`.

import { get } from 'svelte/store';
import { canSee } from '$lib/access/screens';
import { setRealtimeHooks } from '$lib/realtime/hooks';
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

/** For a role that sees the leads and the dialler: follows a running session and checks what rings. */
export function startCalling(role: string | null | undefined) {
	if (!canSee(role, 'leads') || !canSee(role, 'dialler')) return;
	void dialler.resume();
	void checkPhone();
}

setRealtimeHooks({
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
});
