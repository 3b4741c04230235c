// The person panel's data: the person and their shown events, loaded for one
// key at a time. An answer for a key the panel has moved away from is
// dropped; so is a write's answer, which `apply` takes only for its key.

import type { Person, SalesEvent, StateChange } from '$lib/sales-data/records';
import type { SalesBackend } from '$lib/sales-data/api/types';
import { tellPersonChanged } from '$lib/sales-data/api/state';
import { timelineOrder } from '$lib/sales-data/rules/timeline';
import { reasonText } from '$lib/native';

const sorted = (events: readonly SalesEvent[]) => [...timelineOrder(events).events];

export class PersonLoader {
	key = $state('');
	person = $state<Person | null>(null);
	events = $state<SalesEvent[]>([]);
	nextBefore = $state<string | null>(null);
	error = $state<string | null>(null);
	loadingOlder = $state(false);
	/** Older pages were read in this visit: reloads then merge rather than replace. */
	private older = false;
	private loads = 0;

	constructor(private api: () => SalesBackend) {}

	/** Starts afresh for `key`. */
	open(key: string): Promise<void> {
		this.key = key;
		this.person = null;
		this.events = [];
		this.nextBefore = null;
		this.error = null;
		this.older = false;
		this.loadingOlder = false;
		return this.reload();
	}

	async reload(): Promise<void> {
		const key = this.key;
		const load = ++this.loads;
		try {
			const api = this.api();
			const [person, page] = await Promise.all([api.person(key), api.timeline(key)]);
			if (key !== this.key || load !== this.loads) return;
			this.person = person;
			this.error = null;
			if (this.older) {
				const known = new Map(this.events.map((e) => [e.id, e]));
				for (const e of page.events) known.set(e.id, e);
				this.events = sorted([...known.values()]);
			} else {
				this.events = sorted(page.events);
				this.nextBefore = page.nextBefore;
			}
		} catch (error) {
			if (key !== this.key || load !== this.loads) return;
			this.error = reasonText(error);
		}
	}

	/** Reads the page before the oldest shown; false when there was nothing to read. */
	async loadOlder(): Promise<boolean> {
		const before = this.nextBefore;
		if (!before || this.loadingOlder) return false;
		const key = this.key;
		this.loadingOlder = true;
		try {
			const page = await this.api().timeline(key, { before });
			if (key !== this.key) return false;
			const shown = new Set(this.events.map((e) => e.id));
			this.events = sorted([...page.events.filter((e) => !shown.has(e.id)), ...this.events]);
			this.nextBefore = page.nextBefore;
			this.older = true;
			return true;
		} finally {
			if (key === this.key) this.loadingOlder = false;
		}
	}

	/**
	 * Takes a write's answer for `key` into the shown person and tells the
	 * other screens; an answer for a person no longer shown changes nothing here.
	 */
	apply(key: string, change: StateChange, withHandover = false): void {
		const person = this.person;
		if (key !== this.key || !person) return;
		const next: Person = { ...person, sales: change.sales, view: change.view };
		if ('owner' in change) next.owner = change.owner ?? null;
		else if (change.event?.type === 'owner.set' && typeof change.event.data.uid === 'string') {
			next.owner = { uid: change.event.data.uid, name: (change.event.data.name as string) ?? null, at: change.event.occurredAt, via: null };
		}
		if (withHandover && change.handover) next.handover = change.handover;
		if (change.standingNote !== undefined) next.standingNote = change.standingNote;
		if ('appointment' in change) next.appointment = answeredAppointment(change.appointment, person.appointment);
		this.person = next;
		if (change.event && !this.events.some((e) => e.id === change.event!.id)) this.events = sorted([...this.events, change.event]);
		tellPersonChanged(key, { sales: change.sales, view: change.view, owner: next.owner });
	}

	/** Another screen's change of this person: taken in place. */
	take(state: { sales: Person['sales']; view: Person['view']; owner: Person['owner'] }): void {
		if (this.person) this.person = { ...this.person, sales: state.sales, view: state.view, owner: state.owner };
	}
}

/** An answered appointment, keeping whether the viewer may record its outcome. */
function answeredAppointment(value: unknown, before: Person['appointment']): Person['appointment'] {
	if (!value || typeof value !== 'object') return null;
	const a = value as Record<string, unknown>;
	if (typeof a.id !== 'string') return null;
	return {
		id: a.id,
		kind: typeof a.kind === 'string' ? a.kind : '',
		at: typeof a.at === 'string' ? a.at : null,
		canRecordOutcome: before?.canRecordOutcome ?? null
	};
}
