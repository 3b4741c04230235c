import { describe, expect, it } from 'vitest';
import { stageButtons, stageExtras } from './stage-bar';

const roles = (stage: string) => stageButtons(stage).map((b) => `${b.stage}:${b.role}`);

describe('the stage bar', () => {
	it.each([
		['quoted', ['new:dim', 'connected:dim', 'survey_booked:dim', 'quoted:current', 'won:action', 'lost:action']],
		['won', ['new:dim', 'connected:dim', 'survey_booked:dim', 'quoted:dim', 'won:current', 'lost:dim', 'cancelled:action']],
		['no_response', ['new:dim', 'connected:dim', 'survey_booked:dim', 'quoted:dim', 'won:dim', 'lost:dim', 'no_response:current']]
	])('%s', (stage, expected) => expect(roles(stage)).toEqual(expected));

	it('tells why a button does nothing', () => {
		const tips = Object.fromEntries(stageButtons('lost').map((b) => [b.stage, b.tip]));
		expect(tips.won).toBe('Reopen the enquiry first.');
		expect(tips.lost).toBe('Where this enquiry is now.');
		expect(tips.connected).toBe('Sets itself when you speak to them or they reply.');
	});

	it.each([
		['lost', true, false, ['reactivate', 'reopen']],
		['lost', false, false, ['reopen', 'archive']],
		['new', false, true, []]
	])('%s, archived %s, locked %s offers %j', (stage, archived, locked, ids) => expect(stageExtras(stage, archived, locked).map((e) => e.id)).toEqual(ids));
});
