import { describe, expect, it } from 'vitest';
import {
	answerPresent,
	appendItem,
	fieldIssues,
	holds,
	initialAnswers,
	isValidJobNumber,
	lintDefinition,
	mergeContext,
	missingMessage,
	normaliseJobNumber,
	optionsOf,
	pathLabel,
	pathsEqual,
	pendingKeys,
	pendingReference,
	readability,
	readJobFound,
	readSubmission,
	readSubmissions,
	removeItem,
	replacePending,
	setAnswer,
	sortSubmissions,
	validateForm,
	type FieldDef,
	type FormDefinition,
	type MergeContext,
	type Scope
} from '.';

const merge: MergeContext = { today: '2025-06-10', job: { number: 'KW-1234', installDate: '2025-06-01' }, user: { name: 'Ann' } };

function form(extra: Partial<FormDefinition> = {}): FormDefinition {
	return {
		schema: 1,
		id: 'eicr',
		version: 1,
		title: 'EICR',
		roles: ['engineer'],
		sections: [
			{
				id: 'site',
				title: 'Site',
				fields: [
					{
						id: 'kind',
						type: 'select',
						label: 'Kind',
						options: [
							{ value: 'house', label: 'House' },
							{ value: 'flat', label: 'Flat' }
						]
					},
					{
						id: 'tags',
						type: 'multiselect',
						label: 'Tags',
						options: [
							{ value: 'a', label: 'A' },
							{ value: 'b', label: 'B' }
						]
					},
					{ id: 'ze', type: 'reading', label: 'Ze' },
					{ id: 'note', type: 'text', label: 'Note', na: { allowed: true } },
					{ id: 'ref', type: 'text', label: 'Ref', prefill: 'job.number' }
				]
			},
			{
				id: 'boards',
				title: 'Boards',
				repeat: { min: 1, max: 2, itemLabel: 'Board' },
				fields: [
					{ id: 'name', type: 'text', label: 'Name' },
					{ id: 'when', type: 'date', label: 'Date', prefill: 'today' }
				]
			}
		],
		...extra
	};
}

const scopeOf = (answers: Record<string, unknown>, definition = form()): Scope => ({
	definition,
	answers: answers as never,
	section: definition.sections[0]
});

describe('readability', () => {
	it.each([
		[{ schema: 1, id: 'a', sections: [] }, 'ok'],
		[{ schema: 2, id: 'a', sections: [] }, 'too_new'],
		[{ schema: '1', id: 'a', sections: [] }, 'unreadable'],
		[{ schema: 0, id: 'a', sections: [] }, 'unreadable'],
		[{ schema: 1, id: 3, sections: [] }, 'unreadable'],
		[{ schema: 1, id: 'a', sections: {} }, 'unreadable'],
		[null, 'unreadable'],
		[[], 'unreadable']
	])('%j is %s', (definition, expected) => expect(readability(definition)).toBe(expected));
});

describe('operators', () => {
	const site = { kind: 'house', tags: ['a'], ze: '0.35', note: { na: true } };
	it.each([
		[{ field: 'kind', op: 'eq', value: 'house' }, true],
		[{ field: 'tags', op: 'eq', value: 'a' }, true],
		[{ field: 'tags', op: 'eq', value: 'b' }, false],
		[{ field: 'note', op: 'eq', value: 'x' }, false],
		[{ field: 'missing', op: 'eq', value: undefined }, false],
		[{ field: 'note', op: 'neq', value: 'x' }, true],
		[{ field: 'kind', op: 'in', values: ['flat', 'house'] }, true],
		[{ field: 'kind', op: 'notIn', values: ['flat', 'house'] }, false],
		[{ field: 'note', op: 'empty' }, false],
		[{ field: 'note', op: 'filled' }, false],
		[{ field: 'note', op: 'isNa' }, true],
		[{ field: 'kind', op: 'isNa' }, false],
		[{ field: 'missing', op: 'empty' }, true],
		[{ field: 'tags', op: 'filled' }, true],
		[{ field: 'ze', op: 'gt', value: 0.3 }, true],
		[{ field: 'ze', op: 'lt', value: '0.4' }, true],
		[{ field: 'ze', op: 'gte', value: { field: 'site.ze' } }, true],
		[{ field: 'kind', op: 'gt', value: 'flat' }, true],
		[{ field: 'kind', op: 'gt', value: 3 }, false],
		[{ field: 'missing', op: 'lte', value: 3 }, false],
		[{ field: 'ze', op: 'lte', value: 0.35 }, true],
		[{ field: 'ze', op: 'gte', value: '0.35' }, true],
		[{ field: 'ze', op: 'lt', value: 0.35 }, false],
		[{ field: 'ze', op: 'gt', value: 0.35 }, false],
		[{ field: 'kind', op: 'lte', value: 'house' }, true],
		[{ field: 'kind', op: 'bogus', value: 'house' }, false],
		[{ all: [{ field: 'kind', op: 'eq', value: 'house' }, { not: { field: 'tags', op: 'empty' } }] }, true],
		[
			{
				any: [
					{ field: 'kind', op: 'eq', value: 'flat' },
					{ field: 'site.kind', op: 'eq', value: 'flat' }
				]
			},
			false
		]
	])('%j → %s', (condition, expected) => expect(holds(scopeOf({ site }), condition)).toBe(expected));

	it('compares a "more than" reading by its number', () => {
		expect(holds(scopeOf({ site: { ze: '>999' } }), { field: 'ze', op: 'gt', value: 500 })).toBe(true);
	});
});

describe('presence and missing answers', () => {
	it.each<[FieldDef, unknown, boolean]>([
		[{ id: 'a', type: 'text' }, '  ', false],
		[{ id: 'a', type: 'text' }, { na: true }, false],
		[{ id: 'a', type: 'text', na: { allowed: true } }, { na: true }, true],
		[{ id: 'a', type: 'reading' }, ' ', false],
		[{ id: 'a', type: 'reading' }, 'n/a', true],
		[{ id: 'a', type: 'number' }, Number.NaN, false],
		[{ id: 'a', type: 'checkbox' }, false, false],
		[{ id: 'a', type: 'multiselect' }, [], false],
		[{ id: 'a', type: 'photo', min: 3 }, [pendingReference('k1', 'a.jpg', 'image/jpeg', 1), pendingReference('k2', 'b.jpg', 'image/jpeg', 1)], false]
	])('%j with %j present: %s', (field, answer, expected) => expect(answerPresent(field, answer)).toBe(expected));

	it.each<[FieldDef, string]>([
		[{ id: 'a', type: 'checkbox' }, 'Tick this to send.'],
		[{ id: 'a', type: 'photo', min: 3 }, 'Add at least 3.'],
		[{ id: 'a', type: 'photo' }, 'Add a photo.'],
		[{ id: 'a', type: 'file', min: 1 }, 'Add the file.'],
		[{ id: 'a', type: 'text', na: { allowed: true } }, 'Answer this, or mark it not applicable.'],
		[{ id: 'a', type: 'number' }, 'Answer this.']
	])('%j reads %s', (field, message) => expect(missingMessage(field)).toBe(message));
});

describe('value messages', () => {
	const file = (contentType: string) => ({ path: 'p', name: 'n', contentType, size: 1 });
	it.each<[FieldDef, unknown, string[]]>([
		[{ id: 'a', type: 'text', na: { allowed: true, reasonRequired: true } }, { na: true, reason: ' ' }, ['Say why it doesn’t apply.']],
		[{ id: 'a', type: 'text' }, { na: true }, ['This one can’t be marked not applicable.']],
		[{ id: 'a', type: 'text', maxLength: 3 }, 7, ['Expected text.']],
		[{ id: 'a', type: 'text', maxLength: 3 }, 'abcd', ['Keep it to 3 characters.']],
		[{ id: 'a', type: 'text', pattern: '[A-Z]{2}' }, ' AB ', []],
		[{ id: 'a', type: 'text', pattern: '[A-Z]{2}' }, 'ABC', ['That isn’t in the expected format.']],
		[{ id: 'a', type: 'text', pattern: '[A-Z]{2}', patternMessage: 'Two capitals.' }, 'x', ['Two capitals.']],
		[{ id: 'a', type: 'text', pattern: '([' }, 'x', []],
		[{ id: 'a', type: 'number' }, '5', ['Enter a number.']],
		[{ id: 'a', type: 'number', decimals: 1, min: 2, unit: 'Ω' }, 1.25, ['Use at most 1 decimal place.', 'At least 2 Ω.']],
		[{ id: 'a', type: 'number', decimals: 0 }, 1e-7, ['Use at most 0 decimal places.']],
		[{ id: 'a', type: 'number', max: 10 }, 11, ['At most 10.']],
		[{ id: 'a', type: 'number', warnMax: 10 }, 11, ['That’s unusual: check it.']],
		[{ id: 'a', type: 'reading' }, 5, ['Enter the reading.']],
		[{ id: 'a', type: 'reading' }, '>999', ['Enter the reading itself, not a “more than”.']],
		[{ id: 'a', type: 'reading' }, 'n/a', ['Enter one reading, e.g. 0.29.']],
		[{ id: 'a', type: 'reading', allowMoreThan: true }, 'abc', ['Enter one reading, e.g. 0.29 or >999.']],
		[{ id: 'a', type: 'reading', allowMoreThan: true, min: 1 }, '>0.5', ['At least 1.']],
		[{ id: 'a', type: 'reading', decimals: 2 }, '0.295', ['Use at most 2 decimal places.']],
		[{ id: 'a', type: 'select', options: [{ value: 'x', label: 'X' }] }, 'y', ['Pick one of the options.']],
		[{ id: 'a', type: 'multiselect', options: [{ value: 'x', label: 'X' }] }, ['y'], ['Pick from the options.']],
		[{ id: 'a', type: 'multiselect', minSelected: 2, options: [{ value: 'x', label: 'X' }] }, ['x'], ['Pick at least 2.']],
		[{ id: 'a', type: 'multiselect', maxSelected: 0, options: [{ value: 'x', label: 'X' }] }, ['x'], ['Pick at most 0.']],
		[{ id: 'a', type: 'checkbox' }, 'yes', ['Expected a tick.']],
		[{ id: 'a', type: 'date' }, '2025-02-30', ['Pick a date.']],
		[{ id: 'a', type: 'date', max: 'today' }, '2025-06-11', ['Can’t be in the future.']],
		[{ id: 'a', type: 'date', min: 'job.installDate', max: '2025-06-05' }, '2025-05-31', ['Not before 2025-06-01.']],
		[{ id: 'a', type: 'date', max: '2025-06-05' }, '2025-06-06', ['Not after 2025-06-05.']],
		[{ id: 'a', type: 'photo', max: 1 }, [file('image/png'), file('application/pdf')], ['At most 1.', 'Photos only.']],
		[{ id: 'a', type: 'file', accept: ['pdf'] }, [file('image/png')], ['PDF only.']],
		[{ id: 'a', type: 'file', accept: ['pdf', 'image'] }, [file('text/plain')], ['That kind of file isn’t accepted here.']],
		[{ id: 'a', type: 'file', accept: ['pdf'] }, [{ path: 'p' }], ['Expected uploaded files.']]
	])('%j given %j', (field, answer, messages) => {
		expect(fieldIssues(field, answer, scopeOf({}), merge).map((i) => i.message)).toEqual(messages);
	});
});

describe('validateForm', () => {
	it('reports missing answers, repeat bounds and rule checks in order of discovery', () => {
		const definition = form({
			sections: [
				{
					id: 'supply',
					title: 'Supply',
					fields: [
						{ id: 'ze', type: 'reading', label: 'Ze', required: true },
						{ id: 'ok', type: 'checkbox', label: 'Safe', required: true }
					]
				},
				{
					id: 'circuits',
					title: 'Circuits',
					repeat: { min: 2, max: 3, itemLabel: 'Circuit' },
					fields: [
						{ id: 'zs', type: 'reading', label: 'Zs' },
						{ id: 'rating', type: 'number', label: 'Rating' },
						{ id: 'bs', type: 'text', label: 'BS' },
						{ id: 'curve', type: 'text', label: 'Curve' }
					]
				}
			],
			rules: [
				{
					id: 'zs-max',
					section: 'circuits',
					field: 'zs',
					level: 'error',
					message: 'Zs too high.',
					check: { name: 'maxZs', zs: 'zs', rating: 'rating', bs: 'bs', curve: 'curve' }
				},
				{ id: 'zs-ze', section: 'circuits', field: 'zs', level: 'warning', message: 'Zs below Ze.', check: { name: 'zsNotBelowZe', zs: 'zs', ze: 'supply.ze' } }
			]
		});
		const answers = {
			supply: { ze: '0.35', ok: false },
			circuits: [{ zs: '1.12', rating: 32, bs: '60898', curve: 'B' }]
		};
		const result = validateForm(definition, answers, merge);
		expect(result.errors.map((e) => [e.path, e.message, e.ruleId])).toEqual([
			[{ section: 'supply', field: 'ok' }, 'Tick this to send.', undefined],
			[{ section: 'circuits' }, 'Add at least 2 circuits.', undefined],
			[{ section: 'circuits', index: 0, field: 'zs' }, 'Zs too high.', 'zs-max']
		]);
		expect(result.warnings).toEqual([]);

		const fine = { ...answers, circuits: [{ zs: '1.10', rating: 32, bs: '60898', curve: 'B' }, { zs: '0.2' }] };
		const second = validateForm(definition, fine, merge);
		expect(second.errors.map((e) => e.message)).toEqual(['Tick this to send.']);
		expect(second.warnings.map((w) => [w.path, w.ruleId])).toEqual([[{ section: 'circuits', index: 1, field: 'zs' }, 'zs-ze']]);
	});

	it('keeps the item label singular for a minimum of 1 and always plural for the maximum', () => {
		const definition = form();
		expect(validateForm(definition, { boards: [] }, merge).errors.map((e) => e.message)).toEqual(['Add at least 1 board.']);
		const three = validateForm(definition, { boards: [{}, {}, {}] }, merge).errors.map((e) => e.message);
		expect(three).toEqual(['At most 2 boards.']);
		const one = { ...definition, sections: [{ ...definition.sections[1], repeat: { min: 0, max: 1, itemLabel: 'Board' } }] };
		expect(validateForm(one, { boards: [{}, {}] }, merge).errors.map((e) => e.message)).toEqual(['At most 1 boards.']);
	});

	it('skips a hidden section entirely, bounds included', () => {
		const definition = form();
		definition.sections[1].showIf = { field: 'site.kind', op: 'eq', value: 'flat' };
		expect(validateForm(definition, { site: { kind: 'house' }, boards: [] }, merge).errors).toEqual([]);
	});

	it('reports a refused not-applicable answer once, not also as missing', () => {
		const definition = form({ sections: [{ id: 's', title: 'S', fields: [{ id: 'a', type: 'text', required: true }] }] });
		expect(validateForm(definition, { s: { a: { na: true } } }, merge).errors.map((e) => e.message)).toEqual(['This one can’t be marked not applicable.']);
	});

	it('adds no issue for a rule whose check lacks an input, and runs asserts under their when', () => {
		const definition = form({
			sections: [
				{
					id: 's',
					title: 'S',
					fields: [
						{ id: 'time', type: 'reading' },
						{ id: 'type', type: 'text' },
						{ id: 'x', type: 'number' }
					]
				}
			],
			rules: [
				{ id: 'rcd', section: 's', level: 'error', message: 'Slow.', check: { name: 'rcdTime', time: 'time', rcdType: 'type' } },
				{
					id: 'pos',
					section: 's',
					field: 'x',
					level: 'warning',
					message: 'Positive.',
					when: { field: 'x', op: 'filled' },
					assert: { field: 'x', op: 'gt', value: 0 }
				}
			]
		});
		expect(validateForm(definition, { s: { time: '400' } }, merge).errors).toEqual([]);
		const r = validateForm(definition, { s: { time: '400', type: 'A', x: -1 } }, merge);
		expect([...r.errors, ...r.warnings].map((i) => i.ruleId)).toEqual(['rcd', 'pos']);
		expect(validateForm(definition, { s: { time: '400', type: 'S' } }, merge).errors).toEqual([]);
	});
});

describe('merge context and prefill', () => {
	it('takes today in UK time: 23:30 UTC on the first BST night is the next day', () => {
		expect(mergeContext(null, { name: '', email: '' }, Date.parse('2025-03-30T23:30:00Z'))).toEqual({ today: '2025-03-31', user: {} });
	});

	it('keeps only the job and user texts that are not empty, and prefills from them', () => {
		const job = { number: 'KW-100', workItemId: 'w', address: '1 Road', postcode: '', customerName: 'Bo', installDate: '', type: '' };
		const context = mergeContext(job, { name: 'Ann', email: '' }, Date.parse('2025-06-10T12:00:00Z'));
		expect(context).toEqual({ today: '2025-06-10', job: { number: 'KW-100', address: '1 Road', customerName: 'Bo' }, user: { name: 'Ann' } });
		expect(initialAnswers(form(), context)).toEqual({ site: { ref: 'KW-100' }, boards: [{ when: '2025-06-10' }] });
	});
});

describe('paths and options', () => {
	const definition = form();
	it.each([
		[{ section: 'boards', index: 1, field: 'name' }, 'Boards · Board 2 · Name'],
		[{ section: 'site' }, 'Site'],
		[{ section: 'gone', field: 'x' }, 'gone · x']
	])('%j reads %s', (path, label) => expect(pathLabel(definition, path)).toBe(label));

	it('treats an absent index as -1 and an absent field as empty', () => {
		expect(pathsEqual({ section: 's', index: -1, field: '' }, { section: 's' })).toBe(true);
		expect(pathsEqual({ section: 's', index: 0 }, { section: 's' })).toBe(false);
	});

	it('lists the items of a repeating section as options, with their trimmed label', () => {
		const field: FieldDef = { id: 'board', type: 'select', optionsFrom: { section: 'boards', label: 'name' } };
		expect(optionsOf(definition, field, { boards: [{ name: ' Hall ' }, { name: ' ' }] })).toEqual([
			{ value: '1', label: 'Board 1: Hall' },
			{ value: '2', label: 'Board 2' }
		]);
	});
});

describe('answer editing and file references', () => {
	it('pads a repeating section, removes a key set to nothing, and never mutates', () => {
		const start = { boards: [{ name: 'A' }] };
		const padded = setAnswer(start, 'boards', 2, 'name', 'C');
		expect(padded).toEqual({ boards: [{ name: 'A' }, {}, { name: 'C' }] });
		expect(setAnswer(padded, 'boards', 0, 'name', undefined)).toEqual({ boards: [{}, {}, { name: 'C' }] });
		expect(removeItem(appendItem(start, 'boards', { name: 'B' }), 'boards', 0)).toEqual({ boards: [{ name: 'B' }] });
		expect(start).toEqual({ boards: [{ name: 'A' }] });
	});

	it('never writes through a "__proto__" id', () => {
		const answers = setAnswer({}, '__proto__', undefined, 'polluted', true);
		expect(({} as Record<string, unknown>).polluted).toBeUndefined();
		expect(holds(scopeOf(answers), { field: '__proto__.polluted', op: 'eq', value: true })).toBe(false);
	});

	it('swaps uploaded references for pending ones and leaves the rest pending', () => {
		const answers = { site: { photos: [pendingReference('k1', 'a.jpg', 'image/jpeg', 3), pendingReference('k2', 'b.jpg', 'image/jpeg', 4)] } };
		expect(pendingKeys(answers)).toEqual(['k1', 'k2']);
		const uploaded = { path: 'forms/a.jpg', name: 'a.jpg', contentType: 'image/jpeg', size: 3 };
		const swapped = replacePending(answers, new Map([['k1', uploaded]]));
		expect(pendingKeys(swapped)).toEqual(['k2']);
		expect((swapped.site as { photos: unknown[] }).photos[0]).toEqual(uploaded);
	});
});

describe('records', () => {
	it('reads a submission with its defaults and drops an unknown status', () => {
		expect(readSubmission({ id: 's1', formId: 'eicr' })).toBeNull();
		const read = readSubmission({
			id: 's1',
			formId: 'eicr',
			status: 'returned',
			review: {
				status: 'returned',
				note: 'Fix',
				fieldNotes: [
					{ path: { section: 'a', index: 0 }, note: 'x' },
					{ path: {}, note: 'y' },
					{ path: { section: 'b' }, note: ' ' }
				]
			}
		});
		expect(read).toMatchObject({ version: 1, title: 'eicr', revision: 0, warningCount: 0, subject: { kind: 'none' } });
		expect(read?.review?.fieldNotes).toEqual([{ path: { section: 'a', index: 0 }, note: 'x' }]);
		expect(readSubmissions([{ id: 'x' }, { id: 'a', formId: 'f', status: 'accepted' }]).map((s) => s.id)).toEqual(['a']);
	});

	it('sorts returned first, then newest change', () => {
		const s = (id: string, status: string, updatedAt: string, submittedAt = '') => readSubmission({ id, formId: 'f', status, updatedAt, submittedAt })!;
		const sorted = sortSubmissions([
			s('old', 'submitted', '2025-01-01T00:00:00Z'),
			s('new', 'accepted', '', '2025-03-01T00:00:00Z'),
			s('back', 'returned', '2024-01-01T00:00:00Z')
		]);
		expect(sorted.map((x) => x.id)).toEqual(['back', 'new', 'old']);
	});

	it.each([
		[' kw - 1234 ', 'KW-1234', true],
		['k-123', 'K-123', false],
		['ABCDEFGHI-123', 'ABCDEFGHI-123', false],
		['ab-12', 'AB-12', false],
		['ab-123456789', 'AB-123456789', false]
	])('job number %j normalises to %s (valid %s)', (typed, normalised, valid) => {
		expect(normaliseJobNumber(typed)).toBe(normalised);
		expect(isValidJobNumber(normaliseJobNumber(typed))).toBe(valid);
	});

	it('reads a found job only with a number, keeping install dates only as YYYY-MM-DD', () => {
		expect(readJobFound({ job: { number: '' } })).toBeNull();
		expect(readJobFound({ job: { number: 'KW-100', installDate: '10/06/2025' } })?.installDate).toBe('');
	});
});

describe('lintDefinition', () => {
	it('lists every problem in order', () => {
		const bad = {
			schema: 2,
			id: 'Bad',
			version: 0,
			title: ' ',
			roles: [],
			sections: [
				{
					id: 'a',
					title: 'A',
					showIf: { field: 'x', op: 'filled' },
					fields: [
						{ id: 'k', type: 'slider' },
						{ id: 'Bad', type: 'text', pattern: '([' },
						{ id: 'k', type: 'select' },
						{
							id: 'm',
							type: 'multiselect',
							options: [
								{ value: '1', label: 'a' },
								{ value: '1', label: 'b' }
							]
						},
						{ id: 'o', type: 'select', optionsFrom: { section: 'b', label: 'x' } },
						{ id: 'p', type: 'select', optionsFrom: { section: 'r', label: 'nope' } },
						{ id: 'q', type: 'text', prefill: 'job.colour', showIf: { field: 'ghost', op: 'filled' } },
						{ id: 'd', type: 'date', min: { field: 'b.none' } }
					]
				},
				{ id: 'a', title: 'A again', fields: [] },
				{ id: 'B', title: 'B', fields: [] },
				{ id: 'r', title: 'R', repeat: { min: 2, max: 1 }, fields: [{ id: 'name', type: 'text' }] }
			],
			rules: [
				{ id: 'r1', section: 'nowhere', level: 'error', message: 'x' },
				{ id: 'r1', section: 'a', field: 'zz', level: 'error', message: 'x', when: { field: 'gone', op: 'filled' } },
				{ id: 'r2', section: 'a', level: 'error', message: 'x', check: { name: 'maxZs', zs: 'k', rating: 'a.none' } }
			]
		} as unknown as FormDefinition;
		expect(lintDefinition(bad)).toEqual([
			'schema must be 1',
			'form id "Bad" must be lower case letters, digits and dashes',
			'version must be a whole number from 1',
			'title is empty',
			'no role may fill it in',
			'a.k: unknown type "slider"',
			'a.Bad: field id must be lower case letters, digits and underscores',
			'a.Bad: pattern is not a valid regular expression',
			'a.k appears twice',
			'a.k: no options',
			'a.m: two options share a value',
			'a.o: optionsFrom needs a repeating section, not "b"',
			'a.p: optionsFrom label "nope" is not a field of "r"',
			'a.q: unknown prefill "job.colour"',
			'section "a" appears twice',
			'section id "B" must be lower case letters, digits and underscores',
			'section "r": repeat needs 0 ≤ min ≤ max and max ≥ 1',
			'section "a" shows on "x", which is not a field of another, non-repeating section',
			'a.q refers to "ghost", which does not exist',
			'a.d refers to "b.none", which does not exist',
			'rule "r1": no section "nowhere"',
			'rule "r1" appears twice',
			'rule "r1" has neither assert nor check',
			'rule "r1": no field "zz" in "a"',
			'rule "r1" refers to "gone", which does not exist',
			'rule "r2" refers to "a.none", which does not exist'
		]);
		expect(lintDefinition(form())).toEqual([]);
	});
});
