import { describe, expect, it } from 'vitest';
import { ev } from '$lib/sales-data/testing/fixtures';
import { readHandover, readPerson, readStateChange } from '$lib/sales-data/records';
import { handoverToShow, jobHref, latestNotes, readPersonJob, saleId, shortId } from './details';

describe('details', () => {
	it.each([
		['lead-abc123', 'abc123'],
		['SL-1307', '1307'],
		['abcdefgh', 'abcdefgh'],
		['0123456789abcdef', 'abcdef'],
		['x:ab', 'x:ab']
	])('shortId(%s)', (id, short) => {
		expect(shortId(id)).toBe(short);
	});

	it('reads jobs of any shape and links only where a link points', () => {
		const job = readPersonJob({ key: 'sale:s9', link: { to: 'install', id: 'j/1' } });
		expect(jobHref(job)).toBe('/jobs/j%2F1');
		expect(saleId(job)).toBe('s9');
		expect(jobHref(readPersonJob({ link: { to: 'elsewhere', id: 'x' } }))).toBeNull();
		expect(readPersonJob(null).installs).toEqual([]);
	});

	it('lists notes, reports and call summaries newest first, leaving out system notes', () => {
		const events = [
			ev('note', '2026-12-14T10:00:00.000Z', { id: 'n1', body: 'Likes panels' }),
			ev('note', '2026-12-14T11:00:00.000Z', { id: 'n2', body: 'moved', data: { activityType: 'survey_handover' } }),
			ev('call.out', '2026-12-15T10:00:00.000Z', { id: 'c1', data: { callSummary: { text: 'Wants a quote', nextStep: 'Send it' } } }),
			ev('call.out', '2026-12-15T11:00:00.000Z', { id: 'r1', outcome: 'no_answer', body: 'left it', data: { reported: true } })
		];
		const notes = latestNotes(events);
		expect(notes.map((n) => n.id)).toEqual(['r1', 'c1', 'n1']);
		expect(notes[1].text).toBe('Wants a quote\nNext step: Send it');
	});
});

describe('the hand-over note card', () => {
	const now = Date.parse('2026-12-15T12:00:00.000Z');
	const handover = (fields: Record<string, unknown>) =>
		readHandover({ id: 'h', pool: true, note: 'Wants a battery', appointment: { kind: 'onsite', at: '2026-12-16T10:00:00.000Z' }, ...fields });
	it.each([
		['an appointment to come', {}, {}, true],
		['an appointment past', { appointment: { kind: 'onsite', at: '2026-12-15T10:00:00.000Z' } }, {}, false],
		['an appointment ended', { appointmentEnded: { how: 'cancelled', at: '2026-12-15T09:00:00.000Z' } }, {}, false],
		['a closed enquiry', {}, { sales: { stage: 'lost' } }, false],
		['archived here', {}, { archive: { self: true } }, false]
	])('%s', (_, h, fields, shows) => {
		const person = readPerson({ personKey: 'm:1', sales: { stage: 'survey_booked' }, view: {}, ...fields, handover: handover(h) });
		expect(handoverToShow(person, now) !== null).toBe(shows);
	});
});

describe('an appointment outcome answer', () => {
	it('keeps who was told and how, and takes plain lines', () => {
		const change = readStateChange({
			sales: {},
			view: {},
			followOns: [{ key: 'owner', status: 'failed', text: 'Ann was not reached' }, 'No reminder will go', { status: 'done' }]
		});
		expect(change.followOns).toEqual([
			{ key: 'owner', status: 'failed', text: 'Ann was not reached' },
			{ key: '', status: 'none', text: 'No reminder will go' }
		]);
	});
});
