// Named checks a rule can run: the electrical limits over field answers.
// A check missing an input, or with no limit to hold it to, neither passes nor fails.

import { appliedZsLimit, minInsulation, rcdTimeWithin } from '$lib/electrical/limits';
import { isObject } from './definition';
import { numericValue, resolveReference, type Scope } from './conditions';

export type CheckResult = 'passes' | 'fails' | 'unknown';

const verdict = (ok: boolean): CheckResult => (ok ? 'passes' : 'fails');

function text(answer: unknown): string | null {
	return typeof answer === 'string' && answer.trim() !== '' ? answer.trim() : null;
}

type Inputs = (name: string) => unknown;

const CHECKS: Record<string, (input: Inputs) => CheckResult> = {
	maxZs(input) {
		const zs = numericValue(input('zs'));
		const rating = numericValue(input('rating'));
		const bs = text(input('bs'));
		const curve = text(input('curve'));
		if (zs === null || rating === null || bs === null || curve === null) return 'unknown';
		const limit = appliedZsLimit(bs, curve, rating);
		return limit === null ? 'unknown' : verdict(zs <= limit);
	},
	minInsulation(input) {
		const resistance = numericValue(input('resistance'));
		const voltage = numericValue(input('testVoltage'));
		if (resistance === null || voltage === null) return 'unknown';
		const min = minInsulation(voltage);
		return min === null ? 'unknown' : verdict(resistance >= min);
	},
	rcdTime(input) {
		const time = numericValue(input('time'));
		const type = text(input('rcdType'));
		if (time === null || type === null) return 'unknown';
		return verdict(rcdTimeWithin(time, type));
	},
	zsNotBelowZe(input) {
		const zs = numericValue(input('zs'));
		const ze = numericValue(input('ze'));
		if (zs === null || ze === null) return 'unknown';
		return verdict(zs >= ze);
	}
};

/** The check's parameters: its `params` object, or its own keys beside `name`. */
export function checkParameters(check: Record<string, unknown>): Record<string, unknown> {
	return isObject(check.params) ? check.params : check;
}

export function runCheck(scope: Scope, check: unknown): CheckResult {
	if (!isObject(check) || typeof check.name !== 'string' || !Object.hasOwn(CHECKS, check.name)) return 'unknown';
	const params = checkParameters(check);
	const input: Inputs = (name) => {
		const ref = Object.hasOwn(params, name) ? params[name] : undefined;
		return typeof ref === 'string' ? resolveReference(scope, ref) : undefined;
	};
	return CHECKS[check.name](input);
}
