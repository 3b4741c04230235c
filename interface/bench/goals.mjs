// The goals a benchmark script checks. It declares them all before it
// measures anything (declareGoals), then checks each once its figure is taken
// (goal). Both leave rows in the file SOLVARO_BENCH_GOALS names (scripts/bench.sh
// sets it), from which `make bench` prints every goal of the run at its end
// (summary.mjs): a goal declared and never checked reads "not run", so a
// script that fails or stops early still shows all of its goals.
import { appendFileSync } from 'node:fs';

/**
 * @typedef {object} Goal
 * @property {string} figure what is measured, as the summary names it
 * @property {number | string} limit the most (or least, with `atLeast`) the figure may be; words
 *   for one known only once measured, which the check then gives
 * @property {string} [unit] follows the numbers as written (" ms", "x")
 * @property {number} [digits] the figure's decimals
 * @property {boolean} [atLeast]
 */

/** @type {Map<string, Goal>} */
const declared = new Map();

/** "<= 25 ms", ">= 10x". */
const words = (/** @type {Goal} */ { limit, unit = '', atLeast = false }) => `${atLeast ? '>=' : '<='} ${limit}${unit}`;

/** Appends a row: the figure, what was measured, the goal, its state, the floor. */
function row(/** @type {string[]} */ cells) {
	const file = process.env.SOLVARO_BENCH_GOALS;
	if (file) appendFileSync(file, `${cells.join('\t')}\n`);
}

/**
 * What `value` says of its goal: "met", "MISSED", or "not run" when there is
 * no figure to read. A value that is no number, not finite, or not above zero
 * reads "not run": every goal is on a ratio, a size, a count or a time of work
 * done, and zero or less is what a measurement that never happened leaves.
 * Only a time may be zero: Chromium's clock moves in steps of 0.1 ms, and some
 * timed work is shorter.
 * @param {unknown} value
 * @param {{ limit: number, unit?: string, atLeast?: boolean }} goal
 */
export function verdict(value, { limit, unit = '', atLeast = false }) {
	if (typeof value !== 'number' || !Number.isFinite(value)) return 'not run';
	const time = unit === ' ms' || unit === ' µs';
	if (value < 0 || (value === 0 && !time)) return 'not run';
	return (atLeast ? value >= limit : value <= limit) ? 'met' : 'MISSED';
}

/** Declares a script's goals, each row reading "not run" until its check. */
export function declareGoals(/** @type {Goal[]} */ goals) {
	for (const declaration of goals) {
		if (declared.has(declaration.figure)) throw new Error(`goal declared twice: ${declaration.figure}`);
		declared.set(declaration.figure, declaration);
		row([declaration.figure, '', words(declaration), 'declared', '']);
	}
}

/**
 * Checks the declared goal `figure` against `value`, keeps its row and answers
 * "(goal <= 25 ms)", "(goal <= 25 ms, MISSED)" or "(goal <= 25 ms, not run)".
 * `limit` is the limit of a goal declared with words for it. `floor`
 * ({ value, what }) is what the engine itself costs for the same work,
 * measured in the same run: a goal set below it cannot be met, and a missed
 * row says so with it.
 * @param {string} figure
 * @param {unknown} value
 * @param {{ limit?: number, floor?: { value: number, what: string } }} [measured]
 */
export function goal(figure, value, { limit, floor } = {}) {
	const declaration = declared.get(figure);
	if (!declaration) throw new Error(`goal not declared: ${figure}`);
	const checked = { ...declaration, limit: limit ?? declaration.limit };
	if (typeof checked.limit !== 'number') throw new Error(`goal without its limit: ${figure}`);
	const { unit = '', digits = 1 } = checked;
	const state = verdict(value, /** @type {{ limit: number }} */ (checked));
	const below = state === 'MISSED' && floor !== undefined && floor.value > checked.limit;
	const floorText = floor ? `${floor.value.toFixed(digits)}${unit}: ${floor.what}` : '';
	const shown = typeof value === 'number' ? `${value.toFixed(digits)}${unit}` : 'none';
	row([figure, shown, words(checked), state, below ? floorText : '']);
	const floorShown = floor ? `; floor ${floorText}${below ? ', above the goal' : ''}` : '';
	return `(goal ${words(checked)}${state === 'met' ? '' : `, ${state}`}${floorShown})`;
}

/**
 * The run's table of goals from the rows of its goals file, each goal once,
 * in the order first declared or checked: its last row, or "not run" for one
 * never checked. `failed` names the steps that failed (their goals left
 * unchecked read "not run"). `ok`: every goal has a figure and no step
 * failed; a missed goal is reported, never failed, as these machines are
 * noisy.
 * @param {string} text
 * @param {string[]} [failed]
 */
export function summary(text, failed = []) {
	/** @type {Map<string, string[]>} */
	const goals = new Map();
	for (const line of text.split('\n')) {
		if (!line) continue;
		const [figure, measured = '', limit = '', state = '', floor = ''] = line.split('\t');
		if (state === 'declared' && goals.has(figure)) continue;
		goals.set(figure, [figure, measured, limit, state === 'declared' ? 'not run' : state, floor]);
	}
	// A goal not run counts as missed, and is named apart.
	const counts = { met: 0, MISSED: 0, 'not run': 0 };
	const lines = ['| figure | measured | goal | met |', '|---|---|---|---|'];
	for (const [figure, measured, limit, state, floor] of goals.values()) {
		const known = state === 'met' || state === 'MISSED' ? state : 'not run';
		counts[known]++;
		const shown = known === 'MISSED' && floor ? 'MISSED, the goal below the floor' : known;
		lines.push(`| ${figure} | ${measured} | ${floor ? `${limit} (floor ${floor})` : limit} | ${shown} |`);
	}
	lines.push(`${goals.size} goals: ${counts.met} met, ${counts.MISSED + counts['not run']} missed, ${counts['not run']} of them not run`);
	if (failed.length > 0) lines.push(`failed, their logs shown above: ${failed.join(', ')}`);
	const ok = counts['not run'] === 0 && failed.length === 0;
	if (!ok) lines.push('bench: the run fails: a goal not run or a step that failed (a missed goal alone does not fail it)');
	return { lines, ok };
}
