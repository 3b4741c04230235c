import { describe, expect, it, vi } from 'vitest';
import type { PlanFile } from '$lib/survey/export/plan-files';
import { SampleSalesBackend } from '$lib/sales-data/sample/backend';
import { surveyPersonLink } from '$lib/sales-data/rules/person-files';
import { SalesApiFailure } from '$lib/sales-data/api/failure';
import { attachPlan, NOTHING_TO_SEND, replacedText, type AttachRequest } from './attach';

const NOW = Date.parse('2026-09-16T10:30:00Z');
const file = (format: 'pdf' | 'png' | 'svg', size = 4): PlanFile => ({
	format,
	fileName: `Square plan.${format}`,
	contentType: { pdf: 'application/pdf', png: 'image/png', svg: 'image/svg+xml' }[format],
	bytes: new Uint8Array(size).fill(7)
});

function setUp() {
	const api = new SampleSalesBackend({
		viewer: { uid: 'u-admin', name: 'Ada', email: 'ada@example.com', role: 'admin' },
		now: () => NOW,
		delayMs: 0,
		sleep: async () => {}
	});
	const person = { personKey: api.world.people[4].key, name: api.world.people[4].name };
	const storage = new Map<string, string>();
	const store = { getItem: (k: string) => storage.get(k) ?? null, setItem: (k: string, v: string) => void storage.set(k, v) };
	const request = (fields: Partial<AttachRequest> = {}): AttachRequest => ({
		api,
		person,
		survey: { id: 'survey-1', name: 'Square' },
		formats: ['pdf', 'svg'],
		draw: async () => [file('pdf'), file('png'), file('svg')],
		storage: store,
		now: () => NOW,
		...fields
	});
	const plans = async () => (await api.files(person.personKey)).files.filter((f) => f.kind === 'plan');
	return { api, person, store, request, plans };
}

describe('attaching a plan to a person', () => {
	it('sends the chosen formats, replaces the copies this survey sent before, and remembers the person', async () => {
		const { request, plans, store, person } = setUp();
		const first = await attachPlan(request());
		expect(first).toMatchObject({ replaced: 0, sent: [{ contentType: 'application/pdf' }, { contentType: 'image/svg+xml' }] });
		const phases: string[] = [];
		const progress: number[] = [];
		const second = await attachPlan(request({ onPhase: (p) => phases.push(p), onProgress: (_i, _n, share) => progress.push(share) }));
		expect(second.replaced).toBe(2);
		expect(replacedText(second.replaced)).toBe('Replaced the 2 copies this survey sent them before.');
		expect(replacedText(1)).toBe('Replaced the copy this survey sent them before.');
		expect((await plans()).map((f) => f.id).sort()).toEqual(second.sent.map((f) => f.id).sort());
		expect(phases).toEqual(['drawing', 'sending']);
		expect(progress.at(-1)).toBe(1);
		expect(surveyPersonLink(store, 'survey-1')).toEqual({ personKey: person.personKey, name: person.name, at: new Date(NOW).toISOString() });
	});

	it('leaves copies from another survey and of formats not sent', async () => {
		const { request, plans } = setUp();
		await attachPlan(request({ formats: ['png'] }));
		await attachPlan(request({ survey: { id: 'survey-2', name: 'Other' }, formats: ['pdf'] }));
		const { replaced } = await attachPlan(request({ formats: ['pdf'] }));
		expect(replaced).toBe(0);
		expect(await plans()).toHaveLength(3);
	});

	it('says there is nothing to send for an empty plan, and names a file the rules refuse', async () => {
		const { request } = setUp();
		await expect(attachPlan(request({ draw: async () => [] }))).rejects.toThrow(NOTHING_TO_SEND);
		await expect(attachPlan(request({ draw: async () => [file('pdf', 0)] }))).rejects.toThrow('Square plan.pdf is empty');
	});

	it('stops at a failed upload, says how many went, and deletes no earlier copy', async () => {
		const { api, request, plans } = setUp();
		await attachPlan(request());
		const upload = vi.spyOn(api, 'uploadFile');
		upload.mockImplementationOnce(SampleSalesBackend.prototype.uploadFile.bind(api));
		upload.mockRejectedValueOnce(new SalesApiFailure("The file couldn't be sent: reset", 'network'));
		await expect(attachPlan(request())).rejects.toThrow("The file couldn't be sent: reset. 1 of 2 went before it stopped.");
		expect(await plans()).toHaveLength(3);
	});
});
