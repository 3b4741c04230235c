// The customer's side of a video call for the two-page browser test: the same
// engine the staff page runs, joined by the link's token, over plain fetch.

import { CallEngine, type CallServiceFn, type PeerConnection } from '../src/lib/sales/video/engine';
import { callError, CallRequestError, isJson, notUnderstood, readGrant } from '../src/lib/sales/video/grant';

declare global {
	interface Window {
		customer: { state: string; join(origin: string, token: string): Promise<void>; hangUp(): Promise<void> };
	}
}

let engine: CallEngine | null = null;

window.customer = {
	state: 'ready',
	async join(origin, token) {
		const service: CallServiceFn = async (operation, body, options = {}) => {
			let response: Response;
			try {
				response = await fetch(`${origin}/api/calls/${operation}`, {
					method: 'POST',
					headers: { 'Content-Type': 'application/json', Accept: 'application/json' },
					body: JSON.stringify(body),
					cache: 'no-store',
					referrerPolicy: 'no-referrer',
					signal: options.signal
				});
			} catch (error) {
				throw new CallRequestError('network', error instanceof Error ? error.message : 'The request did not get through', 0);
			}
			const answer = await response.json().catch(() => null);
			if (!response.ok) throw callError(response.status, answer);
			if (!isJson(answer)) throw notUnderstood(operation);
			return answer;
		};
		const stream = await navigator.mediaDevices.getUserMedia({ audio: true, video: true });
		const grant = readGrant(await service('open', { token }));
		engine = new CallEngine({
			service,
			grant,
			stream,
			peerConnection: (config) => new RTCPeerConnection(config as RTCConfiguration) as unknown as PeerConnection,
			clock: { now: Date.now, setTimeout: (fn, ms) => setTimeout(fn, ms), clearTimeout: (h) => clearTimeout(h as number) },
			onstate: (state) => (window.customer.state = state)
		});
		await engine.start();
	},
	async hangUp() {
		await engine?.hangUp();
	}
};
