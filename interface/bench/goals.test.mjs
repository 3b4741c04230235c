import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { declareGoals, goal, summary, verdict } from './goals.mjs';

test('only a measured figure is met or missed', () => {
	const cases = [
		['no figure', undefined, { limit: 1.25, unit: 'x' }, 'not run'],
		['a failed run left no number', null, { limit: 4, unit: ' ms' }, 'not run'],
		['not a number', NaN, { limit: 4, unit: ' ms' }, 'not run'],
		['infinite, at most', Infinity, { limit: 3, unit: 'x' }, 'not run'],
		['infinite, at least', Infinity, { limit: 10, unit: 'x', atLeast: true }, 'not run'],
		['a ratio of zero', 0, { limit: 1.25, unit: 'x' }, 'not run'],
		['a count of zero', 0, { limit: 2000 }, 'not run'],
		['zero, at least', 0, { limit: 10, unit: 'x', atLeast: true }, 'not run'],
		['below zero', -2, { limit: 1999 }, 'not run'],
		['a time of zero: shorter than the clock tells', 0, { limit: 1, unit: ' ms' }, 'met'],
		['met', 0.9, { limit: 1, unit: ' µs' }, 'met'],
		['met at the limit', 2, { limit: 2, unit: 'x' }, 'met'],
		['missed', 2.5, { limit: 2, unit: 'x' }, 'MISSED'],
		['at least, met', 12, { limit: 10, unit: 'x', atLeast: true }, 'met'],
		['at least, missed', 9, { limit: 10, unit: 'x', atLeast: true }, 'MISSED']
	];
	assert.deepEqual(
		cases.map(([what, value, declared]) => [what, verdict(value, declared)]),
		cases.map(([what, , , expected]) => [what, expected])
	);
});

test('the summary shows every declared goal, and fails the run on one not run, never on one missed', (t) => {
	const dir = mkdtempSync(join(tmpdir(), 'bench-goals-'));
	t.after(() => rmSync(dir, { recursive: true, force: true }));
	process.env.SOLVARO_BENCH_GOALS = join(dir, 'goals.tsv');
	t.after(() => delete process.env.SOLVARO_BENCH_GOALS);

	declareGoals([
		{ figure: 'paint', limit: 300, unit: ' ms' },
		{ figure: 'vs curl', limit: 3, unit: 'x', digits: 2 },
		{ figure: 'addresses', limit: 'tiles in view plus one row', digits: 0 },
		{ figure: 'linear', limit: 2.5, digits: 2 },
		{ figure: 'formatter', limit: 10, unit: 'x', atLeast: true },
		{ figure: 'window', limit: 2, unit: 'x', digits: 2 }
	]);
	assert.equal(goal('paint', 120), '(goal <= 300 ms)');
	assert.equal(goal('vs curl', 3.5, { floor: { value: 3.2, what: 'a local file' } }), '(goal <= 3x, MISSED; floor 3.20x: a local file, above the goal)');
	assert.equal(goal('addresses', 14, { limit: 12 }), '(goal <= 12, MISSED)');
	assert.equal(goal('linear', 0), '(goal <= 2.5, not run)');
	assert.equal(goal('formatter', Infinity), '(goal >= 10x, not run)');
	assert.throws(() => goal('never declared', 1), /not declared/);
	// "window" is never checked: its script stopped first.
	const text = readFileSync(process.env.SOLVARO_BENCH_GOALS, 'utf8');

	assert.deepEqual(summary(text, ['gallery (exit 1)']), {
		lines: [
			'| figure | measured | goal | met |',
			'|---|---|---|---|',
			'| paint | 120.0 ms | <= 300 ms | met |',
			'| vs curl | 3.50x | <= 3x (floor 3.20x: a local file) | MISSED, the goal below the floor |',
			'| addresses | 14 | <= 12 | MISSED |',
			'| linear | 0.00 | <= 2.5 | not run |',
			'| formatter | Infinityx | >= 10x | not run |',
			'| window |  | <= 2x | not run |',
			'6 goals: 1 met, 5 missed, 3 of them not run',
			'failed, their logs shown above: gallery (exit 1)',
			'bench: the run fails: a goal not run or a step that failed (a missed goal alone does not fail it)'
		],
		ok: false
	});

	const measured = text
		.split('\n')
		.filter((line) => !/\t(not run|declared)\t/.test(line))
		.join('\n');
	assert.equal(summary(measured).ok, true, 'missed goals alone');
	assert.equal(summary(measured, ['people (exit 1)']).ok, false, 'a failed step');
});
