import { describe, expect, it } from 'vitest';
import { FiguresError } from './figures';
import { FiguresRead } from './figures-read.svelte';

describe('figures read', () => {
	it('keeps the answer of the read begun last, whichever comes back first', async () => {
		const releases: ((value: string) => void)[] = [];
		const read = new FiguresRead(() => new Promise<string>((resolve) => releases.push(resolve)));
		const older = read.load();
		const newer = read.load();
		releases[1]('30 days');
		await newer;
		releases[0]('today');
		await older;
		expect([read.value, read.loading]).toEqual(['30 days', false]);
	});

	it.each([
		['a figures failure as it is', new FiguresError('unavailable', "These figures aren't on the website yet"), 'unavailable'],
		['anything else as a server failure', new TypeError('x is undefined'), 'server']
	])('holds %s, and a later success clears it', async (_, thrown, kind) => {
		let fail = true;
		const read = new FiguresRead(async () => {
			if (fail) throw thrown;
			return 1;
		});
		await read.load();
		expect(read.failure?.kind).toBe(kind);
		fail = false;
		await read.load();
		expect([read.failure, read.value]).toEqual([null, 1]);
	});
});
