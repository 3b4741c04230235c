import { describe, expect, it } from 'vitest';
import { isOpenStage } from '../vocabulary';
import { SampleSalesBackend } from './backend';

const NOW = Date.parse('2026-09-16T10:30:00Z');
const HOUR = 3_600_000;
const NOTE = 'Wants panels and a battery; ring before going round.';

function sample(role = 'sales') {
	let now = NOW;
	const b = new SampleSalesBackend({
		viewer: { uid: 'u-me', name: 'Mel Viewer', email: 'mel@example.com', role },
		now: () => now,
		delayMs: 0,
		sleep: async () => {},
		company: 'Sunny Homes'
	});
	const open = async (ownerUid: string | null) => {
		for (const p of b.world.people) {
			const person = await b.person(p.key);
			if (isOpenStage(person.sales.stage) && !person.sales.contactStop && !person.archive && (person.owner?.uid ?? null) === ownerUid) return p;
		}
		throw new Error(`no open person owned by ${ownerUid}`);
	};
	const failure = (work: Promise<unknown>) =>
		work.then(
			() => null,
			(e) => [e.status, e.serverCode, e.message]
		);
	const at = (ms: number) => new Date(NOW + ms).toISOString();
	return { b, open, failure, at, advance: (ms: number) => (now += ms) };
}

describe('sample handovers', () => {
	it('hands a survey to a closer, who becomes the owner at the first five-minute mark after it', async () => {
		const { b, open, at, advance } = sample();
		const mine = await open('u-me');
		const change = await b.handover(mine.key, { appointment: { kind: 'onsite', at: at(2 * HOUR + 2 * 60_000) }, note: NOTE, to: { uid: 'rep-ann' } });
		expect(change.handover).toMatchObject({ pool: false, to: { uid: 'rep-ann' }, ownerStays: { uid: 'u-me' }, becameOwner: false });
		advance(2 * HOUR + 4 * 60_000);
		expect((await b.person(mine.key)).owner?.uid).toBe('u-me');
		advance(60_000);
		expect((await b.person(mine.key)).owner?.uid).toBe('rep-ann');
		expect(mine.events.at(-1)).toMatchObject({ type: 'owner.set', occurredAt: at(2 * HOUR + 5 * 60_000), data: { uid: 'rep-ann', atAppointment: true } });
	});

	it('lets the viewer take a pooled survey someone else booked, do it as the closer, and own the lead once it is done', async () => {
		const { b, open, at } = sample();
		const anns = await open('rep-ann');
		b.handedOverBy(anns.key, 'rep-ann', at(24 * HOUR), null);
		const [row] = (await b.handoverPool()).rows as { personKey: string; take: string }[];
		expect(row).toMatchObject({ personKey: anns.key, take: 'take' });
		const taken = await b.takeFromPool(anns.leadId);
		expect(taken.handover?.claimedBy?.uid).toBe('u-me');
		expect(taken.event?.body).toMatch(/^Mel Viewer took the survey from the pool, .+ later · becomes the owner at /);
		expect((await b.handoverPool()).rows).toEqual([]);
		expect((await b.surveys()).rows).toMatchObject([{ personKey: anns.key, owner: { uid: 'rep-ann' } }]);
		const person = await b.person(anns.key);
		expect(person).toMatchObject({ youAreSurveyor: true, survey: { kind: 'home', with: 'Mel Viewer' }, owner: { uid: 'rep-ann' } });
		await b.report(anns.key, { kind: 'survey_done', note: 'Roof is fine' });
		expect((await b.person(anns.key)).owner?.uid).toBe('u-me');
		expect((await b.surveys()).count).toBe(0);
	});

	it('refuses handovers and takes as the website does', async () => {
		const { b, open, failure, at } = sample();
		const mine = await open('u-me');
		const anns = await open('rep-ann');
		const body = (to: Record<string, unknown>, note = NOTE, when = at(24 * HOUR)) => ({ appointment: { kind: 'virtual', at: when }, note, to });
		for (const [key, sent, refused] of [
			[mine.key, body({ uid: 'u-me' }), [400, '', 'Choose someone else, or put it in the pool']],
			[anns.key, body({ uid: 'rep-ann' }), [400, '', 'Ann Sample already owns this enquiry']],
			[mine.key, body({ uid: 'rep-nobody' }), [400, '', 'That person can’t own enquiries (sales or admin, active)']],
			[mine.key, body({ pool: true }, 'Ring them'), [400, '', 'The handover note needs at least a sentence: what they want and what to do next']],
			[mine.key, body({ pool: true }, NOTE, at(-HOUR)), [400, '', 'That appointment time has already passed']]
		] as const) {
			expect(await failure(b.handover(key, sent))).toEqual(refused);
		}
		await b.handover(mine.key, body({ pool: true }));
		expect(await failure(b.handover(mine.key, body({ uid: 'rep-ann' })))).toEqual([
			409,
			'',
			'This lead is already waiting for a closer; take it back before handing it over again'
		]);
		b.takenBy(mine.key, 'rep-ann');
		expect(await failure(b.takeFromPool(mine.leadId))).toEqual([409, 'already_owned', 'Ann Sample took this one a moment ago']);
		expect(await failure(b.takeFromPool(anns.leadId))).toEqual([409, 'not_pooled', 'This lead is not waiting in the pool']);
		const surveyor = sample('surveyor');
		expect(await surveyor.failure(surveyor.b.takeFromPool(mine.leadId))).toEqual([
			403,
			'',
			'Only someone who works leads (sales or admin, active) can take one'
		]);
	});

	it('asks before giving a closer two appointments within the hour', async () => {
		const { b, failure, at } = sample();
		const [first, second] = b.world.people.filter((p) => p.events.length === 1);
		await b.handover(first.key, { appointment: { kind: 'onsite', at: at(24 * HOUR) }, note: NOTE, to: { uid: 'rep-ann' } });
		const sent = { appointment: { kind: 'onsite', at: at(24 * HOUR + 30 * 60_000) }, note: NOTE, to: { uid: 'rep-ann' } };
		const [status, code, message] = (await failure(b.handover(second.key, sent)))!;
		expect([status, code]).toEqual([409, 'clash']);
		expect(message).toMatch(new RegExp(`^Ann Sample already has an appointment with ${first.name} at .+\\. Hand it over anyway\\?$`));
		const booked = await b.handover(second.key, { ...sent, confirmClash: true });
		// Nobody owned them: whoever hands over becomes the owner.
		expect(booked.handover).toMatchObject({ becameOwner: true, ownerStays: { uid: 'u-me' } });
	});
});
