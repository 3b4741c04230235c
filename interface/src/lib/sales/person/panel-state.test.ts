import { describe, expect, it } from 'vitest';
import { readPerson } from '$lib/sales-data/records';
import { panelState } from './panel-state';

const now = Date.parse('2026-12-15T12:00:00.000Z');
const sales = { uid: 'me', role: 'sales' };
const person = (fields: Record<string, unknown> = {}) =>
	readPerson({ personKey: 'm:1', name: 'Jo Bloggs', phone: '07700900123', sales: { stage: 'new' }, view: {}, canAct: true, ...fields });
const ann = { uid: 'ann', name: 'Ann' };

describe('panelState', () => {
	it('locks a person another owner works and says what is left', () => {
		const s = panelState(person({ owner: ann, canAct: false }), sales, now);
		expect(s.lockMessage).toBe('Ann is working this enquiry — ask them or an admin to reassign it');
		expect(s.canMessage).toBe(false);
		expect(s.lockHint).toBe('Ann is working this enquiry — ask them or an admin to reassign it. You can still add a note.');
		const mayMessage = panelState(person({ owner: ann, canAct: false, canMessage: true }), sales, now);
		expect(mayMessage.lockHint).toMatch(/You can still call and message them, log a call from your phone and add a note\.$/);
	});

	it('lets the surveyor of someone else’s lead through with its own notice', () => {
		const s = panelState(person({ owner: ann, canAct: false, canMessage: true, youAreSurveyor: true }), sales, now);
		expect(s.surveyor).toBe(true);
		expect(s.lockHint).toMatch(/^You are doing this survey; Ann owns the enquiry until then\./);
	});

	it('lets a contact-stopped person be rung only inside a call reply window', () => {
		expect(panelState(person({ contactStopped: true }), sales, now).canCallNow).toBe(false);
		const window = { channel: 'call', eventId: 'e', at: '2026-12-15T11:00:00.000Z', until: '2026-12-16T11:00:00.000Z' };
		expect(panelState(person({ contactStopped: true, replyWindows: [window] }), sales, now).canCallNow).toBe(true);
	});

	it('books through a hand-over when the website allows it, else the form', () => {
		expect(panelState(person({ canHandOver: true }), sales, now).booking).toBe('handover');
		expect(panelState(person({ canHandOver: false }), sales, now).booking).toBe('form');
		expect(panelState(person({ appointment: { id: 'a', kind: 'virtual', at: null } }), sales, now).booking).toBeNull();
	});

	it('puts the person in the Dismiss group their view says', () => {
		expect(panelState(person({ view: { waitingOnUs: true, overdue: true } }), sales, now).workItemGroup).toBe('missed_and_waiting');
		expect(panelState(person({ view: { overdue: true } }), sales, now).workItemGroup).toBe('overdue');
		expect(panelState(person({ sales: { stage: 'new', nextStep: { at: new Date(now + 60_000).toISOString() } } }), sales, now).workItemGroup).toBe('due_today');
	});
});
