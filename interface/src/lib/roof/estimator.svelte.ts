// The quick estimate for one lead: the located house and its pin (the locate
// screen's state), measuring the roof or taking a direction, the bill with its
// estimates (250 ms after the last change, only the latest answer counting),
// the option shown, and saving, exporting and e-mailing it.

import { RequestSequence } from '$lib/async/request-sequence';
import { watchLead } from '$lib/sales-data/leads/watch';
import { deliverPdf, type Delivery } from './pdf-delivery';
import { emailEstimate, estimatorEstimate, estimatorLayout, estimatorRoof, exportEstimate, saveEstimate, type Reply } from './client';
import {
	billProblem,
	BILL_RANGE,
	DIRECTIONS,
	optionFor,
	pdfFileName,
	rateProblem,
	RATE_RANGE,
	readAddressMismatch,
	readEmailAnswer,
	readEstimate,
	readLayoutAnswer,
	readRoofAnswer,
	readSaveAnswer,
	START_BILL,
	START_RATE,
	type Direction,
	type Estimate,
	type MeasuredRoof,
	type RoofSummary
} from './estimate';
import { byFace, handList, layoutRequest, tapAt, type HandPanel, type Orientation } from './hand-placement';
import type { Point } from './geometry';
import type { HouseType } from './house-query';
import { LocateState } from './locate.svelte';

export type EstimateStep = 'pin' | 'direction' | 'roof' | 'bill' | 'price';

const ESTIMATE_DELAY_MS = 250;
const NO_ANSWER = 'It didn’t send: no answer from the website. Try again.';

/** What stops measuring the house without a direction or a plot, if anything. */
export function houseStop(plotSettled: boolean, type: HouseType | null, completeWalls: number): string | null {
	if (!plotSettled) return 'Checking the plot…';
	if (!type) return 'Pick the kind of house first: detached, semi-detached or terraced.';
	if (type === 'semi' && completeWalls !== 1) return 'Draw the party wall: tap “Draw the party wall”, then each end of it.';
	if (type === 'terraced' && completeWalls < 1) return 'Draw each wall it shares with a neighbour: two for a mid-terrace, one for an end of terrace.';
	return null;
}

/** A refusal's own text; the client's generic "Request failed:" counts as none. */
const ownText = (reply: Reply) => (reply.error && !reply.error.startsWith('Request failed:') ? reply.error : '');

/** The words for a save, export or e-mail that did not go through. */
export function sendFailure(reply: Reply, what: 'save' | 'send'): string {
	if (reply.status === 0) return NO_ANSWER;
	return ownText(reply) || `It didn’t ${what} (HTTP ${reply.status}). Try again.`;
}

/** The words for a hand-placed layout that was not priced. */
export function layoutFailure(reply: Reply): string {
	if (reply.status === 409) return 'The roof measurement has expired. Go back and measure the roof again.';
	const text = ownText(reply);
	return text ? `${text}.` : 'The layout could not be priced. Try again.';
}

export class EstimatorState {
	readonly locate = new LocateState();
	leadId = '';
	step = $state<EstimateStep>('pin');
	leadName = $state('');
	measuring = $state(false);
	measureError = $state('');
	/** The reason the roof could not be measured from the air, once it could not. */
	unmeasured = $state<string | null>(null);
	direction = $state<Direction | null>(null);
	directionMessage = $state('');

	token = $state<string | null>(null);
	roof = $state.raw<MeasuredRoof | null>(null);
	summary = $state.raw<RoofSummary | null>(null);
	tariff = $state.raw<{ unitRatePence: number; period: string } | null>(null);
	plot = $state.raw<unknown>(null);
	sunlight = $state.raw<unknown>(null);
	scenePin = $state.raw<{ lat: number; lng: number } | null>(null);
	houseType = $state<HouseType | null>(null);
	covering = $state<string | null>(null);

	bill = $state(START_BILL);
	rate = $state(START_RATE);
	billSet = $state(false);
	rateSet = $state(false);
	inputProblem = $state('');
	estimate = $state.raw<Estimate | null>(null);
	estimating = $state(false);
	estimateError = $state('');

	panels = $state(0);
	battery = $state(false);

	saving = $state(false);
	saved = $state<{ text: string; activityFailed: boolean; savedId: string | null; linkError: string } | null>(null);
	mismatch = $state<{ lead: string; address: string } | null>(null);
	saveError = $state('');
	emailing = $state(false);
	emailResult = $state('');
	exporting = $state(false);
	pdfMessage = $state('');
	/** The PDF kept for "Share the PDF" when the share sheet wanted a fresh tap. */
	pdfReady = $state.raw<{ name: string; bytes: Uint8Array } | null>(null);

	/** Placing panels by hand: the list being placed, and the lists before each change. */
	editing = $state(false);
	hand = $state.raw<HandPanel[]>([]);
	undoable = $state.raw<HandPanel[][]>([]);
	orientation = $state<Orientation>('portrait');
	offDirection = $state<Direction>('South');
	handMessage = $state('');
	pricingLayout = $state(false);
	handPlaced = $state(false);
	private automatic: { token: string | null; roof: MeasuredRoof | null; summary: RoofSummary | null } | null = null;

	private readonly estimates = new RequestSequence();
	private estimateTimer: ReturnType<typeof setTimeout> | undefined;
	private pending: Promise<void> | null = null;
	private settlePending: (() => void) | null = null;
	private stopLead: (() => void) | null = null;

	option = $derived(this.estimate ? optionFor(this.estimate, this.panels, this.battery) : null);
	address = $derived(this.locate.subject?.address ?? '');

	start(leadId: string): void {
		this.leadId = leadId;
		if (!leadId) return;
		this.stopLead = watchLead(leadId, null, (watch) => {
			if (watch.state !== 'ready') return;
			this.leadName = watch.lead.name;
			const saved = watch.lead.estimate;
			const bill = saved?.annualBillPounds;
			const rate = saved?.unitRatePence;
			if (!this.billSet && typeof bill === 'number' && bill >= BILL_RANGE.min && bill <= BILL_RANGE.max) this.bill = bill;
			if (!this.rateSet && typeof rate === 'number' && rate >= RATE_RANGE.min && rate <= RATE_RANGE.max) this.rate = rate;
		});
		this.locate.start(new URLSearchParams({ leadId }));
	}

	/** "Calculate", or "Next: the bill" with a direction. */
	async measure(direction: Direction | null = null): Promise<void> {
		const locate = this.locate;
		if (!locate.pin || this.measuring) return;
		this.measureError = '';
		this.directionMessage = '';
		if (!direction && !locate.inUse) {
			const stop = houseStop(locate.question.state === 'settled', locate.house, locate.complete);
			if (stop) {
				this.measureError = stop;
				return;
			}
		}
		const at = { lat: locate.pin.lat, lng: locate.pin.lng };
		let body: Record<string, unknown> = at;
		if (direction) body = { ...at, direction };
		else if (locate.inUse && locate.plot?.plot) body = { ...at, plot: locate.plot.plot.id };
		else if (locate.house && locate.house !== 'detached') {
			body = { ...at, house: { type: locate.house, walls: locate.walls.filter((w) => w.length === 2) } };
		}
		this.measuring = true;
		const reply = await estimatorRoof(body);
		this.measuring = false;
		const answer = reply.ok ? readRoofAnswer(reply.body) : null;
		if (!answer) {
			const text =
				reply.status === 0
					? 'No answer from the website. Check the connection and try again.'
					: reply.error || 'Something went wrong measuring the roof. Try again in a few minutes.';
			if (direction) this.directionMessage = text;
			else this.measureError = text;
			return;
		}
		if (!answer.found) {
			this.unmeasured = answer.reason;
			this.step = 'direction';
			return;
		}
		this.token = answer.token;
		this.roof = answer.roof;
		this.summary = answer.summary;
		this.tariff = answer.tariff;
		this.plot = answer.plot;
		this.sunlight = answer.sunlight;
		this.scenePin = answer.roof ? at : null;
		if (answer.plot?.house) this.houseType = answer.plot.house;
		else if (locate.house) this.houseType = locate.house;
		this.estimate = null;
		this.automatic = null;
		this.handPlaced = false;
		this.editing = false;
		if (answer.tariff && !this.rateSet) this.rate = Math.round(answer.tariff.unitRatePence * 100) / 100;
		if (!answer.roof) {
			this.step = 'bill';
			this.askEstimate(false);
			return;
		}
		this.askEstimate(false);
		await this.settled();
		if (this.estimate) this.showPrice();
		else this.step = 'bill';
	}

	chooseDirection(direction: Direction): void {
		this.direction = direction;
		this.directionMessage = '';
	}

	/** "Next: the bill" on the direction step. */
	async directionNext(): Promise<void> {
		if (!this.direction) {
			this.directionMessage = 'Pick the way the main roof faces, or “Not sure”.';
			return;
		}
		await this.measure(this.direction);
	}

	setBill(bill: number): void {
		this.bill = bill;
		this.billSet = true;
		this.askEstimate(true);
	}

	setRate(rate: number): void {
		this.rate = rate;
		this.rateSet = true;
		this.askEstimate(true);
	}

	/** Asks for an estimate 250 ms after the last change; a bad bill or rate asks nothing. */
	askEstimate(changed: boolean): void {
		if (changed) this.clearResult();
		this.inputProblem = billProblem(this.bill) ?? rateProblem(this.rate) ?? '';
		clearTimeout(this.estimateTimer);
		if (this.inputProblem || !this.token) {
			this.estimates.begin();
			this.finishPending();
			return;
		}
		const sequence = this.estimates.begin();
		this.estimating = true;
		if (!this.pending) this.pending = new Promise((resolve) => (this.settlePending = resolve));
		this.estimateTimer = setTimeout(async () => {
			const reply = await estimatorEstimate({ token: this.token, annualBillPounds: this.bill, unitRatePence: this.rate });
			if (!this.estimates.isCurrent(sequence)) return;
			const estimate = reply.ok ? readEstimate(reply.body) : null;
			this.estimate = estimate;
			if (estimate) this.estimateError = '';
			else if (reply.status === 409) this.estimateError = 'This roof measurement has run out. Go back and measure the roof again.';
			else this.estimateError = reply.error || 'The price couldn’t be worked out just now. Try again in a minute.';
			this.finishPending();
		}, ESTIMATE_DELAY_MS);
	}

	private finishPending(): void {
		this.estimating = false;
		this.settlePending?.();
		this.settlePending = null;
		this.pending = null;
	}

	/** Resolves once no newer estimate is on its way. */
	async settled(): Promise<void> {
		while (this.pending) await this.pending;
	}

	/** "See the price". */
	async seePrice(): Promise<void> {
		await this.settled();
		if (this.estimate) this.showPrice();
	}

	/** "Back" from the roof: the price again, chosen afresh when the layout changed it. */
	async backToPrice(): Promise<void> {
		await this.settled();
		if (!this.estimate) this.step = 'bill';
		else if (this.option) this.step = 'price';
		else this.showPrice();
	}

	private showPrice(): void {
		const estimate = this.estimate!;
		const placed = this.handPlaced ? (this.roof?.panels.length ?? 0) : -1;
		this.panels = estimate.panelCounts.includes(placed) ? placed : (estimate.recommended?.panels ?? estimate.panelCounts.at(-1) ?? 0);
		this.battery = (estimate.recommended?.batteries ?? 0) > 0;
		this.step = 'price';
	}

	/** Steps through the priced panel counts. */
	stepPanels(by: 1 | -1): void {
		const counts = [...(this.estimate?.panelCounts ?? [])].sort((a, b) => a - b);
		const at = counts.indexOf(this.panels);
		const next = counts[at + by];
		if (next === undefined) return;
		this.panels = next;
		this.clearResult();
	}

	setBattery(on: boolean): void {
		this.battery = on;
		this.clearResult();
	}

	/** "Edit panels": the roof's panels become a hand list; the automatic layout is kept the first time. */
	editPanels(): void {
		if (!this.roof) return;
		this.automatic ??= { token: this.token, roof: this.roof, summary: this.summary };
		this.hand = handList(this.roof);
		this.undoable = [];
		this.handMessage = '';
		const chosen = DIRECTIONS.find((d) => d.direction === this.direction);
		if (chosen?.placeable) this.offDirection = chosen.direction;
		this.editing = true;
	}

	/** A tap on the roof plan while placing panels. */
	tapPlan(at: Point): void {
		if (!this.roof || this.pricingLayout) return;
		const result = tapAt(this.hand, at, { roof: this.roof, orientation: this.orientation, direction: this.offDirection });
		if ('refused' in result) {
			this.handMessage = result.refused;
			return;
		}
		this.changeHand(result.panels);
	}

	removePanel(index: number): void {
		if (!this.pricingLayout) this.changeHand(this.hand.filter((_, i) => i !== index));
	}

	clearHand(): void {
		if (this.hand.length) this.changeHand([]);
	}

	undoHand(): void {
		const last = this.undoable.at(-1);
		if (!last || this.pricingLayout) return;
		this.undoable = this.undoable.slice(0, -1);
		this.hand = last;
		this.handMessage = '';
	}

	private changeHand(panels: HandPanel[]): void {
		this.undoable = [...this.undoable, this.hand];
		this.hand = panels;
		this.handMessage = '';
	}

	cancelEditing(): void {
		this.editing = false;
		this.handMessage = '';
	}

	/** "Done": prices the hand-placed layout, which becomes the roof's panels. */
	async finishEditing(): Promise<void> {
		if (!this.roof || !this.token || this.pricingLayout) return;
		this.pricingLayout = true;
		this.handMessage = '';
		const reply = await estimatorLayout(layoutRequest(this.token, this.hand, this.offDirection));
		this.pricingLayout = false;
		const answer = reply.ok ? readLayoutAnswer(reply.body) : null;
		if (!answer) {
			this.handMessage = layoutFailure(reply);
			return;
		}
		this.token = answer.token;
		this.summary = answer.summary;
		this.roof = { ...this.roof, panels: byFace(this.hand).map((panel) => ({ corners: panel.corners })) };
		this.panels = this.roof.panels.length;
		this.handPlaced = true;
		this.editing = false;
		this.estimate = null;
		this.clearResult();
		this.askEstimate(false);
	}

	/** "Back to the automatic layout". */
	backToAutomatic(): void {
		if (!this.automatic) return;
		({ token: this.token, roof: this.roof, summary: this.summary } = this.automatic);
		this.handPlaced = false;
		this.estimate = null;
		this.clearResult();
		this.askEstimate(false);
	}

	chooseCovering(covering: string): void {
		this.covering = this.covering === covering ? null : covering;
	}

	private clearResult(): void {
		this.saved = null;
		this.mismatch = null;
		this.saveError = '';
		this.emailResult = '';
		this.pdfMessage = '';
		this.pdfReady = null;
	}

	/** The estimate as it is saved and exported. */
	payload(): Record<string, unknown> | null {
		const option = this.option;
		if (!option || !this.token) return null;
		const summary = this.summary;
		const body: Record<string, unknown> = {
			token: this.token,
			panels: option.panels,
			batteries: option.batteries,
			annualBillPounds: this.bill,
			unitRatePence: this.rate,
			address: this.address.slice(0, 200),
			shown: { total: option.price.total, lit: Array.from({ length: option.panels }, (_, i) => i) }
		};
		if (this.covering) body.roofCovering = this.covering;
		if (summary?.source === 'roof' && this.houseType) body.houseType = this.houseType;
		const scene: Record<string, unknown> = {
			place: null,
			...(this.scenePin ? { pin: this.scenePin } : {}),
			roof: this.roof,
			sunlight: this.sunlight ?? null,
			plot: this.plot,
			imageryDate: summary?.imageryDate ?? null,
			view: { sun: this.sunlight ? 'both' : 'photo', opacity: 0.7, whole: false },
			handPlaced: this.handPlaced,
			...(!this.roof && this.direction ? { direction: this.direction } : {})
		};
		return { ...body, scene };
	}

	/** "Save to lead", or "Save it anyway" with `confirm`. */
	async save(confirm = false): Promise<void> {
		const payload = this.payload();
		if (!payload || this.saving) return;
		this.saving = true;
		this.saveError = '';
		this.mismatch = null;
		const reply = await saveEstimate(this.leadId, confirm ? { ...payload, confirmAddress: true } : payload);
		this.saving = false;
		const mismatch = readAddressMismatch(reply.status, reply.body);
		if (mismatch) {
			this.mismatch = { lead: mismatch.leadAddress || 'an address with no postcode', address: mismatch.estimateAddress || this.address };
			return;
		}
		const answer = reply.ok ? readSaveAnswer(reply.body) : null;
		if (!answer) {
			this.saveError = sendFailure(reply, 'save');
			return;
		}
		this.saved = {
			text: `Saved to ${this.leadName || 'the lead'}: ${answer.summary}.`,
			activityFailed: answer.activityFailed,
			savedId: answer.savedId,
			linkError: answer.linkError
		};
	}

	dontSave(): void {
		this.mismatch = null;
	}

	async email(): Promise<void> {
		const id = this.saved?.savedId;
		if (!id || this.emailing) return;
		this.emailing = true;
		this.emailResult = '';
		const reply = await emailEstimate(id);
		this.emailing = false;
		const answer = reply.ok ? readEmailAnswer(reply.body) : null;
		this.emailResult = answer ? `Emailed to ${answer.to}` : sendFailure(reply, 'send');
	}

	/** "Export for the client": the PDF goes to the picked file only. */
	async exportPdf(delivery: Delivery): Promise<void> {
		const payload = this.payload();
		if (!payload || this.exporting) return;
		this.exporting = true;
		this.pdfMessage = '';
		try {
			const answer = await exportEstimate(payload);
			if (!('bytes' in answer)) {
				this.pdfMessage = answer.status === 0 ? NO_ANSWER : ownText(answer) || `The PDF couldn’t be made (HTTP ${answer.status}). Try again.`;
				return;
			}
			await this.deliver(delivery, pdfFileName(answer.disposition), answer.bytes);
		} finally {
			this.exporting = false;
		}
	}

	/** "Share the PDF": the kept PDF, on the user's own tap. */
	async shareReadyPdf(delivery: Delivery): Promise<void> {
		const ready = this.pdfReady;
		if (ready) await this.deliver(delivery, ready.name, ready.bytes);
	}

	private async deliver(delivery: Delivery, name: string, bytes: Uint8Array): Promise<void> {
		const outcome = await deliverPdf(delivery, name, bytes);
		this.pdfReady = outcome.kind === 'needs-tap' ? { name, bytes } : null;
		this.pdfMessage = outcome.kind === 'needs-tap' ? 'The PDF is ready.' : outcome.kind === 'cancelled' ? '' : outcome.message;
	}

	dispose(): void {
		clearTimeout(this.estimateTimer);
		this.estimates.begin();
		this.finishPending();
		this.stopLead?.();
		this.locate.dispose();
	}
}

export const directionLabel = (direction: Direction) => DIRECTIONS.find((d) => d.direction === direction)?.label ?? direction;
