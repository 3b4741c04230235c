import { describe, expect, it } from 'vitest';
import { SampleSalesBackend } from './backend';

const NOW = Date.parse('2026-09-16T10:30:00Z');
const DAY = 86_400_000;

function sample() {
	const b = new SampleSalesBackend({
		viewer: { uid: 'u-me', name: 'Mel Viewer', email: 'mel@example.com', role: 'sales' },
		now: () => NOW,
		delayMs: 0,
		sleep: async () => {},
		company: 'Sunny Homes'
	});
	const withAppointment = (past: boolean) =>
		b.world.people.find((p) => {
			const at = Date.parse(String(p.events.findLast((e) => e.type === 'survey.booked')?.data.at ?? ''));
			return Number.isFinite(at) && (past ? at < NOW : at > NOW) && !p.events.some((e) => e.type === 'survey.outcome' || e.type === 'quote.sent');
		})!;
	const failure = (work: Promise<unknown>) =>
		work.then(
			() => null,
			(e) => [e.status, e.serverCode, e.message]
		);
	return { b, past: withAppointment(true), future: withAppointment(false), failure };
}

describe('sample appointment outcomes', () => {
	it('tells the owner of a missed appointment, and answers a repeat with the stored outcome', async () => {
		const { b, past } = sample();
		const appointment = (await b.person(past.key)).appointment!;
		const change = await b.appointmentOutcome(past.key, { outcome: 'no_show', appointmentId: appointment.id, reason: 'Not in' });
		expect(change.followOns?.map((f) => f.status)).toEqual(['done', 'none', 'none']);
		expect(change.followOns?.[0].text).toMatch(/^Ann Sample was told: .+ missed their home appointment at .+\. On their bell; push sent\.$/);
		expect(change.followOns?.[2].text).toBe('Nothing was sent to the customer (a sales rule on “They missed an appointment” can send one)');
		expect(past.events.at(-1)).toMatchObject({ type: 'survey.outcome', outcome: 'no_show', data: { cancelledBy: 'customer', reason: 'Not in', via: 'app' } });
		const events = past.events.length;
		const again = await b.appointmentOutcome(past.key, { outcome: 'no_show', appointmentId: appointment.id });
		expect(again.replayed).toBe(true);
		expect(past.events).toHaveLength(events);
	});

	it('says who was not reached, and a retry reaches them once they can be', async () => {
		const { b, past, failure } = sample();
		b.noPushDevice('rep-ann');
		const change = await b.appointmentOutcome(past.key, { outcome: 'cancelled', by: 'us' });
		expect(change.followOns?.[0]).toMatchObject({ key: 'rep-ann', status: 'failed' });
		expect(change.followOns?.[0].text).toMatch(
			/^Ann Sample was not reached: We cancelled .+\. No phone registered for push\. Tell them yourself, or try again\.$/
		);
		expect((await b.person(past.key)).appointmentProblem).toBe('Ann Sample: No phone registered for push');
		expect((await b.retryAppointmentOutcome(past.key)).followOns?.[0].status).toBe('failed');
		b.withoutPush.delete('rep-ann');
		expect((await b.retryAppointmentOutcome(past.key)).followOns?.[0].status).toBe('done');
		expect(await failure(b.retryAppointmentOutcome(past.key))).toEqual([409, '', 'No cancelled, missed or moved appointment to tell anyone about']);
	});

	it("moves the viewer's own appointment to the new time without alerting the viewer", async () => {
		const { b, future } = sample();
		const before = (await b.person(future.key)).appointment!;
		const newAt = new Date(NOW + 3 * DAY).toISOString();
		const change = await b.appointmentOutcome(future.key, { outcome: 'rescheduled', appointmentId: before.id, newAt, newKind: 'onsite' });
		expect(change.followOns?.[0]).toEqual({ key: '', status: 'none', text: 'You recorded it, so you were not sent an alert about it' });
		expect(change.sales.surveyAt).toBe(newAt);
		expect(future.events.at(-1)).toMatchObject({ type: 'survey.booked', data: { kind: 'onsite', at: newAt, movedFrom: before.at } });
	});

	it('refuses what cannot be recorded', async () => {
		const { b, future, failure } = sample();
		const { id, at } = (await b.person(future.key)).appointment!;
		const untouched = b.world.people[0].key;
		for (const [key, body, expected] of [
			[
				future.key,
				{ outcome: 'no_show', appointmentId: id },
				[400, '', expect.stringMatching(/^Their appointment is not until .+, so it has not been missed\. Record it as cancelled or moved\.$/)]
			],
			[future.key, { outcome: 'rescheduled', appointmentId: id, newAt: at }, [400, '', 'That is the time it already has']],
			[future.key, { outcome: 'rescheduled', appointmentId: id }, [400, '', 'newAt: Give the new date and time']],
			[
				future.key,
				{ outcome: 'cancelled', appointmentId: 'an-older-one' },
				[409, 'no_appointment', 'Their appointment has changed since this was opened; look again']
			],
			[untouched, { outcome: 'cancelled' }, [409, 'no_appointment', 'No appointment is booked for them']]
		] as const) {
			expect(await failure(b.appointmentOutcome(key, body))).toEqual(expected);
		}
	});
});
