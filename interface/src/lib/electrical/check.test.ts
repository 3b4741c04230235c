import { describe, expect, it } from 'vitest';
import { checkTestResults, type CheckIssue } from './check';
import { newCircuit, readValues, type CertificateKind, type Circuit, type TestValues } from './values';

function sound(): TestValues {
	return readValues({
		testDate: '2025-06-10',
		originalInstallDate: '2001-01-01',
		supply: {
			earthing: 'TN-C-S',
			phases: '1',
			polarityConfirmed: 'yes',
			ipfKa: '1.5',
			ze: '0.2',
			supplyDeviceBs: '1361',
			supplyDeviceRatingA: '100',
			mainSwitchLocation: 'Hall'
		},
		conductors: { earthingConductorCsa: '16' },
		boards: [{ id: 'b1', role: 'new', location: 'Hall', ways: '10', zdb: '0.21', spdType: 'T2', photoIds: ['p1'] }],
		circuits: [
			{
				...newCircuit('c1', 'b1'),
				number: '1',
				designation: 'Sockets',
				liveCsa: '2.5',
				cpcCsa: '1.5',
				ocpdBs: '61009',
				ocpdType: 'B',
				ocpdRatingA: '32',
				ocpdKa: '6',
				rcdType: 'A',
				rcdIdnMa: '30',
				r1r2: '0.5',
				irLiveEarth: '>999',
				irLiveLive: '>999',
				polarity: 'yes',
				zs: '0.7',
				rcdTimeMs: '25',
				rcdTime5xMs: '15'
			}
		]
	});
}

const photos = (b: { photoIds: string[] }) => b.photoIds.length;
const run = (values: TestValues, kind: CertificateKind = 'napit-eic') => checkTestResults(kind, values, photos);
const circuit = (edit: Partial<Circuit>) => (v: TestValues) => Object.assign(v.circuits[0], edit);
const S = '"Sockets"';
const err = (path: string, code: string, message: string, limit?: string): CheckIssue => ({ path, severity: 'error', code, message, ...(limit && { limit }) });
const warn = (path: string, code: string, message: string): CheckIssue => ({ path, severity: 'warning', code, message });
const missing = (path: string, label: string) => err(path, 'required', `${label} is missing.`);

describe('test-results check', () => {
	it('passes a sound EIC and a sound Minor Works record', () => {
		expect(run(sound())).toEqual({ ok: true, errors: 0, warnings: 0, issues: [] });
		expect(run(sound(), 'napit-meiwc').ok).toBe(true);
	});

	type Case = [string, (v: TestValues) => void, CheckIssue[], CertificateKind?];
	it.each<Case>([
		['1 test date', (v) => (v.testDate = ' '), [missing('testDate', 'Test date')]],
		[
			'2 original installation',
			(v) => (v.originalInstallDate = ''),
			[missing('originalInstallDate', 'Date of the original installation (or "unknown")')],
			'napit-meiwc'
		],
		['3 earthing', (v) => (v.supply.earthing = ''), [missing('supply.earthing', 'Earthing arrangement')]],
		[
			'3 phases and polarity',
			(v) => Object.assign(v.supply, { phases: '', polarityConfirmed: '' }),
			[missing('supply.phases', 'Number of phases'), missing('supply.polarityConfirmed', 'Supply polarity')]
		],
		[
			'4 supply polarity',
			(v) => (v.supply.polarityConfirmed = 'no'),
			[err('supply.polarityConfirmed', 'polarity', 'Supply polarity is recorded as incorrect: the supply must be put right before it is certified.')]
		],
		['5 Ipf blank', (v) => (v.supply.ipfKa = ''), [missing('supply.ipfKa', 'Prospective fault current (Ipf)')]],
		[
			'5 Ze unreadable',
			(v) => (v.supply.ze = '>1'),
			[err('supply.ze', 'unreadable', 'External loop impedance (Ze) ">1" is not a reading (write a number such as 0.29).')]
		],
		['6 supply device', (v) => (v.supply.supplyDeviceBs = ''), [missing('supply.supplyDeviceBs', 'Supply protective device')]],
		[
			'7 supply rating',
			(v) => (v.supply.supplyDeviceRatingA = '60/80'),
			[
				err(
					'supply.supplyDeviceRatingA',
					'supply-rating',
					'Supply device (cut-out fuse) rating must be 60, 80 or 100 A, not "60/80". A cut-out marked 60/80 is recorded as 60.'
				)
			]
		],
		['8 main switch', (v) => (v.supply.mainSwitchLocation = ''), [missing('supply.mainSwitchLocation', 'Main switch location')]],
		[
			'9 Ze above typical',
			(v) => Object.assign(v.supply, { ze: '0.4', ipfKa: '0.6' }),
			[
				warn(
					'supply.ze',
					'ze-above-typical',
					"Ze 0.40 Ω is above the DNO's typical maximum for TN-C-S (0.35 Ω). Check the supply, but this is not a regulatory limit."
				)
			]
		],
		[
			'10 Ipf and Ze disagree',
			(v) => (v.supply.ipfKa = '16'),
			[warn('supply.ipfKa', 'ipf-ze-mismatch', 'Ipf 16.00 kA does not agree with Ze 0.20 Ω (which suggests about 1.15 kA). One of them may be misread.')]
		],
		['11 earthing conductor', (v) => (v.conductors.earthingConductorCsa = ''), [missing('conductors.earthingConductorCsa', 'Earthing conductor size')]],
		[
			'12 no board',
			(v) => Object.assign(v, { boards: [], circuits: [] }),
			[err('boards', 'required', 'Add the board the work is on.'), err('circuits', 'required', 'Add the circuits you worked on.')]
		],
		['13 location', (v) => (v.boards[0].location = ''), [missing('boards.b1.location', 'Location of the new board')]],
		[
			'13 Zdb',
			(v) => (v.boards[0].zdb = 'x'),
			[err('boards.b1.zdb', 'unreadable', 'Zdb at the new board "x" is not a reading (write a number such as 0.29).')]
		],
		['13 SPD', (v) => (v.boards[0].spdType = ''), [missing('boards.b1.spdType', 'SPD on the new board')]],
		['13 ways on Minor Works', (v) => (v.boards[0].ways = ''), [missing('boards.b1.ways', 'Number of ways on the new board')], 'napit-meiwc'],
		[
			'14 board photo',
			(v) => Object.assign(v.boards[0], { role: 'existing', photoIds: [] }),
			[
				warn(
					'boards.b1.photoIds',
					'photo-required',
					'There is no photo of the existing board. A photo with the devices and their ratings readable lets the reviewer check them.'
				)
			]
		],
		['15 no circuit', (v) => (v.circuits = []), [err('circuits', 'required', 'Add the circuits you worked on.')]],
		['16 board', circuit({ boardId: 'gone' }), [err('circuits.c1.boardId', 'board', `Choose the board ${S} is on.`)]],
		['17 description', circuit({ designation: '' }), [missing('circuits.c1.designation', 'Circuit description')]],
		['17 live size', circuit({ liveCsa: '' }), [missing('circuits.c1.liveCsa', `Live conductor size for ${S}`)]],
		[
			'17 way and CPC',
			circuit({ number: '', cpcCsa: '', ocpdBs: '', rcdIdnMa: '' }),
			[
				missing('circuits.c1.number', `Way number for ${S}`),
				missing('circuits.c1.cpcCsa', `CPC size for ${S}`),
				missing('circuits.c1.ocpdBs', `Protective device standard for ${S}`),
				warn(
					'circuits.c1.zs',
					'zs-limit-unknown',
					`Zs on ${S} was not checked: there is no tabulated limit here for a unspecified B 32 A device. Check it against the device's table.`
				)
			]
		],
		[
			'17 device type',
			circuit({ ocpdType: '' }),
			[
				missing('circuits.c1.ocpdType', `Device type (B/C/D) for ${S}`),
				warn(
					'circuits.c1.zs',
					'zs-limit-unknown',
					`Zs on ${S} was not checked: there is no tabulated limit here for a 61009 32 A device. Check it against the device's table.`
				)
			]
		],
		[
			'18 Zs "more than"',
			circuit({ zs: '>999' }),
			[err('circuits.c1.zs', 'unreadable', `Measured Zs for ${S} ">999" is not a reading (write a number such as 0.29).`)]
		],
		['18 R1 + R2', circuit({ r1r2: '' }), [missing('circuits.c1.r1r2', `R1 + R2 for ${S}`)]],
		['19 polarity blank', circuit({ polarity: '' }), [missing('circuits.c1.polarity', `Polarity for ${S}`)]],
		['19 polarity wrong', circuit({ polarity: 'no' }), [err('circuits.c1.polarity', 'polarity', `Polarity on ${S} is recorded as incorrect.`)]],
		['20 wiring type', circuit({ wiringType: '' }), [missing('circuits.c1.wiringType', `Type of wiring for ${S}`)]],
		[
			'21 test voltage',
			circuit({ testVoltageV: '400' }),
			[warn('circuits.c1.testVoltageV', 'test-voltage', 'A 400 V insulation test is not one BS 7671 Table 64 lists (250, 500 or 1000 V).')]
		],
		[
			'22 IR below minimum',
			circuit({ irLiveEarth: '0.5' }),
			[
				err(
					'circuits.c1.irLiveEarth',
					'ir-below-minimum',
					`Insulation resistance live–earth 0.5 MΩ on ${S} is below the 1.00 MΩ minimum for a 500 V test (BS 7671 Table 64).`,
					'1.00 MΩ'
				)
			]
		],
		['22 IR at the minimum', circuit({ irLiveEarth: '1.00', irLiveLive: '1' }), []],
		[
			'22 IR at 250 V',
			circuit({ testVoltageV: '250', irLiveLive: '>0.4' }),
			[
				err(
					'circuits.c1.irLiveLive',
					'ir-below-minimum',
					`Insulation resistance live–live >0.4 MΩ on ${S} is below the 0.50 MΩ minimum for a 250 V test (BS 7671 Table 64).`,
					'0.50 MΩ'
				)
			]
		],
		[
			'22 N/A live–earth',
			circuit({ irLiveEarth: 'N/A', irLiveLive: 'N/A' }),
			[err('circuits.c1.irLiveEarth', 'unreadable', `Insulation resistance live–earth for ${S} "N/A" is not a reading (write a number such as 0.29, or >999).`)]
		],
		[
			'22 live–live unreadable',
			circuit({ irLiveLive: 'lots' }),
			[
				err(
					'circuits.c1.irLiveLive',
					'unreadable',
					`Insulation resistance live–live for ${S} "lots" is not a reading (write a number such as 0.29, or >999, or N/A).`
				)
			]
		],
		[
			'23 fuse',
			circuit({ ocpdBs: '3036', rcdIdnMa: '' }),
			[
				warn(
					'circuits.c1.zs',
					'zs-limit-unknown',
					`Zs on ${S} was not checked: there is no tabulated limit here for a 3036 B 32 A device. Check it against the device's table.`
				)
			]
		],
		[
			'24 Zs over',
			circuit({ zs: '1.12', r1r2: '0.9' }),
			[err('circuits.c1.zs', 'zs-over-limit', `Zs 1.12 Ω on ${S} is over the 1.10 Ω limit for a B32 (BS 7671 Table 41.3 × 0.8).`, '1.10 Ω')]
		],
		['24 Zs at the limit', circuit({ zs: '1.10', r1r2: '0.9' }), []],
		[
			'25 Zs below Ze',
			circuit({ zs: '0.1' }),
			[err('circuits.c1.zs', 'zs-below-ze', `Zs 0.10 Ω on ${S} is below Ze 0.20 Ω, which can't happen: one of them is misread.`)]
		],
		[
			'26 Zs above expected',
			circuit({ zs: '1.0', r1r2: '0.3' }),
			[warn('circuits.c1.zs', 'zs-above-expected', `Zs 1.00 Ω on ${S} is well above Ze + (R1 + R2) = 0.50 Ω. Check the connections, or the readings.`)]
		],
		[
			'27 breaking capacity',
			circuit({ ocpdKa: '1' }),
			[err('circuits.c1.ocpdKa', 'breaking-capacity', `The device on ${S} is rated 1.00 kA, below the 1.15 kA fault current Ze suggests.`)]
		],
		[
			'28 IΔn unreadable',
			circuit({ rcdIdnMa: '30mA' }),
			[err('circuits.c1.rcdIdnMa', 'unreadable', `RCD rated current (IΔn) for ${S} "30mA" is not a reading (write a number such as 0.29).`)]
		],
		['28 IΔn on Minor Works', circuit({ rcdIdnMa: '' }), [missing('circuits.c1.rcdIdnMa', `RCD rated current (IΔn) for ${S}`)], 'napit-meiwc'],
		[
			'29 separate RCD rating',
			circuit({ ocpdBs: '60898', rcdBs: '61008' }),
			[
				warn(
					'circuits.c1.rcdRatingA',
					'rcd-rating-missing',
					`The RCD rating for ${S} is not recorded, so the certificate takes the breaker's rating (32 A). That is wrong when one RCD covers several circuits.`
				)
			]
		],
		[
			'29 without a device rating',
			circuit({ ocpdBs: '60898', rcdBs: '61008', ocpdRatingA: '', zs: '' }),
			[
				missing('circuits.c1.ocpdRatingA', `Device rating for ${S}`),
				missing('circuits.c1.zs', `Measured Zs for ${S}`),
				warn(
					'circuits.c1.rcdRatingA',
					'rcd-rating-missing',
					`The RCD rating for ${S} is not recorded, so the certificate takes the breaker's rating. That is wrong when one RCD covers several circuits.`
				)
			]
		],
		[
			'30 RCD rating zero',
			circuit({ ocpdBs: '60898', rcdBs: '61008', rcdRatingA: '0' }),
			[err('circuits.c1.rcdRatingA', 'unreadable', `RCD rating "0" for ${S} is not a rating in amps.`)]
		],
		['31 RCD time', circuit({ rcdTimeMs: '' }), [missing('circuits.c1.rcdTimeMs', `RCD operating time for ${S}`)]],
		[
			'32 S type too fast',
			circuit({ rcdType: 'S', rcdTimeMs: '120' }),
			[err('circuits.c1.rcdTimeMs', 'rcd-time', `The S-type RCD on ${S} operated in 120 ms; at IΔn it must be within 130–500 ms.`, '130–500 ms')]
		],
		['33 type A at 300 ms', circuit({ rcdTimeMs: '300' }), []],
		[
			'33 type A at 301 ms',
			circuit({ rcdTimeMs: '301' }),
			[err('circuits.c1.rcdTimeMs', 'rcd-time', `The RCD on ${S} operated in 301 ms; at IΔn it must be within 300 ms.`, '300 ms')]
		],
		[
			'34 slow at 5×',
			circuit({ rcdTime5xMs: '41' }),
			[
				warn(
					'circuits.c1.rcdTime5xMs',
					'rcd-time-5x',
					`The RCD on ${S} took 41 ms at 5×IΔn, above 40 ms. Confirm it against the device's data sheet (some RCDs are rated to 40 ms at 250 mA); this is not a BS 7671 requirement on its own.`
				)
			]
		],
		['34 not for 100 mA', circuit({ rcdTime5xMs: '41', rcdIdnMa: '100' }), []],
		[
			'35 ways',
			(v) => {
				v.boards[0].ways = '1';
				v.circuits.push({ ...v.circuits[0], id: 'c2', number: '2' });
			},
			[err('boards.b1.ways', 'ways', '2 circuits are listed on a 1-way board.')]
		],
		[
			'36 way twice',
			(v) => v.circuits.push({ ...v.circuits[0], id: 'c2', number: ' 1 ' }),
			[warn('circuits.c2.number', 'duplicate-way', 'Way 1 is used by more than one circuit on this board.')]
		]
	])('row %s', (_, edit, issues, kind = 'napit-eic') => {
		const values = sound();
		edit(values);
		expect(run(values, kind).issues).toEqual(issues);
	});

	it('has no RCD rating warning for an RCBO, and counts photos still waiting', () => {
		const values = sound();
		values.boards[0].photoIds = [];
		expect(checkTestResults('napit-eic', values, () => 1).ok).toBe(true);
	});

	it('counts errors and warnings and is not ok with a warning alone', () => {
		const values = sound();
		Object.assign(values.circuits[0], { rcdTime5xMs: '41', polarity: 'no' });
		expect(run(values)).toMatchObject({ ok: false, errors: 1, warnings: 1 });
	});
});

describe('values', () => {
	it('reads missing texts as empty and drops malformed boards and circuits', () => {
		const v = readValues({ supply: { ze: 3 }, boards: [{ id: 'b1', role: 'odd' }, { role: 'new' }, null], circuits: 'x' });
		expect(v.supply.ze).toBe('');
		expect(v.boards.map((b) => [b.id, b.role, b.photoIds])).toEqual([['b1', 'existing', []]]);
		expect(v.circuits).toEqual([]);
	});
});
