import { describe, expect, it } from 'vitest';
import { carryForm, ceilingStartText, EMITTER_FORM, formsEmitter, OPENING_FORM } from './detail-forms';
import { convertLengthText } from './lengths';
import type { ModelRoom } from './types';

const room = { id: 'r', name: 'Lounge', ceiling_mm: 2400 } as ModelRoom;

describe('the detail forms', () => {
	it('fittings fill the emitter form, every other tool the opening form', () => {
		expect(['fittings', 'measure', 'openings', 'room'].map((tool) => formsEmitter(tool as never))).toEqual([true, false, false, false]);
	});

	it('carry every figure into another unit, keeping what does not read as a length', () => {
		const carry = (text: string) => convertLengthText(text, 'm', 'mm');
		expect(carryForm(OPENING_FORM, carry)).toEqual({ offset: '', width: '826', sill: '0', head: '1980' });
		expect(carryForm(EMITTER_FORM, carry)).toEqual({ offset: '200', width: '1200', height: '600', mount: '150' });
	});

	it.each([
		[room, 'mm', '2400'],
		[{ ...room, ceiling_mm: null }, 'm', ''],
		[undefined, 'm', '']
	] as const)('start the ceiling of %j in %s at %j', (r, unit, text) => {
		expect(ceilingStartText(r, unit)).toBe(text);
	});
});
