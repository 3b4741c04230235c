import { describe, expect, it } from 'vitest';
import { SampleSalesBackend } from './backend';

// A Wednesday at 11:30 in the UK (summer time): the next working morning is Thursday 10:00, 09:00 UTC.
const NOW = Date.parse('2026-09-16T10:30:00Z');

type Action = { id: string; kind: string; state: string | null; whenIso: string | null; whenSaid: string | null; text: string; outcome: string | null };
type ActionSet = { actions: Action[]; draft?: { channel: string; text: string } };

async function summarisedCall() {
	const b = new SampleSalesBackend({
		viewer: { uid: 'u-me', name: 'Mel Viewer', email: 'mel@example.com', role: 'sales' },
		now: () => NOW,
		delayMs: 0,
		sleep: async () => {},
		company: 'Sunny Homes'
	});
	const p = b.world.people.find((x) => x.events.some((e) => e.data.callSummary))!;
	const call = p.events.find((e) => e.data.callSummary)!;
	const set = (await b.suggestCallActions(p.key, call.id)) as ActionSet;
	const decide = (kind: string, body: Record<string, unknown>) =>
		b.decideCallAction(p.key, call.id, set.actions.find((a) => a.kind === kind)!.id, body) as Promise<ActionSet>;
	const failure = (work: Promise<unknown>) =>
		work.then(
			() => null,
			(e) => [e.status, e.message]
		);
	return { b, p, call, set, decide, failure };
}

describe('suggested call actions', () => {
	it('suggests a ring-back on the next working morning, the summary as a note, a thank-you draft and a to-do for a colleague', async () => {
		const { set, call } = await summarisedCall();
		expect(set.actions.map((a) => [a.kind, a.state])).toEqual([
			['next_step', null],
			['note', null],
			['draft_message', null],
			['staff_task', null]
		]);
		expect(set.actions[0]).toMatchObject({ whenIso: '2026-09-17T09:00:00.000Z', whenSaid: 'tomorrow morning' });
		expect(set.actions[1].text).toBe((call.data.callSummary as { text: string }).text);
	});

	it.each([
		{ kind: 'next_step', outcome: 'The next step is set', written: 'next_step.set' },
		{ kind: 'note', outcome: 'The note is on the enquiry', written: 'note' },
		{ kind: 'draft_message', outcome: 'The draft is in the composer; it has not been sent', written: null },
		{ kind: 'staff_task', outcome: "It is on Ann Sample's Activity as a to-do", written: null }
	])('approving the $kind says "$outcome"', async ({ kind, outcome, written }) => {
		const { b, p, decide } = await summarisedCall();
		const before = p.events.length;
		const answer = await decide(kind, { decision: 'approve', edits: {} });
		expect(answer.actions.find((a) => a.kind === kind)).toMatchObject({ state: 'approved', outcome });
		expect(p.events.slice(before).map((e) => e.type)).toEqual(written ? [written] : []);
		if (kind === 'draft_message')
			expect(answer.draft).toEqual({ channel: 'sms', text: 'Hi ' + p.name.split(' ')[0] + ', thanks for your time on the phone today. Sunny Homes' });
		if (kind === 'next_step') expect((await b.person(p.key)).sales.nextStep?.at).toBe('2026-09-17T09:00:00.000Z');
	});

	it('refuses a call without a summary, an unknown suggestion, a second decision and edits that leave it unready', async () => {
		const { b, p, call, decide, failure } = await summarisedCall();
		const bare = b.world.people.flatMap((x) => x.events.filter((e) => e.type === 'call.out' && !e.data.callSummary).map((e) => [x.key, e.id]))[0];
		expect(await failure(b.suggestCallActions(bare[0], bare[1]))).toEqual([409, 'this call has no summary yet']);
		expect(await failure(b.suggestCallActions(p.key, 'no-such-call'))).toEqual([404, 'No such call on this person']);
		expect(await failure(b.decideCallAction(p.key, call.id, 'nope', { decision: 'approve' }))).toEqual([404, 'no such suggestion']);
		expect(await failure(decide('next_step', { decision: 'approve', edits: { whenIso: null } }))).toEqual([400, 'Before approving, set a date and time']);
		expect(await failure(decide('note', { decision: 'approve', edits: { lostReason: 'bored' } }))).toEqual([400, 'edits.lostReason: not one of the reasons']);
		expect((await decide('note', { decision: 'reject' })).actions[1].state).toBe('rejected');
		expect(await failure(decide('note', { decision: 'approve', edits: {} }))).toEqual([409, 'This was already rejected by Mel Viewer']);
	});
});
