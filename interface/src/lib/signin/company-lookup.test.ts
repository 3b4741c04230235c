import { describe, expect, it } from 'vitest';
import type { CompanyInfo } from '$lib/native';
import { installMockBridge } from '$lib/native/mock-bridge.js';
import { CompanyLookup } from './company-lookup.svelte';

const NONE = "We don't recognise that address.";
type Answer = { ok: CompanyInfo[] } | { err: string };

const morvel = { id: 'morvel', name: 'Morvel Direct', exists: true };
const acme = { id: 'acme', name: 'Acme', exists: true };

describe('finding the company from an address', () => {
	// A page falls back to its own "couldn't match" sentence when `error` is
	// null, so an address nobody knows must say so under the field only.
	it.each([
		{ what: 'nobody knows it', answer: { ok: [] } as Answer, error: null, notice: NONE, chosen: null, several: false },
		{ what: 'the lookup fails', answer: { err: 'No connection' } as Answer, error: 'No connection', notice: 'No connection', chosen: null, several: false },
		{ what: 'one company knows it', answer: { ok: [morvel] } as Answer, error: null, notice: null, chosen: 'morvel', several: false },
		{ what: 'two companies know it', answer: { ok: [morvel, acme] } as Answer, error: null, notice: null, chosen: null, several: true }
	])('when $what', async ({ answer, error, notice, chosen, several }) => {
		installMockBridge(window, { commands: { directory_lookup: answer } });
		const chosenIds: string[] = [];
		const lookup = new CompanyLookup({ none: NONE }, (company) => chosenIds.push(company.id));
		await lookup.run('  sam@example.com ');
		expect({ error: lookup.error, notice: lookup.notice, chosen: lookup.chosen?.id ?? null, several: lookup.several }).toEqual({
			error,
			notice,
			chosen,
			several
		});
		expect(chosenIds).toEqual(chosen ? [chosen] : []);
	});

	it('looks up the trimmed address, and forgets what it found when the address is edited', async () => {
		const bridge = installMockBridge(window, { commands: { directory_lookup: { ok: [] } } });
		const lookup = new CompanyLookup({ none: NONE });
		await lookup.run('  sam@example.com ');
		expect(bridge.calls).toEqual([{ command: 'directory_lookup', args: { email: 'sam@example.com' } }]);
		lookup.clear();
		expect([lookup.notice, lookup.nothing]).toEqual([null, false]);
	});
});
