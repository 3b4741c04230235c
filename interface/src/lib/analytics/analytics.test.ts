import { describe, expect, it } from 'vitest';
import { ApiTimeoutError, NOT_SIGNED_IN_TEXT } from '$lib/website/errors';
import { accessibleText, axis, axisLabel, barWidth, chartCaption, labelledIndexes, movedPick, pickedLabel, shownBuckets } from './chart';
import { closedLine, readAnalytics, readRange, stageBars, storedLeadChart, storedView, tiles } from './figures';
import { fetchLeadVolume, LEAD_VOLUME_TEXT, LeadVolumeError, readLeadVolume, type Bucket } from './lead-volume';

const days = (n: number, from = 1): Bucket[] =>
	Array.from({ length: n }, (_, i) => ({ start: `2026-12-${String(from + i).padStart(2, '0')}`, ours: i, paid: 1 }));

describe('the chart', () => {
	it.each([
		[7, 2, 8],
		[0, 1, 1],
		[1, 1, 1],
		[4, 1, 4],
		[9, 5, 10],
		[40, 10, 40],
		[41, 20, 60],
		[1000, 500, 1000]
	])('largest %s: step %s, top %s', (largest, step, top) => expect(axis(largest)).toEqual({ step, top }));

	it.each([
		[10, 2.8],
		[100, 18],
		[1, 1]
	])('a %s px bucket holds bars %s px wide', (bucket, width) => expect(barWidth(bucket)).toBeCloseTo(width));

	it('shows the last 14 days under 480 px, and every week', () => {
		expect(shownBuckets(days(30), 'days', 479).map((b) => b.start)[0]).toBe('2026-12-17');
		expect(shownBuckets(days(30), 'days', 480)).toHaveLength(30);
		expect(shownBuckets(days(30), 'weeks', 300)).toHaveLength(30);
	});

	it('keeps labels 46 px apart, always the last', () => {
		expect(labelledIndexes(10, 20)).toEqual([0, 3, 6, 9]);
		expect(labelledIndexes(3, 60)).toEqual([0, 1, 2]);
	});

	it('words the axis, the picked bucket and the accessible text', () => {
		const b = days(3, 13);
		expect([axisLabel(b, 0, 'days'), axisLabel(b, 2, 'days'), axisLabel(b, 2, 'weeks')]).toEqual(['13 Dec', 'Today', 'This wk']);
		expect([pickedLabel(b, 2, 'days'), pickedLabel(b, 1, 'days'), pickedLabel(b, 2, 'weeks'), pickedLabel(b, 0, 'weeks')]).toEqual([
			'Today, Tue 15 Dec',
			'Mon 14 Dec',
			'This week (from Tue 15 Dec)',
			'Week of Sun 13 Dec'
		]);
		expect(accessibleText(b, 1, 'days')).toBe('Mon 14 Dec: 1 from our campaigns, 1 paid');
		expect(accessibleText(b, null, 'weeks')).toBe('3 from our campaigns and 3 paid. Use the arrow keys to read each week.');
		expect(accessibleText([{ start: '2026-12-01', ours: 0, paid: 0 }], null, 'days')).toBe('No leads in this range');
		expect(chartCaption(b, null, 'days')).toBe('Last 3 days');
	});

	it.each([
		['ArrowLeft', null, 4],
		['ArrowLeft', 0, 0],
		['ArrowRight', 2, 3],
		['ArrowRight', 4, 4],
		['Home', 3, 0],
		['End', 0, 4],
		['a', 2, undefined]
	])('%s from %s picks %s', (key, picked, next) => expect(movedPick(key, picked, 5)).toBe(next));
});

describe('the lead volume', () => {
	const good = { volume: { days: days(2), weeks: days(1) }, pipeline: [{ step: 'new', label: 'New', ours: 2, paid: 0 }], generatedAt: '2026-12-15T10:00:00Z' };

	it('reads a whole answer and refuses one bad entry', () => {
		expect(readLeadVolume(good).days).toHaveLength(2);
		for (const bad of [
			{ ...good, volume: { ...good.volume, days: [{ start: '2026-12-01', ours: -1, paid: 0 }] } },
			{ ...good, volume: { ...good.volume, weeks: [{ start: 'soon', ours: 1, paid: 0 }] } },
			{ ...good, pipeline: [{ step: 'new', label: 'New', ours: 1.5, paid: 0 }] },
			{ ...good, pipeline: null },
			[]
		]) {
			expect(() => readLeadVolume(bad)).toThrow(new LeadVolumeError(LEAD_VOLUME_TEXT.unreadable));
		}
	});

	const reply = (status: number, body: string) => async () => new Response(body, { status });
	const thrown = (error: unknown) => async () => Promise.reject(error);
	it.each([
		['not signed in', thrown(new Error(NOT_SIGNED_IN_TEXT)), NOT_SIGNED_IN_TEXT],
		['a time-out', thrown(new ApiTimeoutError('x', 20_000)), LEAD_VOLUME_TEXT.timedOut],
		['no connection', thrown(new TypeError('Failed to fetch')), LEAD_VOLUME_TEXT.unreachable],
		['403', reply(403, '{}'), LEAD_VOLUME_TEXT.refused],
		['500', reply(500, '{}'), LEAD_VOLUME_TEXT.failed],
		['not JSON', reply(200, '<html>'), LEAD_VOLUME_TEXT.unreadable]
	])('%s fails with its sentence', async (_, fetcher, text) => {
		await expect(fetchLeadVolume(fetcher as never)).rejects.toThrow(new LeadVolumeError(text));
	});
});

describe('figures', () => {
	const analytics = readAnalytics({
		figures: { newLeads: 3, speedToFirstContactMs: null, won: 2, wonValue: 12500, lost: 1, noResponse: 2, reopened: 1, talkSec: 0, automaticSends: 4 },
		team: [{ uid: 'u1', name: 'Sam' }, { name: 'no uid' }],
		funnel: { new: 4, quoted: 2, won: 1 }
	});

	it('words the tiles for the team and for one rep', () => {
		const team = tiles(analytics.figures, false);
		const rep = tiles(analytics.figures, true);
		expect(team.map((t) => t.label)).toContain('New enquiries');
		expect(rep[0]).toEqual({ label: 'Given to them', value: '3', note: 'enquiries assigned' });
		expect(rep[8]).toEqual({ label: 'Messages sent', value: '0', note: '' });
		expect(team[8].note).toBe('4 sent by automations');
		expect(team.find((t) => t.label === 'Speed to first contact')?.value).toBe('none yet');
		expect(team.find((t) => t.label === 'Won')?.note).toBe('£12,500');
		expect(team.at(-1)).toEqual({ label: 'Closed', value: '3', note: '1 lost · 2 no response · 1 reopened' });
		expect(analytics.team.map((r) => r.uid)).toEqual(['u1']);
	});

	it('scales the open stages to the largest and lists the closed', () => {
		expect(stageBars(analytics.funnel).map((b) => [b.label, b.count, b.share])).toEqual([
			['New', 4, 1],
			['Connected', 0, 0],
			['Survey booked', 0, 0],
			['Quoted', 2, 0.5]
		]);
		expect(closedLine(analytics.funnel)).toBe('Closed: Won 1 · Lost 0 · No response 0 · Cancelled 0');
	});

	it('reads ranges and remembered choices, falling back on anything else', () => {
		expect(['today', '7d', '30d', '90d', null].map(readRange)).toEqual(['today', '7d', '30d', '7d', '7d']);
		const store = (value: string | null) => ({ getItem: () => value, setItem: () => {} });
		expect([storedView(store('charts')), storedView(store('graph')), storedLeadChart(store('pipeline')), storedLeadChart(store('years'))]).toEqual([
			'charts',
			'stats',
			'pipeline',
			'days'
		]);
	});
});
