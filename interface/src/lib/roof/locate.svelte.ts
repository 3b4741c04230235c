// The locate screen's state: the located subject and its pin, the satellite
// photo around it, the Land Registry plot check 350 ms after the pin settles,
// the house type and the party walls drawn on the photo. Photo loads and plot
// checks keep only their latest answer.

import { RequestSequence } from '$lib/async/request-sequence';
import { failureText, roofLocate, roofPlot, roofSatellite } from './client';
import { houseParams, houseProblem, readHouse, readSubject, wallsNeeded, type HouseType, type SubjectRequest, type Wall } from './house-query';
import { degrees7, MAX_ZOOM, MIN_ZOOM, offsetMetres, type LatLng } from './mercator';
import { plotInUse, plotQuestion, readLatLng, readPlotAnswer, UNAVAILABLE_PLOT, type PlotAnswer } from './plot';
import { text, type Json } from '$lib/records/read';

const PLOT_DELAY_MS = 350;

export interface Photo {
	url: string;
	centre: LatLng;
	zoom: number;
}

export interface LocatedSubject {
	address: string;
	name: string;
}

export class LocateState {
	request: SubjectRequest | null = null;
	status = $state<'none' | 'locating' | 'ready' | 'failed'>('locating');
	error = $state('');
	subject = $state<LocatedSubject | null>(null);
	precise = $state(true);
	kind = $state('interpolated');
	pin = $state<LatLng | null>(null);
	/** How the pin last moved: by hand, onto the plot's address point, or not at all. */
	moved = $state<'hand' | 'plot' | null>(null);
	zoom = $state(20);
	photo = $state<Photo | null>(null);
	photoError = $state('');
	plot = $state.raw<PlotAnswer | null>(null);
	usePlot = $state(true);
	house = $state<HouseType | null>(null);
	/** Drawn party walls, each with its one or two ends. */
	walls = $state<LatLng[][]>([]);
	drawing = $state(false);
	message = $state('');

	private readonly photos = new RequestSequence();
	private readonly plots = new RequestSequence();
	private plotTimer: ReturnType<typeof setTimeout> | undefined;
	private pinFromQuery = false;

	question = $derived(plotQuestion(this.plot, this.usePlot));
	inUse = $derived(plotInUse(this.plot, this.usePlot));
	needsWalls = $derived(!this.inUse && wallsNeeded(this.house) > 0);
	complete = $derived(this.walls.filter((w) => w.length === 2).length);
	canAnalyse = $derived(Boolean(this.pin && this.subject && this.photo) && this.question.state === 'settled');

	async start(params: URLSearchParams): Promise<void> {
		this.request = readSubject(params);
		const house = readHouse(params);
		if (house) {
			this.house = house.type;
			this.walls = house.walls.map((w) => [...w]);
		}
		if (!this.request) {
			this.status = 'none';
			return;
		}
		this.pinFromQuery = Boolean(this.request.pin);
		this.status = 'locating';
		const reply = await roofLocate(this.request);
		const body = (reply.ok && typeof reply.body === 'object' && reply.body ? reply.body : null) as Json | null;
		const pin = body ? readLatLng(body) : null;
		if (!body || !pin) {
			this.error = failureText(reply) || 'The address could not be found';
			this.status = 'failed';
			return;
		}
		const subject = (typeof body.subject === 'object' && body.subject ? body.subject : {}) as Json;
		this.subject = { address: text(subject.address) || ('address' in this.request ? this.request.address : ''), name: text(subject.name) };
		this.precise = body.precise !== false;
		this.kind = this.pinFromQuery ? 'pin' : text(body.kind) || (this.precise ? 'interpolated' : 'area');
		this.pin = pin;
		this.zoom = this.precise ? 20 : 18;
		this.status = 'ready';
		this.checkPlot(0);
		this.loadPhoto();
	}

	async loadPhoto(): Promise<void> {
		if (!this.pin) return;
		const token = this.photos.begin();
		const centre = this.pin;
		const zoom = this.zoom;
		this.photoError = '';
		const answer = await roofSatellite(centre, zoom);
		if (!this.photos.isCurrent(token)) {
			if ('url' in answer) URL.revokeObjectURL(answer.url);
			return;
		}
		if ('error' in answer) {
			this.photoError = answer.error || 'The map could not be loaded';
			return;
		}
		if (this.photo) URL.revokeObjectURL(this.photo.url);
		this.photo = { url: answer.url, centre, zoom };
	}

	private checkPlot(delay = PLOT_DELAY_MS): void {
		clearTimeout(this.plotTimer);
		const token = this.plots.begin();
		this.plot = null;
		this.plotTimer = setTimeout(async () => {
			const pin = this.pin;
			if (!pin) return;
			const kind = this.moved === 'hand' ? 'pin' : this.kind;
			const address = this.subject?.address;
			const reply = await roofPlot({ lat: pin.lat, lng: pin.lng, kind, ...(kind !== 'pin' && address ? { address } : {}) });
			if (!this.plots.isCurrent(token)) return;
			const answer = reply.ok ? readPlotAnswer(reply.body) : UNAVAILABLE_PLOT;
			this.plot = answer;
			if (answer.status !== 'unavailable' && answer.point) {
				this.pin = answer.point;
				this.moved = 'plot';
			}
		}, delay);
	}

	/** The surveyor moved the pin. */
	movePin(to: LatLng): void {
		this.pin = to;
		this.moved = 'hand';
		this.message = '';
		this.checkPlot();
	}

	nudgePin(east: number, south: number): void {
		if (this.pin) this.movePin(offsetMetres(this.pin, east, south));
	}

	tap(at: LatLng): void {
		if (!(this.drawing && this.needsWalls)) return this.movePin(at);
		const open = this.walls.findIndex((w) => w.length === 1);
		if (open >= 0) this.walls[open] = [this.walls[open][0], at];
		else if (this.walls.length < wallsNeeded(this.house)) this.walls = [...this.walls, [at]];
		this.message = '';
	}

	moveEnd(wall: number, end: number, to: LatLng): void {
		this.walls[wall][end] = to;
	}

	setZoom(zoom: number): void {
		this.zoom = Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, zoom));
		this.loadPhoto();
	}

	chooseType(type: HouseType): void {
		this.house = type;
		this.walls = this.inUse ? [] : this.walls.slice(0, wallsNeeded(type));
		this.message = '';
		if (this.needsWalls && !this.walls.some((w) => w.length === 2)) this.drawing = true;
	}

	setUsePlot(use: boolean): void {
		this.usePlot = use;
		this.drawing = !use && this.needsWalls && this.complete === 0;
	}

	clearWalls(): void {
		this.walls = [];
	}

	/** The design screen's address, or the message that stops the analysis. */
	analyse(): { to: string } | { message: string } {
		if (!this.pin || !this.request) return { message: '' };
		if (!this.inUse) {
			const problem = houseProblem(
				this.house,
				this.walls.map((w) => w.length)
			);
			if (problem) return { message: problem };
		}
		const r = this.request;
		const subject: [string, string][] =
			'leadId' in r ? [['leadId', r.leadId]] : 'customerId' in r ? [['customerId', r.customerId]] : [['address', this.subject?.address || r.address]];
		const place: [string, string][] = [
			['lat', degrees7(this.pin.lat)],
			['lng', degrees7(this.pin.lng)]
		];
		const house: [string, string][] =
			this.inUse && this.plot?.plot
				? [['plot', this.plot.plot.id]]
				: houseParams({ type: this.house ?? 'detached', walls: this.walls.filter((w) => w.length === 2) as Wall[] });
		return { to: `/roof/design?${new URLSearchParams([...subject, ...place, ...house])}` };
	}

	dispose(): void {
		clearTimeout(this.plotTimer);
		this.photos.begin();
		this.plots.begin();
		if (this.photo) URL.revokeObjectURL(this.photo.url);
	}
}
