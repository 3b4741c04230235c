// The design screen's state: opening a saved design or analysing the located
// roof, the house and its party walls (cut on the web service, only the
// latest cut counting), the choices of faces and panels, and saving.
//
// A new design moves to saved once `create` answers; every later change
// marks it dirty until `update` answers. The blocking reason keeps a semi or
// terrace from being saved before its roof is cut at the party wall.

import { RequestSequence } from '$lib/async/request-sequence';
import { guardOf, initialChoices, readAnalysis, readChoices, readPartyWalls, readPrices, type Analysis, type PartyWalls } from './analysis';
import { failureText, roofAnalyse, roofCreate, roofLetter, roofOpen, roofSunlight, roofUpdate } from './client';
import type { Point } from './geometry';
import { houseProblem, isHouseType, readHouse, readPlotId, readSubject, wallsNeeded, type HouseType, type SubjectRequest } from './house-query';
import { cornersAround, latLngOnPhoto, type LatLng } from './mercator';
import { priceDesign, usageFromBill, usageFromKwh, type DesignChoices, type PriceList } from './pricing';
import { everyPanelBack, fillToUsage, initialFaceChoice, keptPanels, layoutProblem, movePanels, problemMessage, type FaceChoice } from './rules';
import { panelSunLine, readout, readSunlight, savedSunlightView, type SavedSunlightView, type Sunlight } from './sunlight';
import { fields, isObject, text, type Json } from '$lib/records/read';

export type Tab = 'faces' | 'panels' | 'quote' | 'sunlight';
export type SunView = 'photo' | 'sunlight' | 'both';

export interface DesignSubject {
	address: string;
	name: string;
	leadId?: string;
	customerId?: string;
}

function readDesignSubject(value: unknown): DesignSubject {
	const s = fields(value);
	return {
		address: text(s.address),
		name: text(s.name),
		...(text(s.leadId) ? { leadId: text(s.leadId) } : {}),
		...(text(s.customerId) ? { customerId: text(s.customerId) } : {})
	};
}

/** A note shown for a moment, such as a refused move. */
const NOTE_MS = 2600;

export class DesignState {
	loading = $state(true);
	opening = $state(false);
	elapsed = $state(0);
	error = $state('');
	analysis = $state.raw<Analysis | null>(null);
	photo = $state<string | null>(null);
	token = $state<string | null>(null);
	prices = $state.raw<PriceList | null>(null);
	subject = $state<DesignSubject>({ address: '', name: '' });
	choices = $state.raw<DesignChoices | null>(null);
	partyWalls = $state.raw<PartyWalls | null>(null);
	houseType = $state<HouseType | null>(null);
	/** Party walls drawn on the photo, in metres; each has one or two ends. */
	drawn = $state<Point[][]>([]);
	drawing = $state(false);
	cutHouse = $state.raw<unknown>(null);
	houseStepOpen = $state(false);
	noHouseRecorded = $state(false);
	cutting = $state(false);
	cutError = $state('');
	savedId = $state<string | null>(null);
	dirty = $state(false);
	saving = $state(false);
	tab = $state<Tab>('faces');
	selectedFace = $state<string | null>(null);
	unitRate = $state(26);
	sunlight = $state.raw<Sunlight | null>(null);
	sunView = $state<SunView>('photo');
	sunOpacity = $state(0.7);
	/** Whether the sunlight picture is drawn past the building too. */
	sunWhole = $state(false);
	/** The kept panel whose sunlight is read out, as "face:index". */
	picked = $state<string | null>(null);
	savedSunlight = $state.raw<SavedSunlightView | null>(null);
	/** The year and month of the saved sunlight's survey, when known. */
	sunlightDate = $state.raw<unknown>(null);
	fetchingSunlight = $state(false);
	note = $state('');
	/** The plot's own note, such as how sure the web service is of it. */
	plotNote = $state('');
	/** The year and month of the Land Registry plot the roof was measured in, when one was. */
	plotPublished = $state('');
	owner = $state(false);
	letter = $state<{ url: string; name: string } | null>(null);
	makingPdf = $state(false);

	request: SubjectRequest | null = null;
	pin: LatLng | null = null;
	query = new URLSearchParams();
	private readonly cuts = new RequestSequence();
	private timer: ReturnType<typeof setInterval> | undefined;
	private noteTimer: ReturnType<typeof setTimeout> | undefined;

	guard = $derived(guardOf(this.partyWalls));
	price = $derived(this.analysis && this.choices && this.prices ? priceDesign(this.analysis.faces, this.choices, this.prices, this.analysis.watts) : null);
	/** Whether the party walls may still be drawn and moved. */
	editable = $derived(!this.noHouseRecorded && this.partyWalls !== null && (this.savedId === null || this.cutHouse !== null));

	blockingReason = $derived.by((): string | null => {
		if (this.houseStepOpen) {
			const problem = houseProblem(
				this.houseType,
				this.drawn.map((w) => w.length)
			);
			return problem ? problem.split(':')[0] : 'Lay out the panels first';
		}
		if (this.savedId || this.houseType === 'detached' || this.partyWalls === null) return null;
		if (this.cutting) return 'Cutting the roof at the party wall';
		if (this.cutHouse) return null;
		return this.houseType === 'semi' ? 'Draw the party wall first' : 'Draw the party walls first';
	});

	/** The sunlight readout of the panels kept, each panel keyed "face:index". */
	sunReadout = $derived.by(() => {
		const sunlight = this.sunlight;
		const analysis = this.analysis;
		const choices = this.choices?.faces;
		if (!sunlight?.available || !analysis || !choices) return null;
		const kept = analysis.faces.flatMap((f) =>
			choices[f.id] ? keptPanels(f, choices[f.id]).map((p) => ({ key: `${f.id}:${p.index}`, corners: p.corners })) : []
		);
		const faces = analysis.faces.map((f) => ({ name: f.compass, outline: f.outline, fits: f.layouts[choices[f.id]?.orientation ?? f.preferred].length }));
		return { ...readout(sunlight.grid, faces, kept), keys: kept.map((k) => k.key) };
	});

	/** The picked panel's own sunlight line, while it is still kept. */
	pickedLine = $derived.by(() => {
		const at = this.sunReadout && this.picked ? this.sunReadout.keys.indexOf(this.picked) : -1;
		return at >= 0 ? panelSunLine(this.sunReadout!.panels[at]) : '';
	});

	canSave = $derived(
		Boolean(this.analysis) && !this.saving && !(this.savedId && !this.dirty) && (Boolean(this.savedId) || Boolean(this.token)) && !this.blockingReason
	);

	async start(params: URLSearchParams): Promise<void> {
		this.query = params;
		const id = params.get('id');
		this.loading = true;
		this.opening = Boolean(id);
		const began = Date.now();
		this.timer = setInterval(() => (this.elapsed = Math.floor((Date.now() - began) / 1000)), 250);
		try {
			if (id) await this.open(id);
			else await this.analyse(params);
		} finally {
			clearInterval(this.timer);
			this.loading = false;
		}
	}

	private async open(id: string): Promise<void> {
		const reply = await roofOpen(id);
		const body = fields(reply.body);
		const design = fields(body.design);
		const analysis = reply.ok ? readAnalysis(design.analysis) : null;
		if (!analysis) {
			this.error = failureText(reply) || 'The roof could not be analysed';
			return;
		}
		this.savedId = id;
		this.analysis = analysis;
		this.photo = typeof body.photo === 'string' && body.photo ? body.photo : null;
		this.prices = readPrices(body.prices);
		this.subject = readDesignSubject(design.subject);
		this.choices = readChoices(design.choices, analysis);
		this.partyWalls = readPartyWalls(body.partyWalls);
		this.drawn = this.partyWalls?.walls.map((w) => [...w]) ?? [];
		const house = fields(design.house);
		if (isHouseType(house.type)) {
			this.houseType = house.type;
			this.cutHouse = design.house;
		} else {
			this.noHouseRecorded = true;
			this.houseStepOpen = true;
		}
		this.unitRate = this.choices.usage?.unitRatePence ?? 26;
		this.keepSavedSunlight(design);
		this.selectFirstFace();
	}

	private async analyse(params: URLSearchParams): Promise<void> {
		this.request = readSubject(params);
		if (!this.request) {
			this.error = 'Pick a lead, a customer or an address first.';
			return;
		}
		this.pin = this.request.pin ?? null;
		const house = readHouse(params);
		const plot = readPlotId(params);
		let body: Json = { ...this.request };
		if (plot) body = { ...body, plot, ...(house ? { house: { type: house.type, walls: [] } } : {}) };
		else if (house && (house.type === 'detached' ? house.walls.length === 0 : house.walls.length >= 1 && house.walls.length <= wallsNeeded(house.type))) {
			body = { ...body, house };
		}
		const reply = await roofAnalyse(body);
		const answer = fields(reply.body);
		const analysis = reply.ok ? readAnalysis(answer.analysis) : null;
		if (!analysis) {
			this.error = failureText(reply) || 'The roof could not be analysed';
			return;
		}
		this.analysis = analysis;
		this.photo = typeof answer.photo === 'string' && answer.photo ? answer.photo : null;
		this.token = text(answer.token) || null;
		this.prices = readPrices(answer.prices);
		this.subject = { ...readDesignSubject(answer.subject) };
		if (!this.subject.address && 'address' in this.request) this.subject.address = this.request.address;
		this.choices = initialChoices(analysis);
		this.partyWalls = readPartyWalls(answer.partyWalls);
		this.sunlight = readSunlight(answer.sunlight);
		const plotHouse = fields(answer.plot).house;
		this.plotPublished = text(fields(answer.plot).published);
		this.plotNote = text(fields(answer.plot).note);
		this.houseType = isHouseType(plotHouse) ? plotHouse : (house?.type ?? null);
		const carried = this.partyWalls?.house;
		if (carried) {
			this.cutHouse = carried;
			this.drawn = this.partyWalls!.walls.map((w) => [...w]);
		} else if (!this.partyWalls && this.houseType === 'detached') this.cutHouse = { type: 'detached', walls: [] };
		else {
			this.houseStepOpen = true;
			this.drawing = wallsNeeded(this.houseType) > 0 && this.drawn.length === 0 && this.partyWalls !== null;
		}
		this.selectFirstFace();
	}

	private selectFirstFace(): void {
		const faces = this.analysis?.faces ?? [];
		this.selectedFace = (faces.find((f) => this.choices?.faces[f.id]?.on) ?? faces[0])?.id ?? null;
	}

	/** The house step's picker. */
	chooseType(type: HouseType): void {
		this.houseType = type;
		this.drawn = this.drawn.slice(0, wallsNeeded(type));
		this.drawing = this.editable && wallsNeeded(type) > 0 && this.drawn.filter((w) => w.length === 2).length === 0;
		this.dirty = true;
	}

	/** A tap on the photo while drawing: the other end of an open wall, else a new wall. */
	placeEnd(at: Point): void {
		const open = this.drawn.findIndex((w) => w.length === 1);
		if (open >= 0) this.drawn[open] = [this.drawn[open][0], at];
		else if (this.drawn.length < wallsNeeded(this.houseType)) this.drawn = [...this.drawn, [at]];
		const complete = this.drawn.filter((w) => w.length === 2).length;
		if (!this.drawn.some((w) => w.length === 1) && complete >= 1) {
			this.drawing = false;
			if (!this.houseStepOpen) this.cut();
		}
	}

	moveEnd(wall: number, end: number, to: Point): void {
		this.drawn[wall][end] = to;
	}

	/** A wall end let go, or nudged: the roof is cut again once the step is closed. */
	settleEnd(): void {
		if (!this.houseStepOpen) this.cut();
	}

	removeWall(index: number): void {
		this.drawn = this.drawn.filter((_, i) => i !== index);
		this.dirty = true;
		if (!this.drawn.some((w) => w.length === 2)) {
			this.houseStepOpen = true;
			this.drawing = true;
			this.cutHouse = null;
		} else this.cut();
	}

	clearWalls(): void {
		this.drawn = [];
	}

	/** Stops drawing; a wall with one end is dropped. */
	cancelDrawing(): void {
		this.drawing = false;
		this.drawn = this.drawn.filter((w) => w.length === 2);
	}

	/** "Lay out the panels". */
	async layOut(): Promise<string | null> {
		if (!this.houseType) return 'Pick the kind of house first: detached, semi-detached or terraced.';
		if (this.noHouseRecorded || this.partyWalls === null) {
			this.cutHouse = this.houseType === 'detached' ? { type: 'detached', walls: [] } : null;
			this.closeStep();
			return null;
		}
		const problem = houseProblem(
			this.houseType,
			this.drawn.map((w) => w.length)
		);
		if (problem) return problem;
		if (this.houseType === 'detached' && this.drawn.length === 0) {
			this.cutHouse = { type: 'detached', walls: [] };
			this.closeStep();
			return null;
		}
		if (await this.cut()) this.closeStep();
		return null;
	}

	private closeStep(): void {
		this.houseStepOpen = false;
		this.drawing = false;
	}

	/** The photo's corners, as sent or as a photo of its size centred on the pin. */
	private corners() {
		const a = this.analysis;
		if (!a) return null;
		if (a.photo.corners) return a.photo.corners;
		return this.pin ? cornersAround(this.pin, a.photo.widthM, a.photo.heightM) : null;
	}

	async cut(): Promise<boolean> {
		const analysis = this.analysis;
		const corners = this.corners();
		if (!analysis || !this.token || !this.photo || !corners || !this.houseType) return false;
		const walls = this.drawn.filter((w) => w.length === 2).map((w) => w.map((p) => latLngOnPhoto(p, corners, analysis.photo.widthM, analysis.photo.heightM)));
		const house = { type: this.houseType, walls };
		const token = this.cuts.begin();
		this.cutting = true;
		this.cutError = '';
		const reply = await roofAnalyse({ token: this.token, photo: this.photo, house });
		if (!this.cuts.isCurrent(token)) return false;
		this.cutting = false;
		const answer = fields(reply.body);
		if (!reply.ok) {
			this.cutError = failureText(reply) || 'The roof could not be cut at the party wall';
			return false;
		}
		const cutAnalysis = readAnalysis(answer.analysis);
		const partyWalls = readPartyWalls(answer.partyWalls);
		if (!cutAnalysis || !partyWalls) {
			this.cutError = 'The website can’t cut a roof at a party wall yet, so the panels may run onto next door’s roof. Take those off by hand.';
			return false;
		}
		this.analysis = cutAnalysis;
		this.partyWalls = partyWalls;
		if (text(answer.token)) this.token = text(answer.token);
		const sunlight = readSunlight(answer.sunlight);
		if (sunlight) this.sunlight = sunlight;
		const faces = Object.fromEntries(cutAnalysis.faces.map((f) => [f.id, initialFaceChoice(f)]));
		let choices: DesignChoices = { ...(this.choices ?? initialChoices(cutAnalysis)), faces };
		if (choices.usage) choices = { ...choices, faces: fillToUsage(cutAnalysis.faces, faces, choices.usage.kwhYear, guardOf(partyWalls)) };
		this.choices = choices;
		this.cutHouse = partyWalls.house ?? house;
		this.dirty = true;
		return true;
	}

	private setFace(id: string, choice: FaceChoice): void {
		if (!this.choices) return;
		this.choices = { ...this.choices, faces: { ...this.choices.faces, [id]: choice } };
		this.dirty = true;
	}

	setChoices(next: DesignChoices): void {
		this.choices = next;
		this.dirty = true;
	}

	toggleFace(id: string, on: boolean): void {
		const choice = this.choices?.faces[id];
		if (choice) this.setFace(id, { ...choice, on });
	}

	setOrientation(id: string, orientation: 'portrait' | 'landscape'): void {
		const choice = this.choices?.faces[id];
		if (choice) this.setFace(id, { on: choice.on, orientation, removed: [], ...(choice.shift ? { shift: choice.shift } : {}) });
	}

	takeOff(faceId: string, index: number): void {
		const choice = this.choices?.faces[faceId];
		if (choice && !choice.removed.includes(index)) this.setFace(faceId, { ...choice, removed: [...choice.removed, index] });
	}

	/** Puts a panel back, unless it breaks a rule. */
	putBack(faceId: string, index: number): void {
		const face = this.analysis?.faces.find((f) => f.id === faceId);
		const choice = this.choices?.faces[faceId];
		if (!face || !choice) return;
		const next = { ...choice, removed: choice.removed.filter((i) => i !== index) };
		const problem = layoutProblem(face, next, [index], this.guard);
		if (problem) this.showNote(`${problemMessage(problem, this.guard)}: move the panels to make room first.`);
		else this.setFace(faceId, next);
	}

	/** Moves a panel or the face's layout; a refused move is undone with a note. */
	move(faceId: string, target: 'all' | number, d: Point): void {
		const face = this.analysis?.faces.find((f) => f.id === faceId);
		const choice = this.choices?.faces[faceId];
		if (!face || !choice) return;
		const result = movePanels(face, choice, target, d, this.guard);
		if (result.problem) this.showNote(`${problemMessage(result.problem, this.guard)}: moved back.`);
		else if (result.choice !== choice) this.setFace(faceId, result.choice);
	}

	showNote(note: string): void {
		clearTimeout(this.noteTimer);
		this.note = note;
		this.noteTimer = setTimeout(() => (this.note = ''), NOTE_MS);
	}

	/** A usage or bill typed: the best panels of the faces in use are kept until they make it. */
	setUsage(kind: 'kwh' | 'bill', value: number): void {
		if (!this.analysis || !this.choices || !(value > 0)) return;
		const usage = kind === 'kwh' ? usageFromKwh(value, this.unitRate) : usageFromBill(value, this.unitRate);
		this.setChoices({ ...this.choices, usage, faces: fillToUsage(this.analysis.faces, this.choices.faces, usage.kwhYear, this.guard) });
	}

	/** A rate keeps the usage's kWh and works out its bill again; the panels stay. */
	setRate(rate: number): void {
		if (!(rate > 0)) return;
		this.unitRate = rate;
		if (this.choices?.usage) this.setChoices({ ...this.choices, usage: usageFromKwh(this.choices.usage.kwhYear, rate) });
	}

	everyPanelBack(): void {
		if (this.choices) this.setChoices({ ...this.choices, faces: everyPanelBack(this.choices.faces) });
	}

	/** Saves the design; gives the toast to show, or the error. */
	async save(): Promise<{ ok: string; failed?: boolean } | { error: string } | { owner: true }> {
		if (this.blockingReason) return { error: `${this.blockingReason}.` };
		if (!this.savedId && !this.subject.leadId && !this.subject.customerId && !this.owner) return { owner: true };
		this.saving = true;
		try {
			if (this.savedId) {
				const reply = await roofUpdate(this.savedId, { choices: this.choices });
				if (!reply.ok) return { error: failureText(reply) || 'The design could not be saved' };
				this.keepSavedSunlight(fields(reply.body).design);
				this.dirty = false;
				return { ok: 'Design saved' };
			}
			if (!this.token || !this.photo) return { error: 'This analysis cannot be saved. Analyse the roof again.' };
			const reply = await roofCreate({
				subject: this.subject,
				token: this.token,
				photo: this.photo,
				choices: this.choices,
				...(this.partyWalls && this.cutHouse ? { house: this.cutHouse } : {})
			});
			const body = fields(reply.body);
			if (!reply.ok || !text(body.id)) return { error: failureText(reply) || 'The design could not be saved' };
			this.savedId = text(body.id);
			this.dirty = false;
			return body.timeline === 'failed' ? { ok: 'Design saved, but it could not be added to the lead’s timeline', failed: true } : { ok: 'Design saved' };
		} finally {
			this.saving = false;
		}
	}

	/** The owner dialog's choice: a new design takes them and is saved; a saved one is attached. */
	async attach(
		who: { leadId?: string; customerId?: string; name: string; address: string } | null
	): Promise<{ ok: string; failed?: boolean } | { error: string } | { owner: true }> {
		if (!this.savedId) {
			if (who) this.subject = { ...this.subject, ...who, address: this.subject.address || who.address };
			this.owner = true;
			const result = await this.save();
			this.owner = false;
			return result;
		}
		if (!who) return { error: '' };
		const subject = { ...this.subject, ...who, address: this.subject.address || who.address };
		const reply = await roofUpdate(this.savedId, { subject });
		if (!reply.ok) return { error: failureText(reply) || 'The design could not be attached' };
		this.subject = subject;
		return { ok: `Design saved to ${who.name || 'their profile'}` };
	}

	/** The saved sunlight of a design answer, with the month of its survey when the answer names one. */
	private keepSavedSunlight(design: unknown, imageryDate?: unknown): void {
		this.savedSunlight = savedSunlightView(design);
		const date = imageryDate ?? fields(fields(design).sunlight).imageryDate;
		if (date !== undefined) this.sunlightDate = date;
	}

	/** Asks Google for a saved design's sunlight; gives the toast to show, or the error. */
	async fetchSunlight(): Promise<{ ok: string } | { error: string }> {
		if (!this.savedId) return { error: 'The sunlight could not be fetched' };
		this.fetchingSunlight = true;
		try {
			const reply = await roofSunlight(this.savedId);
			const body = fields(reply.body);
			if (!reply.ok || !isObject(body.design)) return { error: failureText(reply) || 'The sunlight could not be fetched' };
			this.keepSavedSunlight(body.design, body.imageryDate);
			return { ok: 'Sunlight fetched' };
		} finally {
			this.fetchingSunlight = false;
		}
	}

	async makeLetter(price: boolean): Promise<string | null> {
		if (!this.savedId) return null;
		this.makingPdf = true;
		try {
			const reply = await roofLetter(this.savedId, price);
			const body = fields(reply.body);
			if (!reply.ok || !text(body.url)) return `The PDF wasn't made: ${failureText(reply) || 'no file came back'}`;
			this.letter = { url: text(body.url), name: text(body.name) || 'Roof design.pdf' };
			return null;
		} finally {
			this.makingPdf = false;
		}
	}

	dispose(): void {
		clearInterval(this.timer);
		clearTimeout(this.noteTimer);
		this.cuts.begin();
	}
}
