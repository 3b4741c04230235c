// Prints the run's table of goals from its goals file (goals.mjs) and fails
// when a goal was not run or a step failed.
// Usage: node bench/summary.mjs GOALS_FILE [FAILED_STEP...]

import { readFileSync } from 'node:fs';
import { summary } from './goals.mjs';

const [file, ...failed] = process.argv.slice(2);
const { lines, ok } = summary(readFileSync(file, 'utf8'), failed);
console.log(lines.join('\n'));
process.exitCode = ok ? 0 : 1;
