// What the in-app phone needs of a voice device and its calls. The voice
// SDK's Device and Call fit this shape; tests hand in their own through the
// cloud fake's `voice` seam.

export type Listener = (...args: never[]) => void;

export interface VoiceCall {
	readonly parameters?: { From?: string };
	accept(): void;
	reject(): void;
	disconnect(): void;
	mute(on: boolean): void;
	sendDigits(digits: string): void;
	on(event: 'accept' | 'disconnect' | 'cancel' | 'reject' | 'error', listener: Listener): void;
}

export interface VoiceDevice {
	register(): Promise<void>;
	unregister(): Promise<void>;
	destroy(): void;
	updateToken(token: string): void;
	on(event: 'registered' | 'unregistered' | 'error' | 'incoming' | 'tokenWillExpire', listener: Listener): void;
}

export interface DeviceOptions {
	edge: string[];
	closeProtection: boolean;
	codecPreferences: string[];
}

export type MakeDevice = (token: string, options: DeviceOptions) => VoiceDevice;

/** The device maker: the test seam when one is installed, else the voice SDK, loaded now. */
export async function loadDeviceMaker(): Promise<MakeDevice> {
	const seam = (globalThis as { __SOLVARO_CLOUD__?: { voice?: { createDevice?: MakeDevice } } }).__SOLVARO_CLOUD__?.voice;
	if (seam?.createDevice) return seam.createDevice;
	return (await import('./voice-sdk')).makeDevice;
}
