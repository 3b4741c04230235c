// The person panel's state and its writes: what is open, the one write at a
// time, and how each answer is taken in, toasted and told to other screens.

import { fromStore, get } from 'svelte/store';
import { defaultNextStep } from '$lib/calls/outcomes';
import { callBar } from '$lib/calls/phone/call-bar';
import type { RequestMode } from '$lib/calendar/requests';
import { showToast } from '$lib/ui/toast';
import { companyName, tenantService } from '$lib/website';
import { idempotencyKey } from '$lib/website/idempotency';
import { isSalesFailure, salesApi, salesDataIsLive, salesViewer } from '$lib/sales-data/api';
import { tellPersonChanged } from '$lib/sales-data/api/state';
import type { AppointmentRequest, StateChange } from '$lib/sales-data/records';
import { afterTaking } from '$lib/sales-data/wording/handover';
import { retryText, theyWereNotTold } from '$lib/sales-data/wording/appointments';
import { firstName } from '$lib/sales-data/wording/names';
import { reasonText } from '$lib/native';
import { callServiceAvailable } from '../video/client';
import type { ComposeChannel } from './composer';
import { logAccess, UNDO_LINE_MS } from './log-entries';
import { actionMove, bookingMove, panelRoles, stillUntold, type PanelId } from './panel-moves';
import { rowActions } from './panel-lines';
import { panelState } from './panel-state';
import { errorText, madeDocument, sentText, videoRefusal, type MadeDocument, type TabId } from './panel-texts';
import { PersonLoader } from './person-loader.svelte';
import type { RowAction } from './row-fit';
import type { StageControls } from './stage-bar';
import type { TimelineFilter } from './timeline';
import { whatsAppWindow } from './whatsapp-window';

export type OpenDialog =
	| { kind: 'handover'; book: 'virtual' | 'onsite' }
	| { kind: 'appointment'; appointment: { id: string; kind: string; at: string | null } }
	| { kind: 'request'; request: AppointmentRequest; mode: RequestMode };

/** How the panel opens for a person. */
export interface Opening {
	compose: ComposeChannel | null;
	composeText?: string;
	filter: TimelineFilter;
	tab: TabId;
}

export class PanelController {
	readonly viewer = salesViewer();
	readonly company = companyName();
	readonly roles = panelRoles(this.viewer.role);
	readonly loader = new PersonLoader(salesApi);
	private readonly bar = fromStore(callBar.state);
	private readonly service = fromStore(tenantService);

	now = $state(Date.now());
	tab = $state<TabId>('chat');
	chatFilter = $state<TimelineFilter>('all');
	channel = $state<ComposeChannel>('note');
	private channelChosen = false;
	panel = $state<PanelId | null>(null);
	panelKey = idempotencyKey();
	bookingKind = $state<'virtual' | 'onsite'>('virtual');
	prefill = $state<{ seq: number; body: string; subject?: string } | null>(null);
	documents = $state<MadeDocument[]>([]);
	undoLine = $state<{ text: string; eventId: string | null } | null>(null);
	private undoTimer: ReturnType<typeof setTimeout> | undefined;
	videoOpen = $state(false);
	busy = $state(false);
	overflow = $state<RowAction[]>([]);
	placingGoTo = $state(false);
	gotoCall = $state<{ personKey: string; at: number } | null>(null);
	dialog = $state<OpenDialog | null>(null);
	request = $state<AppointmentRequest | null>(null);
	private requestRead = 0;
	/** The conversation is read well up from its newest, or a message is being typed: the status area folds away. */
	scrolledUp = $state(false);
	typing = $state(false);
	/** Set while a sent message is on its way in: it is followed even when the view is scrolled up. */
	sentSomething = false;

	readonly person = $derived(this.loader.person);
	readonly s = $derived(this.person ? panelState(this.person, this.viewer, this.now) : null);
	readonly firstName = $derived(firstName(this.person?.name));
	readonly wa = $derived(whatsAppWindow(this.person?.whatsappWindowClosesAt, this.now));
	readonly access = $derived(this.s ? logAccess(this.s) : 'notes');
	readonly hide = $derived((this.scrolledUp || this.typing) && this.tab === 'chat');
	readonly sender = $derived({
		repName: this.viewer.name,
		email: this.viewer.email,
		companyName: this.company,
		emailDomain: this.service.current.company.emailDomain || null,
		salesMailbox: this.service.current.company.salesMailbox || null
	});
	readonly actions = $derived(
		rowActions(this.s, this.person, {
			tab: this.tab,
			channel: this.channel,
			panel: this.panel,
			videoOpen: this.videoOpen,
			callFree: this.bar.current.phase === 'idle' && !this.placingGoTo
		})
	);

	/** Everything starts afresh for each person. */
	open(key: string, o: Opening): void {
		this.tab = o.compose ? 'chat' : o.tab;
		this.chatFilter = o.filter;
		this.channel = o.compose ?? 'note';
		this.channelChosen = !!o.compose;
		if (o.compose && o.composeText) this.prefill = { seq: (this.prefill?.seq ?? 0) + 1, body: o.composeText };
		this.panel = null;
		this.videoOpen = false;
		this.documents = [];
		this.undoLine = null;
		this.dialog = null;
		this.request = null;
		this.scrolledUp = false;
		void this.loader.open(key);
		void this.readRequest(key);
	}

	/** Another screen's change of this person (a null key: of anyone). */
	changed(personKey: string | null, state: Parameters<PersonLoader['take']>[0] | null): void {
		if (personKey !== null && personKey !== this.loader.key) return;
		void this.readRequest(this.loader.key);
		if (state && personKey === this.loader.key) this.loader.take(state);
		else void this.loader.reload();
	}

	/** While the user may not message, and until a channel is chosen, only notes can be written. */
	keepToNotes(): void {
		if (this.channel === 'note') return;
		if ((this.s && !this.s.canMessage) || (this.person && !this.channelChosen)) this.channel = 'note';
	}

	/** The customer's pending appointment request for this person; only the newest read counts, a failure shows none. */
	async readRequest(key: string): Promise<void> {
		const read = ++this.requestRead;
		try {
			const { requests } = await salesApi().appointmentRequests('pending');
			if (read === this.requestRead && key === this.loader.key) this.request = requests.find((r) => r.personKey === key && r.status === 'pending') ?? null;
		} catch {
			if (read === this.requestRead) this.request = null;
		}
	}

	/** Runs one write for the shown person; null when it failed (already reported). */
	async write(what: string, run: (key: string) => Promise<StateChange>, success?: string, withHandover = false): Promise<StateChange | null> {
		if (this.busy) return null;
		this.busy = true;
		const key = this.loader.key;
		try {
			const change = await run(key);
			this.loader.apply(key, change, withHandover);
			if (success && key === this.loader.key) showToast(success, 'success');
			return change;
		} catch (error) {
			if (key === this.loader.key) showToast(errorText(what, error), 'error');
			return null;
		} finally {
			this.busy = false;
		}
	}

	/** A write whose answer the panel's own form takes in: only the busy mark is kept here. */
	async holding<T>(run: () => Promise<T>): Promise<T> {
		this.busy = true;
		try {
			return await run();
		} finally {
			this.busy = false;
		}
	}

	openPanel(next: PanelId | null): void {
		this.panel = this.panel === next ? null : next;
		this.panelKey = idempotencyKey();
	}

	openComposer(c: ComposeChannel, body?: string, subject?: string): void {
		this.tab = 'chat';
		this.channel = c;
		this.channelChosen = true;
		this.panel = null;
		if (body !== undefined) this.prefill = { seq: (this.prefill?.seq ?? 0) + 1, body, subject };
	}

	action(id: RowAction | 'more'): void {
		const move = actionMove(id);
		if (move.to === 'panel') return this.openPanel(move.panel);
		if (move.to === 'compose') return this.openComposer(move.channel);
		if (move.to === 'call') return void this.call();
		this.panel = null;
		void this.startVideo();
	}

	private async startVideo(): Promise<void> {
		const live = salesDataIsLive();
		const refusal = videoRefusal(live, !live || (await callServiceAvailable()), this.service.current ? this.company : null);
		if (refusal) return showToast(refusal, 'error');
		this.videoOpen = true;
	}

	/** Rings the person through GoTo when the user's calls go that way, else asks the call bar to place it. */
	async call(): Promise<void> {
		const person = this.person;
		if (!person || this.placingGoTo) return;
		this.panel = null;
		const target = { personKey: person.personKey, name: person.name || 'them', number: person.phone };
		if (!salesDataIsLive() || !(await callBar.ringsGoTo())) {
			callBar.askToCall(target);
			return;
		}
		this.placingGoTo = true;
		const started = Date.now();
		try {
			const answer = await callBar.callWithGoTo(target.personKey);
			if (answer) {
				showToast([answer.message, answer.hint].filter(Boolean).join(' '), 'success', 10_000);
				this.gotoCall = { personKey: target.personKey, at: started };
			} else {
				// The bar words the failure; here it is a toast, as for the panel's other actions.
				const failure = get(callBar.state).error;
				if (failure) showToast(failure, 'error');
				callBar.clearError();
			}
		} finally {
			this.placingGoTo = false;
		}
	}

	/** A report or outcome logged from the log panel: taken in, with a short while to undo it. */
	logged(change: StateChange, text: string): void {
		this.loader.apply(this.loader.key, change);
		this.panel = null;
		showToast(text, 'success');
		clearTimeout(this.undoTimer);
		this.undoLine = { text, eventId: change.event?.id ?? null };
		this.undoTimer = setTimeout(() => (this.undoLine = null), UNDO_LINE_MS);
	}

	async undoLog(): Promise<void> {
		const id = this.undoLine?.eventId;
		this.undoLine = null;
		if (id) await this.write("It wasn't undone", (k) => salesApi().removeReport(k, id), 'Undone');
	}

	async afterSend(change: StateChange, sent: ComposeChannel): Promise<void> {
		this.sentSomething = true;
		this.loader.apply(this.loader.key, change);
		const step = defaultNextStep(change.sales.nextStep, sent, Date.now());
		if (step) {
			const key = this.loader.key;
			try {
				this.loader.apply(key, await salesApi().setNextStep(key, { ...step }, { idempotencyKey: idempotencyKey() }));
			} catch (error) {
				showToast(errorText("The next step wasn't set", error), 'error');
			}
		}
		showToast(sentText(sent), 'success');
	}

	setStage = async (body: Record<string, unknown>, key = idempotencyKey()): Promise<boolean> => {
		const change = await this.write("The stage wasn't changed", (k) => salesApi().setStage(k, body, { idempotencyKey: key }));
		this.panel = null;
		return change !== null;
	};

	archive = (b: { reason: string; note?: string }) =>
		this.rereadAfter('Not archived', (k) => salesApi().archive(k, b, { idempotencyKey: idempotencyKey() }), 'Archived');
	reactivate = () =>
		this.rereadAfter('Not reactivated', (k) => salesApi().reactivate(k, { idempotencyKey: idempotencyKey() }), 'Reactivated: back on the lists, at New');

	/** What the stage pill and the Details tab's status bar both show and do. */
	readonly stageControls: StageControls | null = $derived(
		this.person && this.s
			? {
					stage: this.person.sales.stage,
					closedReason: this.person.sales.closedReason,
					archivedHere: this.s.archivedHere,
					locked: !!this.s.lockOwner,
					busy: this.busy,
					onstage: this.setStage,
					onarchive: this.archive,
					onreactivate: this.reactivate
				}
			: null
	);

	private async rereadAfter(what: string, run: (k: string) => Promise<StateChange>, success: string): Promise<boolean> {
		if (!(await this.write(what, run, success))) return false;
		void this.loader.reload();
		return true;
	}

	/** The log picker's and the status area's way into booking: the appointment, the hand-over, or the booking form. */
	book = (kind: 'virtual' | 'onsite'): void => {
		const move = this.s && bookingMove(this.s);
		if (!move) return;
		if (move.to === 'appointment') this.dialog = { kind: 'appointment', appointment: move.appointment };
		else if (move.to === 'handover') this.dialog = { kind: 'handover', book: kind };
		else {
			this.bookingKind = kind;
			this.panel = null;
			this.openPanel('survey');
		}
	};

	async bookSurvey(survey: unknown): Promise<void> {
		try {
			const change = await salesApi().setStage(this.loader.key, { stage: 'survey_booked', survey }, { idempotencyKey: this.panelKey });
			this.loader.apply(this.loader.key, change);
			this.panel = null;
		} catch (error) {
			showToast(errorText("It wasn't booked", error), 'error');
			if (isSalesFailure(error) && error.serverCode === 'appointment_stands') {
				this.panel = null;
				void this.loader.reload();
			}
		}
	}

	/** A write from one of the action panels, which closes once it is done. */
	async fromPanel(what: string, run: (key: string) => Promise<StateChange>, success?: string): Promise<void> {
		await this.write(what, run, success);
		this.panel = null;
	}

	async take(): Promise<void> {
		const person = this.person;
		if (this.busy || !person?.handover) return;
		const key = this.loader.key;
		const h = person.handover;
		const back = h.from?.uid === this.viewer.uid;
		this.busy = true;
		try {
			const change = await salesApi().takeFromPool(person.leadId, { idempotencyKey: idempotencyKey() });
			this.loader.apply(key, change, true);
			if (key === this.loader.key) showToast(afterTaking(person.name || null, back, !!(change.handover ?? h).ownerStays), 'success');
		} catch (error) {
			if (key !== this.loader.key) return;
			if (isSalesFailure(error) && error.status === 409) {
				showToast(error.message, 'error');
				tellPersonChanged(key);
			} else showToast(errorText("It wasn't taken", error), 'error');
		} finally {
			this.busy = false;
		}
	}

	async tellAgain(): Promise<void> {
		if (this.busy) return;
		const key = this.loader.key;
		this.busy = true;
		try {
			const change = await salesApi().retryAppointmentOutcome(key, { idempotencyKey: idempotencyKey() });
			this.loader.apply(key, change);
			const left = stillUntold(change, this.person?.appointmentProblem);
			if (key === this.loader.key) showToast(retryText(left), left === null ? 'success' : 'info');
			void this.loader.reload();
		} catch (error) {
			if (key === this.loader.key) showToast(theyWereNotTold(reasonText(error)), 'error');
		} finally {
			this.busy = false;
		}
	}

	async makeDocument(kind: 'solar_report' | 'quote' | 'invoice', saleId?: string): Promise<void> {
		const person = this.person;
		if (this.busy || !person) return;
		this.busy = true;
		try {
			const doc = madeDocument(await salesApi().generateDocument(person.personKey, { kind, ...(saleId ? { saleId } : {}) }));
			this.documents = [...this.documents, doc];
			showToast(`${doc.name} is ready`, 'success');
			this.panel = null;
		} catch (error) {
			showToast(errorText("The document wasn't made", error), 'error');
		} finally {
			this.busy = false;
		}
	}

	async copyText(text: string): Promise<void> {
		try {
			await navigator.clipboard.writeText(text);
			showToast('Copied', 'success');
		} catch {
			showToast("Couldn't copy", 'error');
		}
	}

	dispose(): void {
		clearTimeout(this.undoTimer);
	}
}
