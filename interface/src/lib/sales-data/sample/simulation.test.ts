import { describe, expect, it } from 'vitest';
import { SampleSalesBackend } from './backend';

const NOW = Date.parse('2026-09-16T10:30:00Z');
const ARRIVES = '2026-09-16T11:00:00.000Z';
const MIN = 60_000;
const DAY = 1440;

const backend = () =>
	new SampleSalesBackend({
		viewer: { uid: 'u-me', name: 'Mel Viewer', email: 'mel@example.com', role: 'admin' },
		now: () => NOW,
		delayMs: 0,
		sleep: async () => {},
		company: 'Sunny Homes'
	});

/** Each entry as minutes after arrival, its words, and the rule, channel and stage it names. */
async function played(body: Record<string, unknown>) {
	const b = backend();
	const { timeline } = (await b.simulate({ source: 'quick_quote', arrivedAt: ARRIVES, ...body })) as { timeline: Record<string, unknown>[] };
	return timeline.map((e) => [(Date.parse(String(e.at)) - Date.parse(ARRIVES)) / MIN, e.what, e.rule ?? null, e.channel ?? null, e.stage ?? null]);
}

const arrives = [0, 'Arrives from quick_quote', null, null, 'new'];
const repCalls = [10, 'A rep calls: no answer', null, 'phone', null];
const speedToLead = [15, 'Tell the sales team', 'rule-speed-to-lead', null, null];
const stillInterested = [130, 'Would send a text', 'rule-still-interested', 'sms', null];
const ALL_RULES = ['rule-speed-to-lead', 'rule-still-interested', 'rule-quote-follow-up', 'rule-expiry-rescue', 'rule-last-message', 'rule-expire'];

describe('simulating an enquiry', () => {
	it.each([
		{ behaviour: 'never_replies', ruleIds: undefined, timeline: [arrives, repCalls, speedToLead, stillInterested] },
		{
			behaviour: 'never_replies',
			ruleIds: ALL_RULES,
			// Before the expiry seven days after the rep's call, the longest lead first.
			timeline: [
				arrives,
				repCalls,
				speedToLead,
				stillInterested,
				[10 + 4 * DAY, 'Would send an email', 'rule-expiry-rescue', 'email', null],
				[10 + 6 * DAY, 'Would send a WhatsApp', 'rule-last-message', 'whatsapp', null],
				[10 + 7 * DAY, 'Would close as No response', 'rule-expire', null, 'no_response']
			]
		},
		{
			behaviour: 'replies_after_first',
			ruleIds: undefined,
			timeline: [arrives, repCalls, speedToLead, stillInterested, [190, 'They reply: every rule stops for them', null, 'sms', 'connected']]
		},
		{ behaviour: 'replies_after_first', ruleIds: [], timeline: [arrives, repCalls, [130, 'They reply: every rule stops for them', null, 'sms', 'connected']] },
		{
			behaviour: 'answers_second_call',
			ruleIds: undefined,
			timeline: [arrives, repCalls, speedToLead, [130, 'A rep calls again: they answer', null, 'phone', 'connected']]
		},
		{
			behaviour: 'whatsapps_us',
			ruleIds: undefined,
			timeline: [arrives, [5, 'They WhatsApp us; the assistant answers', null, 'whatsapp', 'connected'], speedToLead]
		}
	])('$behaviour under $ruleIds', async ({ behaviour, ruleIds, timeline }) => {
		expect(await played({ behaviour, ruleIds })).toEqual(timeline);
	});

	it("carries a send's template text and says where nothing is named", async () => {
		const b = backend();
		const { timeline } = (await b.simulate({ source: '', arrivedAt: ARRIVES, behaviour: 'never_replies' })) as { timeline: Record<string, unknown>[] };
		expect(timeline[0].what).toBe('Arrives from a form');
		expect(timeline.find((e) => e.rule === 'rule-still-interested')?.body).toBe(b.world.templates.find((t) => t.id === 'sms-still')?.body);
	});

	it('refuses an unknown rule and an arrival that is no time', async () => {
		const b = backend();
		const failure = (body: Record<string, unknown>) =>
			b.simulate(body).then(
				() => null,
				(e) => [e.status, e.message]
			);
		expect(await failure({ arrivedAt: ARRIVES, behaviour: 'never_replies', ruleIds: ['rule-nope'] })).toEqual([404, 'No such rule']);
		expect(await failure({ arrivedAt: 'soon', behaviour: 'never_replies' })).toEqual([400, 'Say when it arrives']);
	});
});
