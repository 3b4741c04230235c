import { describe, expect, it } from 'vitest';
import { daysText } from './sales/days';
import { amountOf, minutesOf, offeredTemplates, ruleForm, ruleProblem, ruleToSave, type RuleForm } from './sales/rule-editor';
import { setCheck, setTick, shownValue, tickMeaning } from './certificates/ticks';
import { keptEditsText, readKeptEdits, restorable } from './certificates/review-edits';
import { inFilter } from './certificates/run-filters';
import { checkDefinition, isFormId } from './forms/definition-check';
import { actionOutcome, approvalBlock, readReview, savedValues, stageLines } from './certificates/reviews';
import { readRunsPage, runsPath, UnreadableAnswer } from './certificates/runs';
import { boxKey, filledValues, matchingBoxes, readTemplateDetail, readTemplateList, sectionTitle } from './certificates/templates';
import { ukWhen } from './when';
import { startLabel } from './certificates/wording';
import { answerChoices, readSentForms, undrawable, withNote } from './forms/submissions';
import { formLine, readManagedForms, sampleContext } from './forms/managed';
import type { FormDefinition } from '$lib/forms/engine';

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
		expect(form).toMatchObject({
			trigger: 'not_contacted',
			amount: '2',
			unit: 'hours',
			cap: '20',
			stages: ['new'],
			action: 'send_sms',
			arrivedAfter: '2026-12-15',
			clock: 'working'
		});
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
		const stored = {
			id: 'r1',
			name: 'Old',
			mode: 'send',
			when: { kind: 'before_expiry', beforeMinutes: 1440 },
			do: { action: 'send', channel: 'whatsapp' },
			using: 'w1',
			who: { sources: ['web'], arrivedAfter: '2026-01-01T00:00:00Z' }
		};
		const form = ruleForm(stored, '2026-12-15');
		expect([form.amount, form.unit, form.arrivedAfter]).toEqual(['1', 'days', '2026-01-01']);
		const saved = ruleToSave(form, stored, '2026-01-01T00:00:00.000Z');
		expect(saved).toMatchObject({
			mode: 'would_send',
			when: { kind: 'before_expiry', beforeMinutes: 1440 },
			using: 'w1',
			smsFallback: true,
			who: { sources: ['web'] }
		});
		expect(saved).not.toHaveProperty('kind');
		const fresh = ruleToSave({ ...valid, action: 'close' }, null, 'x');
		expect(fresh).toMatchObject({
			kind: 'sales',
			enabled: true,
			mode: 'would_send',
			do: { action: 'close', stage: 'no_response' },
			when: { afterMinutes: 120 }
		});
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

describe('the start button of certificate runs', () => {
	it.each<[string[], string]>([
		[['Electrical Installation Certificate'], 'Start an electrical installation certificate'],
		[['Minor Works'], 'Start a minor works'],
		[['EIC', 'Minor Works'], 'Start']
	])('%j reads "%s"', (titles, label) => expect(startLabel(titles.map((title) => ({ title })))).toBe(label));
});

describe('certificate boxes', () => {
	it.each(['yes', 'Y', 'TRUE', '1', 'x', '✓', '✔', 'Ticked', 'tick', 'PASS'])('"%s" is ticked', (word) => expect(tickMeaning(word)).toBe('ticked'));
	it.each(['n/a', 'NA', 'No', 'n', 'False', '0', 'UNTICKED'])('"%s" is not applicable', (word) => expect(tickMeaning(word)).toBe('not_applicable'));
	it.each<[string, string]>([
		['', 'blank'],
		[' None ', 'blank'],
		['0.35', 'other']
	])('"%s" is %s', (word, meaning) => expect(tickMeaning(word)).toBe(meaning));

	it('keeps a value that already means the choice, else writes yes or no', () => {
		expect([setTick('Pass', 'ticked'), setTick('Pass', 'not_applicable'), setTick('', 'ticked'), setTick('N/A', 'not_applicable')]).toEqual([
			'Pass',
			'no',
			'yes',
			'N/A'
		]);
		expect([setCheck('✓', true), setCheck('', true), setCheck('yes', false), setCheck('no', false)]).toEqual(['✓', 'yes', 'no', 'no']);
		expect([shownValue('tick', 'Pass'), shownValue('tick', 'na'), shownValue('check', 'maybe'), shownValue('check', '')]).toEqual([
			'✓',
			'N/A',
			'Not ticked',
			''
		]);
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
	it.each<[string, boolean]>([
		['1-form', false],
		['heat-pump-v2', true],
		['Form', false],
		['a'.repeat(64), true],
		['a'.repeat(65), false]
	])('form id %s', (id, ok) => expect(isFormId(id)).toBe(ok));

	const definition = {
		schema: 1,
		id: 'other',
		version: 1,
		title: 'Site',
		roles: ['engineer'],
		sections: [{ id: 's', fields: [{ id: 'f', type: 'text', label: 'F' }] }]
	};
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

describe('sent forms under review', () => {
	const definition = {
		schema: 1,
		id: 'boards',
		version: 1,
		title: 'Boards',
		roles: ['engineer'],
		sections: [
			{
				id: 'intro',
				title: 'Intro',
				fields: [
					{ id: 'h', type: 'heading', label: 'Read me' },
					{ id: 'site', type: 'text', label: 'Site' },
					{ id: 'n', type: 'note', label: 'Note' }
				]
			},
			{ id: 'boards', title: 'Boards', repeat: { min: 0, max: 5, itemLabel: 'Board' }, fields: [{ id: 'location', type: 'text', label: 'Location' }] }
		]
	} as unknown as FormDefinition;

	it('offers every answer but headings and notes, once per entry of a repeated section', () => {
		const choices = answerChoices(definition, { intro: {}, boards: [{}, {}] });
		expect(choices.map((c) => c.label)).toEqual(['Intro · Site', 'Boards · Board 1 · Location', 'Boards · Board 2 · Location']);
		expect(choices[2].path).toEqual({ section: 'boards', index: 1, field: 'location' });
	});

	it('replaces an earlier note on the same answer and keeps the others', () => {
		const first = { path: { section: 'boards', index: 0, field: 'location' }, note: 'Which room?' };
		const other = { path: { section: 'boards', index: 1, field: 'location' }, note: 'Spell it out' };
		const notes = withNote(withNote([first], other), { path: { section: 'boards', index: 0, field: 'location' }, note: 'Say the room' });
		expect(notes.map((n) => n.note)).toEqual(['Spell it out', 'Say the room']);
	});

	it.each<[string, unknown, string | null]>([
		['none', null, "The website doesn't have the version of the form this answered."],
		['a newer schema', { ...definition, schema: 2 }, 'Update the app to draw this form.'],
		['no sections', { ...definition, sections: 'x' }, "The website sent a form this app can't draw."],
		['a good one', definition, null]
	])('a sent form with %s as definition', (_, value, problem) => expect(undrawable(value)).toBe(problem));

	it('keeps who sent each form, drops records that do not read, and refuses a list that is not one', () => {
		const forms = readSentForms({
			submissions: [
				{ id: 's1', formId: 'boards', status: 'submitted', submittedByName: 'Dan Spark' },
				{ id: 's2', formId: 'boards', status: 'lost' }
			]
		});
		expect(forms.map((f) => [f.id, f.submittedByName])).toEqual([['s1', 'Dan Spark']]);
		expect(() => readSentForms({ submissions: {} })).toThrow(UnreadableAnswer);
	});
});

describe('managed forms', () => {
	it('reads a never-published form with its defaults and words its line', () => {
		const [form] = readManagedForms({ forms: [{ id: 'site-check', seeded: true }] });
		expect(form).toMatchObject({ title: 'site-check', current: 0, versions: [], seeded: true });
		expect(formLine(form)).toBe('site-check · for no one · about nothing in particular');
		expect(formLine({ ...form, roles: ['engineer', 'subcontractor'], subject: 'job' })).toBe('site-check · for engineer, subcontractor · about a job');
		expect(() => readManagedForms({ forms: [{ id: 'x', current: '1' }] })).toThrow(UnreadableAnswer);
	});

	it('fills a preview from a sample job installed today', () => {
		const context = sampleContext(Date.UTC(2026, 11, 15, 23, 30));
		expect(context.today).toBe('2026-12-15');
		expect(context.job).toMatchObject({ installDate: '2026-12-15', type: 'Solar PV' });
		expect(context.job?.number && context.job.customerName && context.job.address && context.job.postcode && context.user.email).toBeTruthy();
	});
});

describe('certificate reviews and runs as the website sends them', () => {
	const base = {
		id: 'r',
		revision: 2,
		correctionsBy: 'redraft',
		sections: [{ title: 'S', boxes: [{ id: 'a', section: 's', key: 'a', type: 'text', value: '1' }] }]
	};

	it('starts from saved corrections only of this revision, not yet taken', () => {
		const saved = (taken: boolean, revision: number) =>
			savedValues(readReview({ ...base, saved: { taken, revision, corrections: [{ section: 's', key: 'a', to: '9' }] } }));
		expect([saved(false, 2).a, saved(true, 2).a, saved(false, 1).a]).toEqual(['9', '1', '1']);
	});

	it.each<[string, Record<string, unknown>, number, string | null]>([
		['unsaved edits under redraft', {}, 1, 'Save your changes: the M5 puts them in the next draft'],
		[
			'saved changes under redraft',
			{
				saved: {
					taken: false,
					revision: 2,
					corrections: [
						{ section: 's', key: 'a', to: '2' },
						{ section: 's', key: 'b', to: '3' }
					]
				}
			},
			0,
			'2 saved changes not yet in the certificate'
		],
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

describe('the stage of a review', () => {
	const base = { id: 'r', revision: 3, correctionsBy: 'redraft', decidedBy: 'jo@firm.test', decidedAt: '2026-12-14T09:05:00.000Z', sections: [] };
	const saved = {
		taken: false,
		revision: 3,
		corrections: [
			{ section: 's', key: 'a', to: '1' },
			{ section: 's', key: 'b', to: '2' }
		]
	};
	it.each<[string, Record<string, unknown>, string[]]>([
		['waiting with saved changes', { stage: 'waiting', saved }, ['Not mastered', 'Draft 3 ready', '2 saved changes']],
		['with the M5', { stage: 'revising', saved }, ['Waiting for draft 4', '2 changes to draft 4']],
		[
			'approved, ready, quickly',
			{ stage: 'approved', readyToMaster: true, approvedRevision: 2, reviewSeconds: 89 },
			['Ready to master', 'Draft 2 · jo 14 Dec 2026, 09:05 · reviewed in 89 seconds']
		],
		[
			'approved with saved changes not in yet',
			{ stage: 'approved', saved, reviewSeconds: 90 },
			['2 saved changes not yet in the certificate', 'Draft 3 · jo 14 Dec 2026, 09:05 · reviewed in 2 minutes']
		],
		[
			'approved by hand with corrections',
			{ stage: 'approved', correctionsBy: 'by_hand', corrections: [{ section: 's', key: 'a', from: '', to: '1' }] },
			['1 correction not applied', 'Draft 3 · jo 14 Dec 2026, 09:05']
		],
		['rejected', { stage: 'sent_back', reason: 'No Ze' }, ['Rejected by jo 14 Dec 2026, 09:05.', 'No Ze']]
	])('%s', (_, fields, lines) => expect(stageLines(readReview({ ...base, ...fields }))).toEqual(lines));

	it('reads issues with their fields or values as one line', () => {
		const review = readReview({
			...base,
			issues: [{ kind: 'decide', code: 'C2', meaning: 'Potentially dangerous', fields: ['zs', 'r1'], values: { zs: '1.9' } }],
			otherNotes: ['Signed on paper', { note: 'Seen' }]
		});
		expect(review.issues[0]).toEqual({ kind: 'decide', code: 'C2', meaning: 'Potentially dangerous', about: 'zs, r1', values: 'zs: 1.9' });
		expect(review.otherNotes).toEqual(['Signed on paper', 'Seen']);
	});
});

describe('certificate templates', () => {
	const boxes = [
		{ section: 'supply', key: 'earthing', label: 'Earthing arrangement', hint: '' },
		{ section: 'circuit', key: 'rcd_type', label: 'RCD type', hint: '' }
	];

	it('finds a box by section, label or value, whatever the case', () => {
		const values = { [boxKey(boxes[0])]: 'TN-C-S' };
		expect(matchingBoxes(boxes, values, 'CIRCUIT').map((b) => b.key)).toEqual(['rcd_type']);
		expect(matchingBoxes(boxes, values, 'earthing arr').map((b) => b.key)).toEqual(['earthing']);
		expect(matchingBoxes(boxes, values, 'tn-c').map((b) => b.key)).toEqual(['earthing']);
		expect(matchingBoxes(boxes, values, 'nothing like it')).toEqual([]);
		expect(sectionTitle('circuit')).toBe('circuits (each circuit)');
	});

	it('saves only filled boxes, and keeps values of boxes the website no longer lists', () => {
		const stored = [
			{ section: 'old', key: 'gone', value: 'kept' },
			{ section: 'supply', key: 'earthing', value: 'TT' }
		];
		const values = { [boxKey(boxes[0])]: '  ', [boxKey(boxes[1])]: 'A' };
		expect(filledValues(boxes, values, stored)).toEqual([
			{ section: 'old', key: 'gone', value: 'kept' },
			{ section: 'circuit', key: 'rcd_type', value: 'A' }
		]);
	});

	it.each<[string, unknown]>([
		['templates not a list', { templates: {} }],
		['a template without an id', { templates: [{ name: 'x' }] }],
		['a version that is no number', { templates: [{ id: 'a', version: '2' }] }]
	])('a list with %s does not read', (_, answer) => expect(() => readTemplateList(answer)).toThrow(UnreadableAnswer));

	it('a template whose boxes lack a section does not read', () =>
		expect(() => readTemplateDetail({ template: { id: 'a' }, boxes: [{ key: 'k' }] })).toThrow(UnreadableAnswer));
});

describe('times from the website', () => {
	it.each<[string, string]>([
		['2026-12-14T09:05:00.000Z', '14 Dec 2026, 09:05'],
		['2026-07-01T23:30:00.000Z', '2 Jul 2026, 00:30'],
		['soon', 'soon']
	])('%s shows as "%s" in UK time', (iso, text) => expect(ukWhen(iso)).toBe(text));
});
