import { describe, expect, it } from 'vitest';
import { leadFromDocument } from '$lib/sales-data/leads/record';
import { estimateCard, mapsLink, proposalLink, siteRows, vantoryStatus } from './cards';

const NOW = Date.parse('2026-09-16T12:00:00.000Z');
const lead = (fields: Record<string, unknown>) => leadFromDocument('L1', fields, 'leads');

describe('site card', () => {
	it('shows each fact only when set, with its units', () => {
		const full = lead({
			rawData: {
				latitude: 51.5,
				longitude: -0.12,
				estimatedPrice: 7521.6,
				systemSizeKwp: 4.2,
				panelCount: 10,
				estimatedGenerationKwh: 3900,
				estimatedAnnualSaving: 612,
				solarRoofAreaM2: 38.5,
				solarMaxPanels: 14,
				orientation: 'South',
				shading: 'light',
				roofType: 'Pitched tile',
				drive_human: '35 min'
			}
		}).enrichment!;
		expect(siteRows(full)).toEqual([
			{ label: 'Quote', value: '£7,522' },
			{ label: 'System', value: '4.2 kWp · 10 panels' },
			{ label: 'Gen.', value: '3,900 kWh/yr' },
			{ label: 'Saving', value: '£612/yr' },
			{ label: 'Roof', value: '38.5 m² · fits 14' },
			{ label: 'Faces', value: 'South · light shading' },
			{ label: 'Roof type', value: 'Pitched tile' },
			{ label: 'From HQ', value: '35 min' }
		]);
		const sparse = lead({ rawData: { solarRoofAreaM2: '20', orientation: 'East' } }).enrichment!;
		expect(siteRows(sparse)).toEqual([
			{ label: 'Roof', value: '20 m²' },
			{ label: 'Faces', value: 'East' }
		]);
		expect(mapsLink(sparse)).toBeNull();
		expect(mapsLink(full)).toContain('center=51.5,-0.12');
	});

	it.each([
		['https://reports.example/p.pdf', 'https://reports.example/p.pdf'],
		['http://reports.example/p.pdf', null],
		['javascript:alert(1)', null],
		['not an address', null]
	])('opens the proposal %s only over https', (reportUrl, expected) => {
		expect(proposalLink(lead({ rawData: { estimatedPrice: 1, reportUrl } }).enrichment!)).toBe(expected);
	});
});

describe('estimate card', () => {
	const estimate = (raw: Record<string, unknown>) => lead({ rawData: raw }).estimate!;

	it('reads a checked, measured estimate with its priced lines', () => {
		const card = estimateCard(
			estimate({
				estimateStatus: 'checked',
				estimateSource: 'Measured roof (solar API)',
				estimatePanels: 10,
				estimateKwp: 4.3,
				estimateBatteries: 1,
				estimateBatteryKwh: 5,
				estimateGenerationKwh: 3900,
				estimateAnnualSaving: 640,
				estimatePaybackYears: 9.5,
				annualBill: 1800,
				unitRatePence: 24.5,
				annualUsageKwh: 3600,
				roofCovering: 'Slate',
				roofFaces: 2,
				roofPanelsFit: 16,
				estimatePrice: 7200,
				estimatePriceBreakdown: 'panels 4200, battery 3000 (5 kWh)'
			}),
			'Solar Match'
		);
		expect(card.heading).toBe('Solar Match estimate');
		expect(card.notChecked).toBe(false);
		expect(card.basis).toEqual({ chip: 'Roof measured', detail: " from Google's aerial survey of the roof" });
		expect(Object.fromEntries(card.rows.map((r) => [r.label, r.value]))).toEqual({
			Price: '£7,200',
			System: '4.3 kWp · 10 panels',
			Battery: '1 module · 5 kWh',
			Generation: '3,900 kWh/yr',
			Saving: '£640/yr · pays back in 9.5 yrs',
			Bill: '£1,800/yr at 24.5p/kWh',
			Usage: '3,600 kWh/yr',
			Roof: 'Slate',
			Faces: '2 · 16 panels fit'
		});
		expect(card.breakdown).toEqual([
			{ label: 'Panels', amount: '£4,200' },
			{ label: 'Battery (5 kWh)', amount: '£3,000' }
		]);
	});

	it('marks an unchecked table estimate, says None for no battery and keeps an unreadable breakdown as written', () => {
		const card = estimateCard(
			estimate({ estimateStatus: 'expired', estimateSource: 'yield table v2', estimateBatteries: 0, estimatePriceBreakdown: 'panels 4200, extras' }),
			'Morvel'
		);
		expect(card.notChecked).toBe(true);
		expect(card.basis?.chip).toBe('Roof not measured');
		expect(card.rows).toEqual([{ label: 'Battery', value: 'None' }]);
		expect(card.breakdown).toBe('panels 4200, extras');
		expect(estimateCard(estimate({ estimatePanels: 3, basisText: 'Installer survey' }), 'Morvel').basis).toEqual({ chip: 'Installer survey', detail: '' });
	});
});

describe('Vantory status card', () => {
	it.each([
		[{ vantoryForwardStatus: 'sent', vantoryLeadNumber: 4411, vantoryForwardedAt: '2026-09-14T13:05:00.000Z' }, 'Vantory 4411 sent 14 Sep 14:05', null],
		[{ vantoryForwardStatus: 'sent' }, 'Vantory lead sent', null],
		[{ vantoryForwardStatus: 'failed', vantoryForwardError: 'Duplicate contact' }, 'Not in Vantory', 'Duplicate contact'],
		[{ vantoryForwardStatus: 'queued' }, 'Queued for Vantory', null],
		[{ vantoryForwardStatus: 'sending' }, 'Sending to Vantory', null],
		[{ vantoryForwardStatus: 'retrying' }, 'Vantory did not answer; retrying automatically', null]
	])('says how sending went: %o', (fields, text, error) => {
		expect(vantoryStatus(lead(fields), NOW)?.forward).toMatchObject({ text, error });
	});

	it('reads the Vantory stage, its outcome and age; nothing at all for a lead never sent', () => {
		const status = vantoryStatus(
			lead({
				vantoryStage: {
					kind: 'opportunity',
					board: 'Sales',
					stage: 'Survey booked',
					outcome: 'in_progress',
					since: '2026-09-11T09:00:00.000Z',
					checkedAt: '2026-09-15T08:00:00.000Z'
				}
			}),
			NOW
		);
		expect(status?.forward).toBeNull();
		expect(status?.stage).toEqual({
			line: 'Survey booked · Sales',
			outcome: { label: 'Being worked', colour: 'amber' },
			age: { text: '5d at this stage', tooltip: 'At this stage since 11 Sep 2026' },
			summary: 'Opportunity in Vantory, at this stage since 11 Sep 2026. Checked 15 Sep 2026.'
		});
		expect(vantoryStatus(lead({ vantoryStage: { kind: 'job', stage: 'Install', outcome: 'won' } }), NOW)?.stage?.summary).toBe('Job in Vantory.');
		expect(vantoryStatus(lead({}), NOW)).toBeNull();
	});
});
