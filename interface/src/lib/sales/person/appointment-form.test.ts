import { describe, expect, it } from 'vitest';
import { appointmentBody, appointmentHint, appointmentProblem, type AppointmentForm } from './appointment-form';

const form = (fields: Partial<AppointmentForm>): AppointmentForm => ({
	outcome: null,
	by: 'customer',
	newAt: '',
	newKind: 'virtual',
	reason: '',
	note: '',
	setNextStep: true,
	nextAt: '2026-12-16T09:00:00.000Z',
	...fields
});

describe('the appointment dialog', () => {
	it.each([
		[{}, 'Pick what happened', 'Pick what happened.'],
		[{ outcome: 'rescheduled' as const }, 'Give the new date and time', 'Give the new date and time.'],
		[{ outcome: 'no_show' as const, nextAt: '' }, 'Give the time to ring them, or untick the next step', ''],
		[{ outcome: 'no_show' as const, nextAt: '', setNextStep: false }, null, ''],
		[{ outcome: 'rescheduled' as const, newAt: '2026-12-20T10:00:00.000Z', nextAt: '' }, null, '']
	])('%j asks %j', (fields, problem, hint) => {
		expect(appointmentProblem(form(fields))).toBe(problem);
		expect(appointmentHint(form(fields))).toBe(hint);
	});

	it('sends no next step for a moved appointment, however the box stands', () => {
		const body = appointmentBody({ ...form({ newAt: '2026-12-20T10:00:00.000Z', newKind: 'onsite', reason: ' Away ' }), outcome: 'rescheduled' }, 'ap-1');
		expect(body).toEqual({ outcome: 'rescheduled', appointmentId: 'ap-1', reason: 'Away', newAt: '2026-12-20T10:00:00.000Z', newKind: 'onsite' });
	});

	it('sends who cancelled and the ring to rebook', () => {
		expect(appointmentBody({ ...form({ by: 'us', note: '  ' }), outcome: 'cancelled' }, 'ap-1')).toEqual({
			outcome: 'cancelled',
			appointmentId: 'ap-1',
			by: 'us',
			nextStep: { at: '2026-12-16T09:00:00.000Z', how: 'call', note: 'Ring to rebook', agreed: false }
		});
		expect(appointmentBody({ ...form({ setNextStep: false }), outcome: 'no_show' }, 'ap-1')).toEqual({ outcome: 'no_show', appointmentId: 'ap-1' });
	});
});
