import { describe, expect, it } from 'vitest';
import { installationTypeLabel, jobStatusBadge, phaseLabel, phaseStateDisplay } from './labels';

describe('job labels', () => {
	it.each([
		['solar', 'Solar PV'],
		['ashp', 'Air Source Heat Pump'],
		['heat-pump', 'Air Source Heat Pump'],
		['hhp', 'Hybrid Heat Pump'],
		['esh', 'Electric Storage Heater'],
		['insulation', 'Loft/Roof Insulation'],
		['loft-insulation', 'Loft/Roof Insulation'],
		['vent', 'MVHR Ventilation'],
		['air-conditioning', 'Air Conditioning'],
		['gshp', 'gshp'],
		['constructor', 'constructor'],
		['', 'Unknown'],
		[null, 'Unknown']
	])('installation type %s reads %s', (type, label) => {
		expect(installationTypeLabel(type)).toBe(label);
	});

	it('labels the default phases and leaves a template phase as written', () => {
		expect(['pre_install', 'mid_install', 'post_install', 'snagging'].map(phaseLabel)).toEqual(['Pre Install', 'Mid Install', 'Post Install', 'snagging']);
	});

	it('badges known statuses and shows an unknown one raw', () => {
		expect(jobStatusBadge('pending_review')).toEqual({ label: 'Pending Review', known: true });
		expect(jobStatusBadge('on_hold')).toEqual({ label: 'on_hold', known: false });
		expect(jobStatusBadge('toString')).toEqual({ label: 'toString', known: false });
	});

	it('shows a submitted phase as pending review and an unknown state muted', () => {
		expect(phaseStateDisplay('submitted')).toEqual({ label: 'Pending Review', colour: 'info' });
		expect(phaseStateDisplay('rejected')).toEqual({ label: 'Needs Revision', colour: 'danger' });
		expect(phaseStateDisplay('escalated')).toEqual({ label: 'Unknown', colour: 'muted' });
	});
});
