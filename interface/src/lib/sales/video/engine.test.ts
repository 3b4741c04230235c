import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CallRequestError, type Grant } from './client';
import { CallEngine, readIceServers, readSignal, summarise, type EngineState, type PeerConnection } from './engine';

/** A peer connection that does what the engine asks and nothing on its own; tests fire its events. */
class ScriptedPeer implements PeerConnection {
	signalingState = 'stable';
	connectionState = 'new';
	localDescription: { type: string; sdp: string } | null = null;
	remoteDescription: { type: string; sdp: string } | null = null;
	onicecandidate: PeerConnection['onicecandidate'] = null;
	ontrack: PeerConnection['ontrack'] = null;
	onnegotiationneeded: (() => void) | null = null;
	onconnectionstatechange: (() => void) | null = null;
	tracks: unknown[] = [];
	remoteApplied: { type: string; sdp: string }[] = [];
	candidates: unknown[] = [];
	restarts = 0;
	closed = false;
	stats: Record<string, unknown>[] = [];
	constructor(readonly name: string) {}
	addTrack(track: unknown) {
		this.tracks.push(track);
	}
	async setLocalDescription() {
		const answering = this.signalingState === 'have-remote-offer';
		this.localDescription = { type: answering ? 'answer' : 'offer', sdp: `${this.name}-${answering ? 'answer' : 'offer'}` };
		this.signalingState = answering ? 'stable' : 'have-local-offer';
	}
	async setRemoteDescription(d: { type: string; sdp: string }) {
		if (d.sdp === 'unreadable' && !this.remoteApplied.length && this.name.endsWith('#1')) throw new Error('bad');
		this.remoteApplied.push(d);
		this.remoteDescription = d;
		this.signalingState = d.type === 'offer' ? 'have-remote-offer' : 'stable';
	}
	async addIceCandidate(c: unknown) {
		this.candidates.push(c);
	}
	restartIce() {
		this.restarts++;
	}
	async getStats() {
		return this.stats;
	}
	close() {
		this.closed = true;
	}
	fire(state: string) {
		this.connectionState = state;
		this.onconnectionstatechange?.();
	}
}

type Poll = { messages?: unknown[]; cursor?: number; ended?: unknown } | CallRequestError;

function world(role: Grant['role'], { otherPresent = false } = {}) {
	const peers: ScriptedPeer[] = [];
	const sent: Record<string, unknown>[] = [];
	const polls: { after: unknown }[] = [];
	const ops: string[] = [];
	const pollAnswers: Poll[] = [];
	const signalFailures: CallRequestError[] = [];
	let wake: (() => void) | null = null;
	const service = vi.fn(async (op: string, body: Record<string, unknown>, options: { signal?: AbortSignal } = {}) => {
		ops.push(op);
		if (op === 'ice') return { iceServers: [{ urls: 'turn:127.0.0.1' }], relay: true };
		if (op === 'signal') {
			const failure = signalFailures.shift();
			if (failure) throw failure;
			sent.push(body.message as Record<string, unknown>);
			return {};
		}
		if (op === 'poll') {
			polls.push({ after: body.after });
			while (!pollAnswers.length) {
				await new Promise<void>((resolve, reject) => {
					wake = resolve;
					options.signal?.addEventListener('abort', () => reject(new CallRequestError('network', 'aborted', 0)));
				});
			}
			const next = pollAnswers.shift()!;
			if (next instanceof CallRequestError) throw next;
			return next as Record<string, unknown>;
		}
		if (op === 'resume') return { ...grant, otherPresent: true };
		return { ended: { by: role, outcome: 'completed' } };
	});
	const grant: Grant = { callId: 'c1', role, peerToken: 'tok', otherPresent, cursor: 7, expiresAtMs: 0, otherName: '' };
	const states: [EngineState, string | null][] = [];
	const problems: string[] = [];
	const engine = new CallEngine({
		service,
		grant,
		stream: { getTracks: () => ['audio', 'video'] },
		peerConnection: () => {
			const pc = new ScriptedPeer(`${role}#${peers.length + 1}`);
			peers.push(pc);
			return pc;
		},
		clock: { now: () => Date.now(), setTimeout: (fn, ms) => setTimeout(fn, ms), clearTimeout: (h) => clearTimeout(h as number) },
		problem: (t) => problems.push(t),
		onstate: (s, r) => states.push([s, r])
	});
	/** Hands the engine the next poll answer and lets it act on it. */
	const deliver = async (answer: Poll) => {
		pollAnswers.push(answer);
		wake?.();
		await vi.advanceTimersByTimeAsync(0);
	};
	const messages = (...list: unknown[]) => ({ messages: list.map((message, i) => ({ seq: i + 1, message })) });
	const pc = () => peers.at(-1)!;
	return { engine, service, peers, pc, sent, polls, ops, states, problems, deliver, messages, signalFailures };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const offer = (sdp: string) => ({ type: 'description', description: { type: 'offer', sdp } });
const descriptions = (sent: Record<string, unknown>[]) => sent.filter((m) => m.type === 'description').map((m) => (m.description as { type: string }).type);

describe('connecting', () => {
	it('waits for the other side, then offers on its own only when the fallback fires (staff 4 s, customer 7 s)', async () => {
		for (const [role, fallback] of [
			['staff', 4_000],
			['customer', 7_000]
		] as const) {
			const w = world(role);
			await w.engine.start();
			expect(w.states.at(-1)?.[0]).toBe('waiting');
			await w.deliver(w.messages({ type: 'peer', event: 'joined' }));
			expect(w.engine.state).toBe('connecting');
			expect(w.pc().tracks).toEqual(['audio', 'video']);
			await vi.advanceTimersByTimeAsync(fallback - 1);
			expect(descriptions(w.sent)).toEqual([]);
			await vi.advanceTimersByTimeAsync(1);
			expect(descriptions(w.sent)).toEqual(['offer']);
			w.engine.close();
		}
	});

	it('makes no fallback offer once a remote description arrived, and answers it', async () => {
		const w = world('staff', { otherPresent: true });
		await w.engine.start();
		expect(w.engine.state).toBe('waiting');
		await w.deliver(w.messages({ type: 'candidate', candidate: { candidate: 'early', sdpMid: '0', sdpMLineIndex: 0 } }, offer('customer-offer')));
		expect(w.pc().candidates).toEqual([{ candidate: 'early', sdpMid: '0', sdpMLineIndex: 0, usernameFragment: null }]);
		expect(w.engine.state).toBe('connecting');
		await vi.advanceTimersByTimeAsync(10_000);
		expect(descriptions(w.sent)).toEqual(['answer']);
		w.engine.close();
	});

	it("when offers cross, staff ignores the customer's and the customer answers staff's", async () => {
		for (const role of ['staff', 'customer'] as const) {
			const w = world(role);
			await w.engine.start();
			await w.deliver(w.messages({ type: 'peer', event: 'joined' }));
			w.pc().onnegotiationneeded?.();
			await vi.advanceTimersByTimeAsync(0);
			expect(descriptions(w.sent)).toEqual(['offer']);
			await w.deliver(w.messages(offer('theirs')));
			if (role === 'staff') {
				expect(w.pc().remoteApplied).toEqual([]);
				expect(descriptions(w.sent)).toEqual(['offer']);
			} else {
				expect(w.pc().remoteApplied).toEqual([{ type: 'offer', sdp: 'theirs' }]);
				expect(descriptions(w.sent)).toEqual(['offer', 'answer']);
			}
			w.engine.close();
		}
	});

	it('applies an offer its connection refuses to a fresh connection once more', async () => {
		const w = world('customer', { otherPresent: true });
		await w.engine.start();
		await w.deliver(w.messages(offer('unreadable')));
		expect(w.peers).toHaveLength(2);
		expect(w.peers[0].closed).toBe(true);
		expect(w.peers[1].remoteApplied).toEqual([{ type: 'offer', sdp: 'unreadable' }]);
		expect(descriptions(w.sent)).toEqual(['answer']);
		w.engine.close();
	});

	it('fails as could not connect after 40 s of connecting, and says so to the other side', async () => {
		const w = world('staff');
		await w.engine.start();
		await w.deliver(w.messages({ type: 'peer', event: 'joined' }));
		await vi.advanceTimersByTimeAsync(40_000);
		expect(w.states.at(-1)).toEqual(['failed', 'could_not_connect']);
		expect(w.sent.at(-1)).toMatchObject({ type: 'quality', state: 'failed', path: null, roundTripMs: null });
		w.engine.close();
	});
});

describe('keeping the call up', () => {
	async function connected(role: Grant['role'] = 'staff') {
		const w = world(role);
		await w.engine.start();
		await w.deliver(w.messages({ type: 'peer', event: 'joined' }));
		w.pc().fire('connected');
		await vi.advanceTimersByTimeAsync(0);
		return w;
	}

	it('restarts ICE 2.5 s after a drop and fails as lost after 30 s', async () => {
		const w = await connected();
		w.pc().fire('disconnected');
		expect(w.engine.state).toBe('reconnecting');
		await vi.advanceTimersByTimeAsync(2_499);
		expect(w.pc().restarts).toBe(0);
		await vi.advanceTimersByTimeAsync(1);
		expect(w.pc().restarts).toBe(1);
		await vi.advanceTimersByTimeAsync(27_499);
		expect(w.engine.state).toBe('reconnecting');
		await vi.advanceTimersByTimeAsync(1);
		expect(w.states.at(-1)).toEqual(['failed', 'connection_lost']);
		w.engine.close();
	});

	it('coming back before the delays cancels the restart and the loss', async () => {
		const w = await connected('customer');
		w.pc().fire('disconnected');
		await vi.advanceTimersByTimeAsync(3_000);
		w.pc().fire('connected');
		await vi.advanceTimersByTimeAsync(60_000);
		expect([w.engine.state, w.pc().restarts]).toEqual(['connected', 0]);
		w.engine.close();
	});

	it('restarts at most three times after a failure once connected, and once before ever connecting', async () => {
		const w = await connected();
		for (let i = 0; i < 5; i++) w.pc().fire('failed');
		expect(w.pc().restarts).toBe(3);
		w.engine.close();

		const never = world('staff');
		await never.engine.start();
		await never.deliver(never.messages({ type: 'peer', event: 'joined' }));
		never.pc().fire('failed');
		expect([never.pc().restarts, never.engine.state]).toEqual([1, 'connecting']);
		never.pc().fire('failed');
		expect(never.states.at(-1)).toEqual(['failed', 'could_not_connect']);
		never.engine.close();
	});

	it('reads statistics while connected and sends one summary every 15 s', async () => {
		const w = await connected();
		const qualities = () => w.sent.filter((m) => m.type === 'quality');
		expect(qualities()).toHaveLength(1);
		await vi.advanceTimersByTimeAsync(14_000);
		expect(qualities()).toHaveLength(1);
		await vi.advanceTimersByTimeAsync(2_000);
		expect(qualities()).toHaveLength(2);
		w.engine.close();
	});
});

describe('signalling', () => {
	it('keeps the cursor when an answer has none, and polls again 1.5 s after a failure', async () => {
		const w = world('staff');
		await w.engine.start();
		await w.deliver({ messages: [] });
		await w.deliver({ messages: [], cursor: 12 });
		expect(w.polls.map((p) => p.after)).toEqual([7, 7, 12]);
		await w.deliver(new CallRequestError('unavailable', 'down', 503));
		expect(w.polls).toHaveLength(3);
		await vi.advanceTimersByTimeAsync(1_500);
		expect(w.polls.map((p) => p.after)).toEqual([7, 7, 12, 12]);
		w.engine.close();
	});

	it("ends on the service's word: left when the other side went, ended by timeout or a call it no longer knows", async () => {
		const cases: [Poll, EngineState][] = [
			[{ messages: [], ended: { by: 'customer', outcome: 'completed' } }, 'left'],
			[{ messages: [{ seq: 1, message: { type: 'bye', by: 'timeout', reason: 'timeout' } }] }, 'ended'],
			[new CallRequestError('unauthorized', 'No such peer', 401), 'ended']
		];
		for (const [answer, state] of cases) {
			const w = world('staff');
			await w.engine.start();
			await w.deliver(answer);
			expect(w.states.at(-1)?.[0]).toBe(state);
			await vi.advanceTimersByTimeAsync(5_000);
			expect(w.polls).toHaveLength(1);
		}
	});

	it('retries a send that did not get through after 400 and 800 ms, in order, and ends on an invalid token', async () => {
		const w = world('staff');
		await w.engine.start();
		w.signalFailures.push(new CallRequestError('network', 'x', 0), new CallRequestError('unavailable', 'x', 503));
		await w.deliver(w.messages({ type: 'peer', event: 'joined' }));
		w.pc().onicecandidate?.({ candidate: { toJSON: () => ({ candidate: 'a' }) } });
		w.pc().onicecandidate?.({ candidate: null });
		await vi.advanceTimersByTimeAsync(1_199);
		expect(w.sent).toEqual([]);
		await vi.advanceTimersByTimeAsync(1);
		expect(w.sent).toEqual([
			{ type: 'candidate', candidate: { candidate: 'a' } },
			{ type: 'candidate', candidate: null }
		]);

		w.signalFailures.push(new CallRequestError('invalid', 'gone', 400));
		w.pc().onicecandidate?.({ candidate: { toJSON: () => ({ candidate: 'b' }) } });
		await vi.advanceTimersByTimeAsync(0);
		expect(w.engine.state).toBe('ended');
	});

	it.each([
		[{ type: 'peer', event: 'left' }],
		[{ type: 'bye', by: 'someone' }],
		[{ type: 'description', description: { type: 'hello', sdp: 'x' } }],
		[{ type: 'candidate', candidate: { candidate: 5 } }],
		[{ type: 'shout' }],
		['text']
	])('drops malformed signalling: %j', (message) => {
		expect(readSignal(message)).toBeNull();
	});

	it('reads an unknown bye reason as a hang-up', () => {
		expect(readSignal({ type: 'bye', by: 'customer', reason: 'bored' })).toEqual({ type: 'bye', by: 'customer', reason: 'hangup' });
	});

	it('hangs up after the queued messages with the last summary; an ended call counts as told', async () => {
		const w = world('staff');
		await w.engine.start();
		await w.deliver(w.messages({ type: 'peer', event: 'joined' }));
		const order: string[] = [];
		w.service.mockImplementation(async (op: string, body: Record<string, unknown>) => {
			order.push(op === 'end' ? `end ${body.reason} ${JSON.stringify(body.quality)}` : op);
			if (op === 'end') throw new CallRequestError('ended', 'gone', 410);
			return {};
		});
		w.pc().onicecandidate?.({ candidate: { toJSON: () => ({ candidate: 'a' }) } });
		await w.engine.hangUp();
		expect(order).toEqual(['signal', 'end hangup null']);
		expect(w.states.at(-1)?.[0]).toBe('ended');
		expect(w.problems).toEqual([]);
	});
});

describe('figures', () => {
	it('reads ICE servers, dropping entries without a URL', () => {
		expect(
			readIceServers({ iceServers: [{ urls: [] }, { username: 'u' }, { urls: 'stun:x' }, { urls: ['turn:y'], username: 'u', credential: 'c' }], relay: true })
		).toEqual({
			servers: [{ urls: ['stun:x'] }, { urls: ['turn:y'], username: 'u', credential: 'c' }],
			relay: true
		});
	});

	it('summarises the selected pair, rates over the time between samples, and loss with one decimal', () => {
		const report = (inBytes: number, outBytes: number, selected: 'transport' | 'flag' | 'nominated') => [
			...(selected === 'transport' ? [{ id: 't', type: 'transport', selectedCandidatePairId: 'p2' }] : []),
			{ id: 'p1', type: 'candidate-pair', localCandidateId: 'l1', remoteCandidateId: 'r1', selected: selected === 'flag', currentRoundTripTime: 0.5 },
			{
				id: 'p2',
				type: 'candidate-pair',
				localCandidateId: 'l2',
				remoteCandidateId: 'r1',
				nominated: selected === 'nominated',
				state: 'succeeded',
				currentRoundTripTime: 0.0424
			},
			{ id: 'l1', type: 'local-candidate', candidateType: 'host' },
			{ id: 'l2', type: 'local-candidate', candidateType: 'relay' },
			{ id: 'r1', type: 'remote-candidate', candidateType: 'srflx' },
			{ id: 'in', type: 'inbound-rtp', kind: 'video', bytesReceived: inBytes, packetsReceived: 997, packetsLost: 3, frameWidth: 1280, frameHeight: 720 },
			{ id: 'out', type: 'outbound-rtp', bytesSent: outBytes }
		];
		const first = summarise(report(0, 0, 'transport'), 1_000, null);
		expect(first.quality).toEqual({
			state: 'connected',
			path: 'relayed',
			roundTripMs: 42,
			width: 1280,
			height: 720,
			inKbps: null,
			outKbps: null,
			lossPct: 0.3
		});
		const second = summarise(report(250_000, 125_000, 'flag'), 3_000, first.sample);
		expect(second.quality).toMatchObject({ path: 'direct', roundTripMs: 500, inKbps: 1000, outKbps: 500 });
		expect(summarise(report(0, 0, 'nominated'), 0, null).quality.path).toBe('relayed');
	});
});
