// A goal a benchmark checks. Its words close the figure's printed line, and
// its row goes to the file SOLVARO_BENCH_GOALS names (scripts/bench.sh sets
// it), from which `make bench` prints every goal of the run at its end.
import { appendFileSync } from 'node:fs';

/**
 * Checks `value` against `limit` (at most, or at least with `atLeast`),
 * keeps the row and answers "(goal <= 25 ms)" or "(goal <= 25 ms, MISSED)".
 * `unit` follows the numbers as written (" ms", "x"); `digits` sets the
 * figure's decimals. `floor` ({ value, what }) is what the engine itself
 * costs for the same work, measured in the same run: a goal set below it
 * cannot be met, and a missed row says so with it.
 */
export function goal(figure, value, limit, { unit = '', digits = 1, atLeast = false, floor } = {}) {
	const met = atLeast ? value >= limit : value <= limit;
	const words = `${atLeast ? '>=' : '<='} ${limit}${unit}`;
	const below = !met && floor !== undefined && floor.value > limit;
	const floorText = floor ? `${floor.value.toFixed(digits)}${unit}: ${floor.what}` : '';
	const file = process.env.SOLVARO_BENCH_GOALS;
	if (file) appendFileSync(file, `${[figure, `${value.toFixed(digits)}${unit}`, words, met ? 'met' : 'MISSED', below ? floorText : ''].join('\t')}\n`);
	const shown = floor ? `; floor ${floorText}${below ? ', above the goal' : ''}` : '';
	return `(goal ${words}${met ? '' : ', MISSED'}${shown})`;
}
