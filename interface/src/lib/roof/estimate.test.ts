import { describe, expect, it } from 'vitest';
import {
	billProblem,
	optionFor,
	pdfFileName,
	rateProblem,
	readAddressMismatch,
	readEmailAnswer,
	readEstimate,
	readLayoutAnswer,
	readRoofAnswer,
	readSaveAnswer,
	vatLine
} from './estimate';

const option = {
	panels: 10,
	kwp: 4.6,
	inverterModel: 'SolaX X1 BOOST 3.6kW',
	needsG99: false,
	generationKwh: 3900,
	batteries: 0,
	batteryKwh: 0,
	price: { panels: 1800, inverter: 600, batteries: 0, fitting: 2000, scaffoldSides: 2, scaffolding: 900, total: 5300 },
	saving: { annual: 640, bill: 420, export: 220 },
	paybackYears: 8.3
};
const estimate = {
	annualBillPounds: 963,
	unitRatePence: 24.5,
	annualUsageKwh: 3930,
	panelCounts: [10],
	batteryModules: 2,
	recommended: { panels: 10, batteries: 0 },
	options: [option, { ...option, batteries: 2, batteryKwh: 10.64 }]
};
const summary = { source: 'roof', fits: 12, faces: [{ compass: 'South', pitchDeg: 35, panels: 10 }], imageryDate: '2024-05', house: null };
const roof = {
	found: true,
	token: 't1',
	roof: { photo: { png: 'iVBOR', widthM: 40, heightM: 40 }, panel: { lengthM: 1.7, widthM: 1.1 }, faces: [], panels: [], walls: [], beyond: [] },
	summary,
	tariff: null,
	plot: null,
	sunlight: null
};

describe('estimator answers', () => {
	it('reads well-formed answers', () => {
		expect(readRoofAnswer(roof)).toMatchObject({ found: true, token: 't1' });
		expect(readRoofAnswer({ found: false, reason: 'No roof data.' })).toEqual({ found: false, reason: 'No roof data.' });
		expect(readEstimate(estimate)?.options).toHaveLength(2);
		expect(readLayoutAnswer({ token: 't2', summary })?.token).toBe('t2');
		expect(readSaveAnswer({ ok: true, activity: 'failed', savedId: 's1' })).toEqual({
			summary: 'the estimate',
			activityFailed: true,
			savedId: 's1',
			linkError: ''
		});
		expect(readEmailAnswer({ sent: true, to: 'a@b.test' })).toEqual({ to: 'a@b.test' });
	});

	it.each([
		['roof without a token', () => readRoofAnswer({ ...roof, token: '' })],
		['roof with a face missing its pitch', () => readRoofAnswer({ ...roof, roof: { ...roof.roof, faces: [{ outline: [], compass: 'S', azimuthDeg: 180 }] } })],
		['roof with an unknown summary source', () => readRoofAnswer({ ...roof, summary: { ...summary, source: 'guess' } })],
		['not-found roof without a reason', () => readRoofAnswer({ found: false })],
		['estimate with a text bill', () => readEstimate({ ...estimate, annualBillPounds: '963' })],
		['estimate with a panel count that is not a number', () => readEstimate({ ...estimate, panelCounts: [10, null] })],
		['estimate with an option missing its total', () => readEstimate({ ...estimate, options: [{ ...option, price: { ...option.price, total: undefined } }] })],
		['estimate with a text payback', () => readEstimate({ ...estimate, options: [{ ...option, paybackYears: '8' }] })],
		['estimate with a malformed recommendation', () => readEstimate({ ...estimate, recommended: { panels: 10 } })],
		['layout without a summary', () => readLayoutAnswer({ token: 't2' })],
		['save without ok', () => readSaveAnswer({ summary: 'x' })],
		['e-mail not sent', () => readEmailAnswer({ sent: false, to: 'a@b.test' })]
	])('%s reads as none', (_, read) => {
		expect(read()).toBeNull();
	});

	it('knows an address mismatch only from a 409 with its code', () => {
		const body = { code: 'address_mismatch', leadAddress: '', estimateAddress: '14 Elm Close' };
		expect(readAddressMismatch(409, body)).toEqual({ leadAddress: '', estimateAddress: '14 Elm Close' });
		expect(readAddressMismatch(400, body)).toBeNull();
		expect(readAddressMismatch(409, { code: 'expired' })).toBeNull();
	});

	it('shows the option with the estimate battery or none', () => {
		const read = readEstimate(estimate)!;
		expect(optionFor(read, 10, true)?.batteries).toBe(2);
		expect(optionFor(read, 10, false)?.batteries).toBe(0);
		expect(optionFor(read, 12, false)).toBeNull();
	});
});

describe('estimate wording', () => {
	it.each([
		['2027-03-31T12:00:00Z', 'No VAT: home solar and batteries are zero-rated until 31 March 2027.'],
		['2026-12-31T23:59:00Z', 'No VAT: home solar and batteries are zero-rated until 31 March 2027.'],
		// Half past midnight on 1 April in the UK, still 31 March in UTC.
		['2027-03-31T23:30:00Z', 'Before VAT: home solar and batteries carry VAT from 1 April 2027.'],
		['2027-04-01T09:00:00Z', 'Before VAT: home solar and batteries carry VAT from 1 April 2027.']
	])('on %s', (at, line) => {
		expect(vatLine(new Date(at))).toBe(line);
	});

	it.each([
		[99, 'Enter a yearly bill between £100 and £20,000.'],
		[100, null],
		[20000, null],
		[20001, 'Enter a yearly bill between £100 and £20,000.'],
		[Number.NaN, 'Enter a yearly bill between £100 and £20,000.']
	])('a bill of %d', (bill, problem) => {
		expect(billProblem(bill)).toBe(problem);
	});

	it('holds the unit rate to 5p to 100p', () => {
		expect([4.9, 5, 100, 101].map(rateProblem)).toEqual(['Enter a unit rate between 5p and 100p.', null, null, 'Enter a unit rate between 5p and 100p.']);
	});

	it.each([
		['attachment; filename="Estimate-14-Elm.pdf"', 'Estimate-14-Elm.pdf'],
		["attachment; filename*=UTF-8''Sm%C3%ADth.pdf", 'Smíth.pdf'],
		['attachment; filename="../../etc/passwd"', 'passwd'],
		['attachment; filename="a\\b\u0007.pdf"', 'b.pdf'],
		['attachment; filename=".."', 'Solar-Estimate.pdf'],
		['attachment', 'Solar-Estimate.pdf'],
		[null, 'Solar-Estimate.pdf']
	])('names the PDF from %j', (disposition, name) => {
		expect(pdfFileName(disposition)).toBe(name);
	});
});
