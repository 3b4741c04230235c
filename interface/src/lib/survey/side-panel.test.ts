import { describe, expect, it } from 'vitest';
import { sidePanel } from './side-panel';

describe('the side panel', () => {
	it.each([
		[{ showingWhole: false, checksOpen: false, hasChecks: true, readingsOpen: false }, 'sheet'],
		[{ showingWhole: false, checksOpen: true, hasChecks: true, readingsOpen: false }, 'checks'],
		[{ showingWhole: false, checksOpen: true, hasChecks: false, readingsOpen: false }, 'sheet'],
		[{ showingWhole: false, checksOpen: true, hasChecks: false, readingsOpen: true }, 'readings'],
		[{ showingWhole: false, checksOpen: true, hasChecks: true, readingsOpen: true }, 'checks'],
		[{ showingWhole: false, checksOpen: false, hasChecks: false, readingsOpen: true }, 'readings'],
		[{ showingWhole: true, checksOpen: true, hasChecks: true, readingsOpen: true }, 'whole']
	])('%j shows the %s', (state, panel) => {
		expect(sidePanel(state)).toBe(panel);
	});
});
