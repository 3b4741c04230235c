// The only importer of the voice SDK, loaded when the in-app phone first starts.

import { Call, Device } from '@twilio/voice-sdk';
import type { DeviceOptions, VoiceDevice } from './device';

export function makeDevice(token: string, options: DeviceOptions): VoiceDevice {
	if (typeof RTCPeerConnection === 'undefined') throw new Error('this window has no WebRTC');
	return new Device(token, {
		edge: options.edge,
		closeProtection: options.closeProtection,
		codecPreferences: options.codecPreferences as Call.Codec[]
	}) as unknown as VoiceDevice;
}
