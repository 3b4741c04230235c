import { describe, expect, it } from 'vitest';
import { daysText } from './sales/days';
import { amountOf, minutesOf, offeredTemplates, ruleForm, ruleProblem, ruleToSave, type RuleForm } from './sales/rule-editor';
import { setCheck, setTick, shownValue, tickMeaning } from './certificates/ticks';
import { keptEditsText, readKeptEdits, restorable } from './certificates/review-edits';
import { inFilter } from './certificates/run-filters';
import { checkDefinition, isFormId } from './forms/definition-check';
import { actionOutcome, approvalBlock, readReview, savedValues } from './certificates/reviews';
import { readRunsPage, runsPath, UnreadableAnswer } from './certificates/runs';

describe('sales rules', () => {
	it.each<[number[], string]>([
		[[1, 2, 3, 4, 5], 'Mon–Fri'],
		[[5, 3, 1, 3], 'Mon, Wed, Fri'],
		[[1], 'Mon'],
		[[6, 0], 'Sun, Sat'],
		[[1, 2], 'Mon, Tue'],
		[[], 'no days'],
		[[0, 1, 2, 3, 4, 5, 6], 'every day']
	])('sending days %j read "%s"', (days, text) => expect(daysText(days)).toBe(text));

	it.each<[number, string, string]>([
		[2880, '2', 'days'],
		[120, '2', 'hours'],
		[90, '90', 'minutes'],
		[0, '0', 'minutes']
	])('%i minutes show as %s %s', (minutes, amount, unit) => expect(amountOf(minutes)).toEqual({ amount, unit }));

	it('starts a new rule at 2 hours, 20 a run, on "new", sending a text', () => {
		const form = ruleForm(null, '2026-12-15');
		expect(form).toMatchObject({ trigger: 'not_contacted', amount: '2', unit: 'hours', cap: '20', stages: ['new'], action: 'send_sms', arrivedAfter: '2026-12-15', clock: 'working' });
		expect(minutesOf('1.5', 'hours')).toBe(90);
	});

	const valid: RuleForm = { ...ruleForm(null, '2026-12-15'), name: 'Still there?', templateId: 't1' };
	it.each<[string, Partial<RuleForm>, string | null]>([
		['all fine', {}, null],
		['name first, before everything else', { name: ' ', amount: '-1', templateId: '', cap: '0' }, 'Give it a name'],
		['a time that is no number', { amount: 'soon', templateId: '' }, 'Say how long'],
		['a WhatsApp send without its template', { action: 'send_whatsapp', templateId: '', arrivedAfter: '' }, 'Pick an approved WhatsApp template'],
		['an email without a template', { action: 'send_email', templateId: '' }, 'Pick a template'],
		['a close needs no template', { action: 'close', templateId: '', arrivedAfter: '' }, 'Say which leads it starts from'],
		['a cap below one', { cap: '0' }, 'The cap per run is at least 1']
	])('checks in order: %s', (_, change, problem) => expect(ruleProblem({ ...valid, ...change })).toBe(problem));

	it('saves every rule in Would send; a new one as an enabled sales rule, an old one keeps its audience', () => {
		const stored = { id: 'r1', name: 'Old', mode: 'send', when: { kind: 'before_expiry', beforeMinutes: 1440 }, do: { action: 'send', channel: 'whatsapp' }, using: 'w1', who: { sources: ['web'], arrivedAfter: '2026-01-01T00:00:00Z' } };
		const form = ruleForm(stored, '2026-12-15');
		expect([form.amount, form.unit, form.arrivedAfter]).toEqual(['1', 'days', '2026-01-01']);
		const saved = ruleToSave(form, stored, '2026-01-01T00:00:00.000Z');
		expect(saved).toMatchObject({ mode: 'would_send', when: { kind: 'before_expiry', beforeMinutes: 1440 }, using: 'w1', smsFallback: true, who: { sources: ['web'] } });
		expect(saved).not.toHaveProperty('kind');
		const fresh = ruleToSave({ ...valid, action: 'close' }, null, 'x');
		expect(fresh).toMatchObject({ kind: 'sales', enabled: true, mode: 'would_send', do: { action: 'close', stage: 'no_response' }, when: { afterMinutes: 120 } });
		expect(fresh).not.toHaveProperty('using');
	});

	it('offers WhatsApp sends only approved templates of that channel', () => {
		const templates = [
			{ id: 'a', channel: 'whatsapp', approvedWhatsApp: false },
			{ id: 'b', channel: 'whatsapp', approvedWhatsApp: true },
			{ id: 'c', channel: 'email' }
		];
		expect(offeredTemplates(templates, 'send_whatsapp').map((t) => t.id)).toEqual(['b']);
		expect(offeredTemplates(templates, 'send_email').map((t) => t.id)).toEqual(['c']);
		expect(offeredTemplates(templates, 'queue_call')).toEqual([]);
	});
});

describe('certificate boxes', () => {
	it.each(['yes', 'Y', 'TRUE', '1', 'x', '✓', '✔', 'Ticked', 'tick', 'PASS'])('"%s" is ticked', (word) => expect(tickMeaning(word)).toBe('ticked'));
	it.each(['n/a', 'NA', 'No', 'n', 'False', '0', 'UNTICKED'])('"%s" is not applicable', (word) => expect(tickMeaning(word)).toBe('not_applicable'));
	it.each<[string, string]>([['', 'blank'], [' None ', 'blank'], ['0.35', 'other']])('"%s" is %s', (word, meaning) => expect(tickMeaning(word)).toBe(meaning));

	it('keeps a value that already means the choice, else writes yes or no', () => {
		expect([setTick('Pass', 'ticked'), setTick('Pass', 'not_applicable'), setTick('', 'ticked'), setTick('N/A', 'not_applicable')]).toEqual(['Pass', 'no', 'yes', 'N/A']);
		expect([setCheck('✓', true), setCheck('', true), setCheck('yes', false), setCheck('no', false)]).toEqual(['✓', 'yes', 'no', 'no']);
		expect([shownValue('tick', 'Pass'), shownValue('tick', 'na'), shownValue('check', 'maybe'), shownValue('check', '')]).toEqual(['✓', 'N/A', 'Not ticked', '']);
	});

	it('keeps unsaved edits only when they read, and restores only boxes that exist and differ', () => {
		expect(keptEditsText({ edits: {}, note: '' })).toBeNull();
		const text = keptEditsText({ edits: { a: '1', gone: 'x', same: 'v' }, note: 'n' });
		const kept = readKeptEdits(text)!;
		expect(restorable(kept, { same: 'v' }, new Set(['a', 'same']))).toEqual({ edits: { a: '1' }, note: 'n' });
		for (const broken of ['{', '[]', '{"v":2,"edits":{}}', '{"v":1,"edits":[]}']) expect(readKeptEdits(broken)).toBeNull();
	});

	it.each<[string, boolean, string[]]>([
		['done', false, ['all', 'done']],
		['attention', true, ['all', 'open', 'missing', 'attention']],
		['done', true, ['all', 'done']],
		['review', false, ['all', 'open', 'review']]
	])('a %s run (missing %s) is in %j', (group, missing, filters) => {
		const all = ['open', 'missing', 'attention', 'review', 'moving', 'done', 'all'];
		expect(all.filter((f) => inFilter({ group, missing }, f)).sort()).toEqual([...filters].sort());
	});
});

describe('form definitions', () => {
	it.each<[string, boolean]>([['1-form', false], ['heat-pump-v2', true], ['Form', false], ['a'.repeat(64), true], ['a'.repeat(65), false]])('form id %s', (id, ok) =>
		expect(isFormId(id)).toBe(ok)
	);

	const definition = { schema: 1, id: 'other', version: 1, title: 'Site', roles: ['engineer'], sections: [{ id: 's', fields: [{ id: 'f', type: 'text', label: 'F' }] }] };
	it.each<[string, string, string]>([
		['not JSON', '{', 'Not valid JSON: '],
		['a list', '[]', 'A definition is a JSON object'],
		['no roles', JSON.stringify({ ...definition, roles: undefined }), 'A definition needs roles and sections'],
		['another id', JSON.stringify(definition), 'id must be "site-check"']
	])('%s fails first with its own words', (_, text, first) => {
		const { problems } = checkDefinition(text, 'site-check');
		expect(problems[0].startsWith(first)).toBe(true);
	});

	it('finds nothing wrong with a good definition', () => {
		expect(checkDefinition(JSON.stringify({ ...definition, id: 'site-check' }), 'site-check').problems).toEqual([]);
	});
});

describe('certificate reviews and runs as the website sends them', () => {
	const base = {
		id: 'r', revision: 2, correctionsBy: 'redraft',
		sections: [{ title: 'S', boxes: [{ id: 'a', section: 's', key: 'a', type: 'text', value: '1' }] }]
	};

	it('starts from saved corrections only of this revision, not yet taken', () => {
		const saved = (taken: boolean, revision: number) => savedValues(readReview({ ...base, saved: { taken, revision, corrections: [{ section: 's', key: 'a', to: '9' }] } }));
		expect([saved(false, 2).a, saved(true, 2).a, saved(false, 1).a]).toEqual(['9', '1', '1']);
	});

	it.each<[string, Record<string, unknown>, number, string | null]>([
		['unsaved edits under redraft', {}, 1, 'Save your changes: the M5 puts them in the next draft'],
		['saved changes under redraft', { saved: { taken: false, revision: 2, corrections: [{ section: 's', key: 'a', to: '2' }, { section: 's', key: 'b', to: '3' }] } }, 0, '2 saved changes not yet in the certificate'],
		['edits typed by hand', { correctionsBy: 'by_hand' }, 3, null]
	])('approval: %s', (_, change, unsaved, block) => expect(approvalBlock(readReview({ ...base, ...change }), unsaved)).toBe(block));

	it.each<[unknown, string]>([
		[{ sent: 'failed' }, "Saved, but the message didn't reach the M5: send it again below."],
		[{ sent: 'failed', text: 'Draft 2 approved' }, "Draft 2 approved, but the message didn't reach the M5: send it again below."],
		[{ text: 'Rejected' }, 'Rejected'],
		[null, 'Sent again']
	])('after an action %j says "%s"', (answer, text) => expect(actionOutcome(answer, 'Sent again')).toBe(text));

	it.each<[string, unknown]>([
		['sections not a list', { ...base, sections: {} }],
		['a box without a key', { ...base, sections: [{ title: 'S', boxes: [{ section: 's' }] }] }],
		['boxes not a list', { ...base, sections: [{ title: 'S', boxes: 'x' }] }],
		['a revision that is no number', { ...base, revision: '2' }]
	])('a review with %s does not read', (_, answer) => expect(() => readReview(answer)).toThrow(UnreadableAnswer));

	it.each<[string, unknown]>([
		['runs not a list', { runs: {} }],
		['counts not numbers', { runs: [], page: { page: 1, pageCount: 1, start: 0, total: 0, counts: { all: 'x' } } }]
	])('a runs answer with %s does not read', (_, answer) => expect(() => readRunsPage(answer)).toThrow(UnreadableAnswer));

	it('keeps unknown steps and states as their words, and builds the list address', () => {
		const page = readRunsPage({ runs: [{ id: 'x', group: 'mystery', steps: [{ key: 'k', label: 'L', state: 'odd' }] }] });
		expect([page.runs[0].group, page.runs[0].steps[0].state]).toEqual(['mystery', 'odd']);
		expect(runsPath('open', 2, 'a&b', false)).toBe('automations/certificates?status=open&page=2&q=a%26b&jobs=0');
	});
});
