// The benchmark's entry: an EIC of 3 boards × 40 circuits for the check, and a
// form of one repeating section, 50 items × 12 fields, for validation.

import { checkTestResults } from '$lib/electrical/check';
import { newCircuit, readValues, type TestValues } from '$lib/electrical/values';
import { mergeContext, validateForm, type Answers, type FormDefinition } from '$lib/forms/engine';

export function bigCertificate(): TestValues {
	const boards = ['b1', 'b2', 'b3'].map((id, b) => ({
		id,
		role: b === 0 ? 'new' : 'existing',
		location: `Board ${b + 1}`,
		ways: '40',
		zdb: '0.21',
		spdType: 'T2',
		photoIds: ['p']
	}));
	const circuits = boards.flatMap((board) =>
		Array.from({ length: 40 }, (_, i) => ({
			...newCircuit(`${board.id}c${i}`, board.id),
			number: String(i + 1),
			designation: `Circuit ${i + 1}`,
			wiringType: 'A',
			liveCsa: '2.5',
			cpcCsa: '1.5',
			ocpdBs: '61009',
			ocpdType: 'B',
			ocpdRatingA: i % 2 ? '32' : '16',
			ocpdKa: '6',
			rcdType: 'A',
			rcdIdnMa: '30',
			r1r2: '0.5',
			irLiveEarth: '>999',
			irLiveLive: '200',
			testVoltageV: '500',
			polarity: 'yes',
			zs: i % 9 ? '0.7' : '2.9',
			rcdTimeMs: '25',
			rcdTime5xMs: '15'
		}))
	);
	return readValues({
		testDate: '2026-06-10',
		supply: {
			earthing: 'TN-C-S',
			phases: '1',
			polarityConfirmed: 'yes',
			ipfKa: '1.5',
			ze: '0.2',
			supplyDeviceBs: '1361',
			supplyDeviceRatingA: '100',
			mainSwitchLocation: 'Hall'
		},
		conductors: { earthingConductorCsa: '16' },
		boards,
		circuits
	});
}

export function checkCertificate(values: TestValues): number {
	return checkTestResults('napit-eic', values, (b) => b.photoIds.length).issues.length;
}

const KINDS = ['text', 'number', 'reading', 'select', 'choice', 'checkbox', 'date', 'textarea', 'multiselect', 'text', 'number', 'reading'];

export function bigForm(): { definition: FormDefinition; answers: Answers } {
	const options = [
		{ value: 'a', label: 'A' },
		{ value: 'b', label: 'B' }
	];
	const fields = KINDS.map((type, i) => ({
		id: `f${i}`,
		type,
		label: `Field ${i}`,
		required: true,
		options,
		unit: 'Ω',
		decimals: 2,
		min: 0,
		max: 500,
		warnMax: 400,
		maxLength: 80,
		...(i === 9 && { pattern: '^[A-Z]{2}\\d+$' }),
		...(i === 10 && { showIf: { field: 'f5', op: 'eq', value: true } })
	}));
	const item = (n: number) => ({
		f0: `Item ${n}`,
		f1: String(n),
		f2: '0.35',
		f3: 'a',
		f4: 'b',
		f5: n % 2 === 0,
		f6: '2026-01-02',
		f7: 'notes',
		f8: ['a', 'b'],
		f9: n % 3 ? 'AB12' : 'bad',
		f10: '12.345',
		f11: '>999'
	});
	const definition = {
		schema: 1,
		id: 'bench',
		version: 1,
		title: 'Bench',
		roles: ['engineer'],
		sections: [{ id: 'items', title: 'Items', repeat: { min: 1, max: 60, itemLabel: 'Item' }, fields }]
	} as unknown as FormDefinition;
	return { definition, answers: { items: Array.from({ length: 50 }, (_, n) => item(n)) } };
}

export function validate(form: { definition: FormDefinition; answers: Answers }): number {
	const result = validateForm(form.definition, form.answers, mergeContext(null, { name: '', email: '' }, Date.UTC(2026, 5, 1)));
	return result.errors.length + result.warnings.length;
}
