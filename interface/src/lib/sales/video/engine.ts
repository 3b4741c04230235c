// One side of a video call: the peer connection, the signalling relayed by
// the website's call service (sent in order, read by long polls), the
// fallbacks when offers cross or never come, ICE restarts, and the quality
// figures. The service, the clock and the peer connection are handed in, so
// tests drive a scripted connection with fake timers.

import { CallRequestError, readGrant, type Grant } from './grant';
import { isObject, type Json } from '$lib/records/read';

export type Role = Grant['role'];
export type EngineState = 'waiting' | 'connecting' | 'connected' | 'reconnecting' | 'failed' | 'left' | 'ended';
export type FailReason = 'could_not_connect' | 'connection_lost';

export interface Quality {
	state: 'connected' | 'failed';
	path: 'direct' | 'relayed' | null;
	roundTripMs: number | null;
	width: number | null;
	height: number | null;
	inKbps: number | null;
	outKbps: number | null;
	lossPct: number | null;
}

/** A call service operation: the answer's JSON object, or a CallRequestError. */
export type CallServiceFn = (operation: string, body: Json, options?: { timeoutMs?: number; signal?: AbortSignal }) => Promise<Json>;

export interface Clock {
	now(): number;
	setTimeout(fn: () => void, ms: number): unknown;
	clearTimeout(handle: unknown): void;
}

/** The part of RTCPeerConnection the engine uses. */
export interface PeerConnection {
	readonly signalingState: string;
	readonly connectionState: string;
	readonly localDescription: { type: string; sdp: string } | null;
	readonly remoteDescription: unknown;
	onicecandidate: ((e: { candidate: { toJSON?: () => unknown } | null }) => void) | null;
	ontrack: ((e: { streams: readonly unknown[] }) => void) | null;
	onnegotiationneeded: (() => void) | null;
	onconnectionstatechange: (() => void) | null;
	addTrack(track: unknown, stream: unknown): unknown;
	setLocalDescription(description?: unknown): Promise<void>;
	setRemoteDescription(description: unknown): Promise<void>;
	addIceCandidate(candidate: unknown): Promise<void>;
	restartIce(): void;
	getStats(): Promise<{ forEach(fn: (value: Json) => void): void }>;
	getSenders?(): readonly { track: { kind: string } | null; replaceTrack(track: unknown): Promise<void> }[];
	close(): void;
}

export interface IceServer {
	urls: string | string[];
	username?: string;
	credential?: string;
}

export interface EngineOptions {
	service: CallServiceFn;
	grant: Grant;
	stream: { getTracks(): readonly unknown[] };
	peerConnection: (config: { iceServers: IceServer[] }) => PeerConnection;
	clock: Clock;
	/** Problems go to the console, never to the screen; never with tokens or SDP. */
	problem?: (text: string) => void;
	onstate?: (state: EngineState, reason: FailReason | null) => void;
	onremote?: (stream: unknown) => void;
	onquality?: (quality: Quality) => void;
}

export const TIMINGS = {
	staff: { offerFallback: 4_000, restart: 2_500 },
	customer: { offerFallback: 7_000, restart: 6_000 },
	connectTimeout: 40_000,
	lost: 30_000,
	stats: 2_000,
	qualityReport: 15_000,
	pollRetry: 1_500,
	pollTimeout: 45_000,
	sendRetries: [400, 800, 1_200]
} as const;

const ENDING_CODES = ['ended', 'unauthorized', 'invalid'];
const RETRIED_CODES = ['network', 'unavailable'];
const DESCRIPTION_TYPES = ['offer', 'answer', 'pranswer', 'rollback'];

const codeOf = (error: unknown) => (error instanceof CallRequestError ? error.code : 'network');

export type Signal =
	| { type: 'peer'; event: 'joined' }
	| { type: 'bye'; by: 'staff' | 'customer' | 'timeout'; reason: string }
	| { type: 'description'; description: { type: string; sdp: string } }
	| { type: 'candidate'; candidate: { candidate: string; sdpMid: string | null; sdpMLineIndex: number | null; usernameFragment: string | null } | null }
	| { type: 'quality' };

const optText = (v: unknown) => v === undefined || v === null || typeof v === 'string';
const optNumber = (v: unknown) => v === undefined || v === null || typeof v === 'number';

/** A relayed message as the engine acts on it; null when its type or fields do not read. */
export function readSignal(m: unknown): Signal | null {
	if (!isObject(m)) return null;
	switch (m.type) {
		case 'peer':
			return m.event === 'joined' ? { type: 'peer', event: 'joined' } : null;
		case 'bye': {
			if (m.by !== 'staff' && m.by !== 'customer' && m.by !== 'timeout') return null;
			const known = ['could_not_connect', 'connection_lost', 'timeout'];
			return { type: 'bye', by: m.by, reason: typeof m.reason === 'string' && known.includes(m.reason) ? m.reason : 'hangup' };
		}
		case 'description': {
			const d = m.description;
			if (!isObject(d) || typeof d.type !== 'string' || !DESCRIPTION_TYPES.includes(d.type) || !optText(d.sdp)) return null;
			return { type: 'description', description: { type: d.type, sdp: (d.sdp as string | undefined) ?? '' } };
		}
		case 'candidate': {
			const c = m.candidate;
			if (c === null) return { type: 'candidate', candidate: null };
			if (!isObject(c) || typeof c.candidate !== 'string' || !optText(c.sdpMid) || !optNumber(c.sdpMLineIndex) || !optText(c.usernameFragment)) return null;
			return {
				type: 'candidate',
				candidate: {
					candidate: c.candidate,
					sdpMid: (c.sdpMid as string) ?? null,
					sdpMLineIndex: (c.sdpMLineIndex as number) ?? null,
					usernameFragment: (c.usernameFragment as string) ?? null
				}
			};
		}
		case 'quality':
			return { type: 'quality' };
		default:
			return null;
	}
}

/** ICE servers of the `ice` answer; entries without a URL are dropped. */
export function readIceServers(answer: Json): { servers: IceServer[]; relay: boolean } {
	const list = Array.isArray(answer.iceServers) ? answer.iceServers : [];
	const servers: IceServer[] = [];
	for (const s of list) {
		if (!isObject(s)) continue;
		const urls = typeof s.urls === 'string' ? [s.urls] : Array.isArray(s.urls) ? s.urls.filter((u): u is string => typeof u === 'string' && !!u) : [];
		if (!urls.filter(Boolean).length) continue;
		servers.push({
			urls,
			...(typeof s.username === 'string' ? { username: s.username } : {}),
			...(typeof s.credential === 'string' ? { credential: s.credential } : {})
		});
	}
	return { servers, relay: answer.relay === true };
}

interface Sample {
	at: number;
	inBytes: number;
	outBytes: number;
}

/** The quality summary of one stats report, rates against the previous sample. */
export function summarise(report: { forEach(fn: (value: Json) => void): void }, at: number, previous: Sample | null): { quality: Quality; sample: Sample } {
	const byId = new Map<string, Json>();
	const all: Json[] = [];
	report.forEach((v) => {
		all.push(v);
		if (typeof v.id === 'string') byId.set(v.id, v);
	});
	const transport = all.find((v) => v.type === 'transport' && typeof v.selectedCandidatePairId === 'string');
	const pairs = all.filter((v) => v.type === 'candidate-pair');
	const pair =
		(transport && byId.get(transport.selectedCandidatePairId as string)) ??
		pairs.find((p) => p.selected === true) ??
		pairs.find((p) => p.nominated === true && p.state === 'succeeded');
	let path: Quality['path'] = null;
	let roundTripMs: number | null = null;
	if (pair) {
		const relayed = [pair.localCandidateId, pair.remoteCandidateId].some((id) => byId.get(String(id))?.candidateType === 'relay');
		path = relayed ? 'relayed' : 'direct';
		if (typeof pair.currentRoundTripTime === 'number') roundTripMs = Math.round(pair.currentRoundTripTime * 1000);
	}
	let inBytes = 0;
	let outBytes = 0;
	let received = 0;
	let lost = 0;
	let width: number | null = null;
	let height: number | null = null;
	for (const v of all) {
		if (v.type === 'inbound-rtp') {
			inBytes += Number(v.bytesReceived) || 0;
			received += Number(v.packetsReceived) || 0;
			lost += Math.max(0, Number(v.packetsLost) || 0);
			if (v.kind === 'video' && typeof v.frameWidth === 'number' && typeof v.frameHeight === 'number') {
				width = v.frameWidth;
				height = v.frameHeight;
			}
		} else if (v.type === 'outbound-rtp') outBytes += Number(v.bytesSent) || 0;
	}
	const ms = previous ? at - previous.at : 0;
	const rate = (now: number, before: number) => (ms > 0 ? Math.max(0, Math.round(((now - before) * 8) / ms)) : null);
	return {
		quality: {
			state: 'connected',
			path,
			roundTripMs,
			width,
			height,
			inKbps: previous ? rate(inBytes, previous.inBytes) : null,
			outKbps: previous ? rate(outBytes, previous.outBytes) : null,
			lossPct: received + lost > 0 ? Math.round((lost / (received + lost)) * 1000) / 10 : null
		},
		sample: { at, inBytes, outBytes }
	};
}

export const FAILED_QUALITY: Quality = {
	state: 'failed',
	path: null,
	roundTripMs: null,
	width: null,
	height: null,
	inKbps: null,
	outKbps: null,
	lossPct: null
};

export class CallEngine {
	state: EngineState = 'waiting';
	failReason: FailReason | null = null;
	/** Whether the ICE servers include a relay: a failure then reads shorter. */
	relay = false;
	lastQuality: Quality | null = null;

	private grant: Grant;
	private servers: IceServer[] = [];
	private pc: PeerConnection | null = null;
	private generation = 0;
	private makingOffer = false;
	private offerMade = false;
	private mayOffer = false;
	private remoteShown = false;
	private early: Signal[] = [];
	private onceConnected = false;
	private restarts = 0;
	private cursor: number;
	private finished = false;
	private closed = false;
	private polling = false;
	private pollAbort: AbortController | null = null;
	private queue: Promise<void> = Promise.resolve();
	private timers = new Map<string, unknown>();
	private previousSample: Sample | null = null;
	private lastReportAt = -Infinity;

	constructor(private readonly o: EngineOptions) {
		this.grant = o.grant;
		this.cursor = o.grant.cursor;
	}

	private get role(): Role {
		return this.grant.role;
	}
	private get timing() {
		return TIMINGS[this.role];
	}
	private problem(text: string) {
		(this.o.problem ?? ((t: string) => console.warn(`[call-kit] ${t}`)))(text);
	}

	private setState(state: EngineState, reason: FailReason | null = null) {
		if (this.state === 'left' || this.state === 'ended') return;
		this.state = state;
		this.failReason = reason;
		this.o.onstate?.(state, reason);
	}

	private arm(name: string, ms: number, fn: () => void) {
		this.disarm(name);
		this.timers.set(
			name,
			this.o.clock.setTimeout(() => (this.timers.delete(name), fn()), ms)
		);
	}
	private disarm(name: string) {
		if (this.timers.has(name)) this.o.clock.clearTimeout(this.timers.get(name));
		this.timers.delete(name);
	}
	private disarmAll() {
		for (const name of [...this.timers.keys()]) this.disarm(name);
	}

	async start(): Promise<void> {
		try {
			const ice = readIceServers(await this.o.service('ice', { peerToken: this.grant.peerToken }));
			this.servers = ice.servers;
			this.relay = ice.relay;
		} catch (error) {
			this.problem(`ice servers not read (${codeOf(error)})`);
		}
		if (this.finished) return;
		if (this.grant.otherPresent) this.build(false);
		else this.setState('waiting');
		void this.poll();
	}

	/** A fresh connection (the old one, its timers and queued candidates dropped); `active` sides connect at once. */
	private build(active: boolean) {
		this.pc?.close();
		this.disarmAll();
		this.early = [];
		this.makingOffer = false;
		this.offerMade = false;
		this.remoteShown = false;
		this.mayOffer = active;
		const generation = ++this.generation;
		const pc = this.o.peerConnection({ iceServers: this.servers });
		this.pc = pc;
		const live = () => generation === this.generation && !this.finished;
		for (const track of this.o.stream.getTracks()) pc.addTrack(track, this.o.stream);
		pc.onicecandidate = (e) => {
			if (!live()) return;
			const c = e.candidate ? (e.candidate.toJSON ? e.candidate.toJSON() : e.candidate) : null;
			this.send({ type: 'candidate', candidate: c });
		};
		pc.ontrack = (e) => {
			if (!live() || this.remoteShown || !e.streams[0]) return;
			this.remoteShown = true;
			this.o.onremote?.(e.streams[0]);
		};
		pc.onnegotiationneeded = () => {
			if (live() && this.mayOffer) void this.offer(pc);
		};
		pc.onconnectionstatechange = () => {
			if (live()) this.connectionChanged(pc.connectionState);
		};
		if (!active) {
			this.setState('waiting');
			return;
		}
		this.enterConnecting();
		this.arm('offerFallback', this.timing.offerFallback, () => {
			if (!pc.remoteDescription && !this.offerMade) void this.offer(pc);
		});
	}

	private enterConnecting() {
		this.setState('connecting');
		this.arm('connect', TIMINGS.connectTimeout, () => {
			if (this.state === 'connecting') {
				this.fail('could_not_connect');
				this.send({ type: 'quality', ...FAILED_QUALITY });
			}
		});
	}

	private async offer(pc: PeerConnection) {
		if (this.makingOffer) return;
		this.makingOffer = true;
		try {
			await pc.setLocalDescription();
			if (pc !== this.pc || !pc.localDescription) return;
			this.offerMade = true;
			this.send({ type: 'description', description: { type: pc.localDescription.type, sdp: pc.localDescription.sdp } });
		} catch (error) {
			this.problem(`offer not made (${error instanceof Error ? error.name : 'error'})`);
		} finally {
			this.makingOffer = false;
		}
	}

	private async description(d: { type: string; sdp: string }, again = false): Promise<void> {
		let pc = this.pc;
		if (!pc) {
			this.build(false);
			pc = this.pc!;
		}
		const collision = d.type === 'offer' && (this.makingOffer || pc.signalingState !== 'stable');
		if (collision && this.role === 'staff') return;
		try {
			await pc.setRemoteDescription(d);
		} catch (error) {
			if (d.type === 'offer' && !again) {
				this.build(false);
				return this.description(d, true);
			}
			this.problem(`remote description not applied (${error instanceof Error ? error.name : 'error'})`);
			return;
		}
		if (pc !== this.pc || this.finished) return;
		this.disarm('offerFallback');
		this.mayOffer = true;
		const early = this.early;
		this.early = [];
		for (const s of early) await this.candidate(s);
		if (this.state === 'waiting' || this.state === 'failed') this.enterConnecting();
		if (d.type === 'offer') {
			try {
				await pc.setLocalDescription();
				if (pc === this.pc && pc.localDescription)
					this.send({ type: 'description', description: { type: pc.localDescription.type, sdp: pc.localDescription.sdp } });
			} catch (error) {
				this.problem(`answer not made (${error instanceof Error ? error.name : 'error'})`);
			}
		}
	}

	private async candidate(s: Signal) {
		if (s.type !== 'candidate' || s.candidate === null) return;
		const pc = this.pc;
		if (!pc || !pc.remoteDescription) {
			this.early.push(s);
			return;
		}
		try {
			await pc.addIceCandidate(s.candidate);
		} catch {
			this.problem('a candidate was not added');
		}
	}

	private connectionChanged(state: string) {
		if (state === 'connected') {
			this.onceConnected = true;
			this.restarts = 0;
			for (const t of ['connect', 'restart', 'lost']) this.disarm(t);
			this.setState('connected');
			this.startStats();
		} else if (state === 'disconnected' && this.onceConnected) {
			this.reconnecting();
			this.arm('restart', this.timing.restart, () => {
				if (this.state !== 'connected') this.pc?.restartIce();
			});
		} else if (state === 'failed') {
			if (!this.onceConnected) {
				if (this.restarts === 0) {
					this.restarts++;
					this.pc?.restartIce();
				} else this.fail('could_not_connect');
			} else {
				this.reconnecting();
				if (this.restarts < 3) {
					this.restarts++;
					this.pc?.restartIce();
				}
			}
		}
	}

	private reconnecting() {
		this.disarm('stats');
		this.setState('reconnecting');
		if (!this.timers.has('lost')) this.arm('lost', TIMINGS.lost, () => this.state === 'reconnecting' && this.fail('connection_lost'));
	}

	private fail(reason: FailReason) {
		for (const t of ['offerFallback', 'connect', 'restart', 'lost', 'stats']) this.disarm(t);
		this.setState('failed', reason);
	}

	private startStats() {
		const tick = async () => {
			const pc = this.pc;
			if (!pc || this.state !== 'connected') return;
			this.arm('stats', TIMINGS.stats, () => void tick());
			try {
				const at = this.o.clock.now();
				const { quality, sample } = summarise(await pc.getStats(), at, this.previousSample);
				this.previousSample = sample;
				this.lastQuality = quality;
				this.o.onquality?.(quality);
				if (at - this.lastReportAt >= TIMINGS.qualityReport) {
					this.lastReportAt = at;
					this.send({ type: 'quality', ...quality });
				}
			} catch {
				this.problem('statistics not read');
			}
		};
		void tick();
	}

	/** Queues one outgoing message; messages go one after another, in order. */
	private send(message: Json) {
		this.queue = this.queue.then(() => this.sendNow(message));
	}

	private async sendNow(message: Json) {
		for (let attempt = 0; ; attempt++) {
			if (this.closed) return;
			try {
				await this.o.service('signal', { peerToken: this.grant.peerToken, message });
				return;
			} catch (error) {
				const code = codeOf(error);
				if (ENDING_CODES.includes(code)) return this.finish('ended');
				if (RETRIED_CODES.includes(code) && attempt < TIMINGS.sendRetries.length && !this.finished) {
					await this.sleep(TIMINGS.sendRetries[attempt]);
					continue;
				}
				this.problem(`a ${String(message.type)} message was dropped (${code})`);
				return;
			}
		}
	}

	private sleep(ms: number) {
		return new Promise<void>((resolve) => this.o.clock.setTimeout(resolve, ms));
	}

	private async poll() {
		if (this.polling) return;
		this.polling = true;
		while (!this.finished) {
			this.pollAbort = new AbortController();
			try {
				const answer = await this.o.service(
					'poll',
					{ peerToken: this.grant.peerToken, after: this.cursor },
					{ timeoutMs: TIMINGS.pollTimeout, signal: this.pollAbort.signal }
				);
				if (this.finished) break;
				if (typeof answer.cursor === 'number') this.cursor = answer.cursor;
				const messages = Array.isArray(answer.messages) ? answer.messages : [];
				for (const m of messages) {
					const signal = readSignal(isObject(m) ? m.message : null);
					if (signal) await this.handle(signal);
					if (this.finished) break;
				}
				if (isObject(answer.ended)) this.finish(answer.ended.by === 'timeout' || answer.ended.by === this.role ? 'ended' : 'left');
			} catch (error) {
				if (this.finished) break;
				if (ENDING_CODES.includes(codeOf(error))) {
					this.finish('ended');
					break;
				}
				await this.sleep(TIMINGS.pollRetry);
			}
		}
		this.polling = false;
	}

	private async handle(s: Signal) {
		if (s.type === 'peer') this.build(true);
		else if (s.type === 'bye') this.finish(s.by === 'timeout' || s.by === this.role ? 'ended' : 'left');
		else if (s.type === 'description') await this.description(s.description);
		else if (s.type === 'candidate') await this.candidate(s);
	}

	/** Ends locally: timers, poll and connection stopped; `left` or `ended` reported once. */
	private finish(state: 'left' | 'ended') {
		if (this.stop()) this.setState(state);
	}

	/** Timers, poll and connection stopped; false when they already were. */
	private stop(): boolean {
		if (this.finished) return false;
		this.finished = true;
		this.disarmAll();
		this.pollAbort?.abort();
		this.pc?.close();
		this.pc = null;
		return true;
	}

	/** Hangs up: ends here, lets queued messages go, then tells the service with the last summary. */
	async hangUp(): Promise<void> {
		const reason = this.failReason ?? 'hangup';
		this.finish('ended');
		await this.queue;
		try {
			await this.o.service('end', { peerToken: this.grant.peerToken, reason, quality: this.lastQuality });
		} catch (error) {
			if (codeOf(error) !== 'ended') this.problem(`end not told (${codeOf(error)})`);
		}
	}

	/** After a failure: resumes with the service and connects again, actively when the other side is there. */
	async retry(): Promise<void> {
		if (this.finished) return;
		try {
			this.grant = readGrant(await this.o.service('resume', { peerToken: this.grant.peerToken }));
		} catch (error) {
			if (ENDING_CODES.includes(codeOf(error))) return this.finish('ended');
			this.problem(`resume refused (${codeOf(error)})`);
			return;
		}
		this.restarts = 0;
		this.onceConnected = false;
		this.build(this.grant.otherPresent);
		void this.poll();
	}

	/** Sends `track` in place of the current video (a flipped camera). */
	async replaceVideo(track: unknown): Promise<void> {
		const sender = this.pc?.getSenders?.().find((s) => s.track?.kind === 'video');
		await sender?.replaceTrack(track);
	}

	/** Stops everything without telling the service (the screen was left; the call stays open). */
	close() {
		this.closed = true;
		this.stop();
	}
}
