// The check run on every change of a test-results record: each reading
// against BS 7671 limits, and what is still missing. One table of rows, run
// in order; consecutive rows of the same scope run together for each board
// or circuit.

import { appliedZsLimit, formatFixed2 as x, maxZs, minInsulation, RCD_MAX_MS, RCD_S_TYPE_MAX_MS, RCD_S_TYPE_MIN_MS, typicalMaxZe } from './limits';
import { parseReading, readingNumber } from './readings';
import type { Board, CertificateKind, Circuit, TestValues } from './values';

export interface CheckIssue {
	path: string;
	severity: 'error' | 'warning';
	code: string;
	message: string;
	limit?: string;
}

export interface CheckResult {
	ok: boolean;
	errors: number;
	warnings: number;
	issues: CheckIssue[];
}

const TEXT = {
	missing: (label: string) => `${label} is missing.`,
	unreadable: (label: string, typed: string, moreThan: boolean, na: boolean) =>
		`${label} "${typed}" is not a reading (write a number such as 0.29${moreThan ? ', or >999' : ''}${na ? ', or N/A' : ''}).`,
	supplyPolarity: 'Supply polarity is recorded as incorrect: the supply must be put right before it is certified.',
	supplyRating: (rating: string) => `Supply device (cut-out fuse) rating must be 60, 80 or 100 A, not "${rating}". A cut-out marked 60/80 is recorded as 60.`,
	zeAboveTypical: (ze: number, earthing: string, typical: number) =>
		`Ze ${x(ze)} Ω is above the DNO's typical maximum for ${earthing} (${x(typical)} Ω). Check the supply, but this is not a regulatory limit.`,
	ipfZeMismatch: (ipf: number, ze: number, suggested: number) =>
		`Ipf ${x(ipf)} kA does not agree with Ze ${x(ze)} Ω (which suggests about ${x(suggested)} kA). One of them may be misread.`,
	noBoard: 'Add the board the work is on.',
	noPhoto: (name: string) => `There is no photo of ${name}. A photo with the devices and their ratings readable lets the reviewer check them.`,
	noCircuit: 'Add the circuits you worked on.',
	chooseBoard: (name: string) => `Choose the board ${name} is on.`,
	circuitPolarity: (name: string) => `Polarity on ${name} is recorded as incorrect.`,
	testVoltage: (volts: number) => `A ${volts} V insulation test is not one BS 7671 Table 64 lists (250, 500 or 1000 V).`,
	irBelow: (which: string, typed: string, name: string, min: number, volts: number) =>
		`Insulation resistance ${which} ${typed} MΩ on ${name} is below the ${x(min)} MΩ minimum for a ${volts} V test (BS 7671 Table 64).`,
	zsUnknown: (name: string, device: string) =>
		`Zs on ${name} was not checked: there is no tabulated limit here for a ${device} A device. Check it against the device's table.`,
	zsOver: (zs: number, name: string, limit: number, device: string) =>
		`Zs ${x(zs)} Ω on ${name} is over the ${x(limit)} Ω limit for a ${device} (BS 7671 Table 41.3 × 0.8).`,
	zsBelowZe: (zs: number, name: string, ze: number) => `Zs ${x(zs)} Ω on ${name} is below Ze ${x(ze)} Ω, which can't happen: one of them is misread.`,
	zsAboveExpected: (zs: number, name: string, expected: number) =>
		`Zs ${x(zs)} Ω on ${name} is well above Ze + (R1 + R2) = ${x(expected)} Ω. Check the connections, or the readings.`,
	breaking: (name: string, ka: number, fault: number) => `The device on ${name} is rated ${x(ka)} kA, below the ${x(fault)} kA fault current Ze suggests.`,
	rcdRatingMissing: (name: string, rating: number | null) =>
		`The RCD rating for ${name} is not recorded, so the certificate takes the breaker's rating${rating === null ? '' : ` (${rating} A)`}. That is wrong when one RCD covers several circuits.`,
	rcdRatingBad: (typed: string, name: string) => `RCD rating "${typed}" for ${name} is not a rating in amps.`,
	rcdTimeS: (name: string, ms: number) => `The S-type RCD on ${name} operated in ${ms} ms; at IΔn it must be within 130–500 ms.`,
	rcdTime: (name: string, ms: number) => `The RCD on ${name} operated in ${ms} ms; at IΔn it must be within 300 ms.`,
	rcdTime5x: (name: string, ms: number) =>
		`The RCD on ${name} took ${ms} ms at 5×IΔn, above 40 ms. Confirm it against the device's data sheet (some RCDs are rated to 40 ms at 250 mA); this is not a BS 7671 requirement on its own.`,
	ways: (n: number, ways: number) => `${n} circuits are listed on a ${ways}-way board.`,
	duplicateWay: (way: string) => `Way ${way} is used by more than one circuit on this board.`
};

const ALLOWED_SUPPLY_RATINGS = new Set(['60', '80', '100']);
const NOMINAL_VOLTS = 230;
const blank = (s: string) => s.trim() === '';

interface Sink {
	kind: CertificateKind;
	values: TestValues;
	photos: (board: Board) => number;
	issue(path: string, severity: 'error' | 'warning', code: string, message: string, limit?: string): void;
	/** A required text: "<label> is missing." when blank. */
	required(path: string, label: string, value: string): void;
	/** The reading rules; the value read, or null when blank, not applicable or unreadable. */
	reading(path: string, label: string, typed: string, allow?: { moreThan?: boolean; na?: boolean; optional?: boolean }): number | null;
}

type Row =
	| { scope: 'top'; run: (s: Sink) => void }
	| { scope: 'board'; run: (s: Sink, b: Board, name: string) => void }
	| { scope: 'circuit'; run: (s: Sink, c: Circuit, name: string) => void };

const boardName = (b: Board) => (b.role === 'new' ? 'the new board' : 'the existing board');
const circuitName = (c: Circuit) => (blank(c.designation) ? 'this circuit' : `"${c.designation.trim()}"`);
const isMinorWorks = (s: Sink) => s.kind === 'napit-meiwc';
const ze = (s: Sink) => readingNumber(s.values.supply.ze);
const rcdPresent = (c: Circuit) => !blank(c.rcdBs) || !blank(c.rcdIdnMa) || c.ocpdBs === '61009';
/** An RCD apart from the breaker: its own rating is recorded. */
export const separateRcd = (c: Circuit) => rcdPresent(c) && c.ocpdBs !== '61009' && c.rcdBs !== '61009';
const cp = (c: Circuit, field: string) => `circuits.${c.id}.${field}`;
const bp = (b: Board, field: string) => `boards.${b.id}.${field}`;

const ROWS: Row[] = [
	{ scope: 'top', run: (s) => s.required('testDate', 'Test date', s.values.testDate) },
	{
		scope: 'top',
		run: (s) => {
			if (isMinorWorks(s)) s.required('originalInstallDate', 'Date of the original installation (or "unknown")', s.values.originalInstallDate);
		}
	},
	{
		scope: 'top',
		run: (s) => {
			s.required('supply.earthing', 'Earthing arrangement', s.values.supply.earthing);
			s.required('supply.phases', 'Number of phases', s.values.supply.phases);
			s.required('supply.polarityConfirmed', 'Supply polarity', s.values.supply.polarityConfirmed);
		}
	},
	{ scope: 'top', run: (s) => s.values.supply.polarityConfirmed === 'no' && s.issue('supply.polarityConfirmed', 'error', 'polarity', TEXT.supplyPolarity) },
	{
		scope: 'top',
		run: (s) => {
			s.reading('supply.ipfKa', 'Prospective fault current (Ipf)', s.values.supply.ipfKa);
			s.reading('supply.ze', 'External loop impedance (Ze)', s.values.supply.ze);
		}
	},
	{
		scope: 'top',
		run: (s) => {
			s.required('supply.supplyDeviceBs', 'Supply protective device', s.values.supply.supplyDeviceBs);
			s.required('supply.supplyDeviceRatingA', 'Supply device rating', s.values.supply.supplyDeviceRatingA);
		}
	},
	{
		scope: 'top',
		run: (s) => {
			const rating = s.values.supply.supplyDeviceRatingA;
			if (!blank(rating) && !ALLOWED_SUPPLY_RATINGS.has(rating.trim())) {
				s.issue('supply.supplyDeviceRatingA', 'error', 'supply-rating', TEXT.supplyRating(rating.trim()));
			}
		}
	},
	{ scope: 'top', run: (s) => s.required('supply.mainSwitchLocation', 'Main switch location', s.values.supply.mainSwitchLocation) },
	{
		scope: 'top',
		run: (s) => {
			const z = ze(s);
			const typical = typicalMaxZe(s.values.supply.earthing);
			if (z !== null && typical !== null && z > typical) {
				s.issue('supply.ze', 'warning', 'ze-above-typical', TEXT.zeAboveTypical(z, s.values.supply.earthing, typical));
			}
		}
	},
	{
		scope: 'top',
		run: (s) => {
			const z = ze(s);
			const ipf = readingNumber(s.values.supply.ipfKa);
			if (z === null || z <= 0 || ipf === null) return;
			const suggested = NOMINAL_VOLTS / z / 1000;
			const ratio = ipf / suggested;
			if (ratio < 0.5 || ratio > 2) s.issue('supply.ipfKa', 'warning', 'ipf-ze-mismatch', TEXT.ipfZeMismatch(ipf, z, suggested));
		}
	},
	{ scope: 'top', run: (s) => s.required('conductors.earthingConductorCsa', 'Earthing conductor size', s.values.conductors.earthingConductorCsa) },
	{ scope: 'top', run: (s) => s.values.boards.length === 0 && s.issue('boards', 'error', 'required', TEXT.noBoard) },
	{
		scope: 'board',
		run: (s, b, name) => {
			s.required(bp(b, 'location'), `Location of ${name}`, b.location);
			if (isMinorWorks(s)) {
				s.required(bp(b, 'ways'), `Number of ways on ${name}`, b.ways);
				return;
			}
			s.reading(bp(b, 'zdb'), `Zdb at ${name}`, b.zdb);
			s.required(bp(b, 'spdType'), `SPD on ${name}`, b.spdType);
		}
	},
	{ scope: 'board', run: (s, b, name) => s.photos(b) === 0 && s.issue(bp(b, 'photoIds'), 'warning', 'photo-required', TEXT.noPhoto(name)) },
	{ scope: 'top', run: (s) => s.values.circuits.length === 0 && s.issue('circuits', 'error', 'required', TEXT.noCircuit) },
	{
		scope: 'circuit',
		run: (s, c, name) => {
			if (!s.values.boards.some((b) => b.id === c.boardId)) s.issue(cp(c, 'boardId'), 'error', 'board', TEXT.chooseBoard(name));
		}
	},
	{
		scope: 'circuit',
		run: (s, c, name) => {
			s.required(cp(c, 'number'), `Way number for ${name}`, c.number);
			s.required(cp(c, 'designation'), 'Circuit description', c.designation);
			s.required(cp(c, 'liveCsa'), `Live conductor size for ${name}`, c.liveCsa);
			s.required(cp(c, 'cpcCsa'), `CPC size for ${name}`, c.cpcCsa);
			s.required(cp(c, 'ocpdBs'), `Protective device standard for ${name}`, c.ocpdBs);
			if (c.ocpdBs === '60898' || c.ocpdBs === '61009') s.required(cp(c, 'ocpdType'), `Device type (B/C/D) for ${name}`, c.ocpdType);
		}
	},
	{
		scope: 'circuit',
		run: (s, c, name) => {
			s.reading(cp(c, 'ocpdRatingA'), `Device rating for ${name}`, c.ocpdRatingA);
			s.reading(cp(c, 'r1r2'), `R1 + R2 for ${name}`, c.r1r2);
			s.reading(cp(c, 'zs'), `Measured Zs for ${name}`, c.zs);
		}
	},
	{
		scope: 'circuit',
		run: (s, c, name) => {
			s.required(cp(c, 'polarity'), `Polarity for ${name}`, c.polarity);
			if (c.polarity === 'no') s.issue(cp(c, 'polarity'), 'error', 'polarity', TEXT.circuitPolarity(name));
		}
	},
	{ scope: 'circuit', run: (s, c, name) => !isMinorWorks(s) && s.required(cp(c, 'wiringType'), `Type of wiring for ${name}`, c.wiringType) },
	{
		scope: 'circuit',
		run: (s, c, name) => {
			const volts = s.reading(cp(c, 'testVoltageV'), `Test voltage for ${name}`, c.testVoltageV);
			if (volts !== null && minInsulation(volts) === null) s.issue(cp(c, 'testVoltageV'), 'warning', 'test-voltage', TEXT.testVoltage(volts));
		}
	},
	{
		scope: 'circuit',
		run: (s, c, name) => {
			const volts = readingNumber(c.testVoltageV);
			const min = volts === null ? null : minInsulation(volts);
			const pairs = [
				['irLiveEarth', 'live–earth', c.irLiveEarth, false],
				['irLiveLive', 'live–live', c.irLiveLive, true]
			] as const;
			for (const [field, which, typed, na] of pairs) {
				const value = s.reading(cp(c, field), `Insulation resistance ${which} for ${name}`, typed, { moreThan: true, na, optional: true });
				if (value !== null && min !== null && volts !== null && value < min) {
					s.issue(cp(c, field), 'error', 'ir-below-minimum', TEXT.irBelow(which, typed.trim(), name, min, volts), `${x(min)} MΩ`);
				}
			}
		}
	},
	{
		scope: 'circuit',
		run: (s, c, name) => {
			const zs = readingNumber(c.zs);
			const rating = readingNumber(c.ocpdRatingA);
			if (zs === null || rating === null || maxZs(c.ocpdBs, c.ocpdType, rating) !== null) return;
			const device = [c.ocpdBs.trim() || 'unspecified', c.ocpdType.trim(), String(rating)].filter((p) => p !== '').join(' ');
			s.issue(cp(c, 'zs'), 'warning', 'zs-limit-unknown', TEXT.zsUnknown(name, device));
		}
	},
	{
		scope: 'circuit',
		run: (s, c, name) => {
			const zs = readingNumber(c.zs);
			const rating = readingNumber(c.ocpdRatingA);
			const limit = rating === null ? null : appliedZsLimit(c.ocpdBs, c.ocpdType, rating);
			if (zs !== null && limit !== null && zs > limit) {
				s.issue(cp(c, 'zs'), 'error', 'zs-over-limit', TEXT.zsOver(zs, name, limit, `${c.ocpdType}${rating}`), `${x(limit)} Ω`);
			}
		}
	},
	{
		scope: 'circuit',
		run: (s, c, name) => {
			const zs = readingNumber(c.zs);
			const z = ze(s);
			if (zs === null || z === null) return;
			if (zs < z - 0.01) {
				s.issue(cp(c, 'zs'), 'error', 'zs-below-ze', TEXT.zsBelowZe(zs, name, z));
				return;
			}
			const r1r2 = readingNumber(c.r1r2);
			if (r1r2 !== null && zs > (z + r1r2) * 1.2 + 0.05) {
				s.issue(cp(c, 'zs'), 'warning', 'zs-above-expected', TEXT.zsAboveExpected(zs, name, z + r1r2));
			}
		}
	},
	{
		scope: 'circuit',
		run: (s, c, name) => {
			const ka = readingNumber(c.ocpdKa);
			const z = ze(s);
			if (ka === null || z === null || z <= 0) return;
			const fault = NOMINAL_VOLTS / z / 1000;
			if (fault > ka) s.issue(cp(c, 'ocpdKa'), 'error', 'breaking-capacity', TEXT.breaking(name, ka, fault));
		}
	},
	{
		scope: 'circuit',
		run: (s, c, name) => {
			if (rcdPresent(c) && (isMinorWorks(s) || !blank(c.rcdIdnMa))) {
				s.reading(cp(c, 'rcdIdnMa'), `RCD rated current (IΔn) for ${name}`, c.rcdIdnMa);
			}
		}
	},
	{
		scope: 'circuit',
		run: (s, c, name) => {
			if (separateRcd(c) && blank(c.rcdRatingA)) {
				s.issue(cp(c, 'rcdRatingA'), 'warning', 'rcd-rating-missing', TEXT.rcdRatingMissing(name, readingNumber(c.ocpdRatingA)));
			}
		}
	},
	{
		scope: 'circuit',
		run: (s, c, name) => {
			if (!separateRcd(c) || blank(c.rcdRatingA)) return;
			const rating = s.reading(cp(c, 'rcdRatingA'), `RCD rating for ${name}`, c.rcdRatingA);
			if (rating !== null && rating <= 0) s.issue(cp(c, 'rcdRatingA'), 'error', 'unreadable', TEXT.rcdRatingBad(c.rcdRatingA.trim(), name));
		}
	},
	{
		scope: 'circuit',
		run: (s, c, name) => {
			if (!rcdPresent(c)) return;
			const ms = s.reading(cp(c, 'rcdTimeMs'), `RCD operating time for ${name}`, c.rcdTimeMs);
			if (ms === null) return;
			if (c.rcdType === 'S') {
				if (ms < RCD_S_TYPE_MIN_MS || ms > RCD_S_TYPE_MAX_MS) s.issue(cp(c, 'rcdTimeMs'), 'error', 'rcd-time', TEXT.rcdTimeS(name, ms), '130–500 ms');
			} else if (ms > RCD_MAX_MS) {
				s.issue(cp(c, 'rcdTimeMs'), 'error', 'rcd-time', TEXT.rcdTime(name, ms), '300 ms');
			}
		}
	},
	{
		scope: 'circuit',
		run: (s, c, name) => {
			const ms = readingNumber(c.rcdTime5xMs);
			const idn = readingNumber(c.rcdIdnMa);
			if (rcdPresent(c) && ms !== null && ms > 40 && c.rcdType !== 'S' && (idn === null || idn <= 30)) {
				s.issue(cp(c, 'rcdTime5xMs'), 'warning', 'rcd-time-5x', TEXT.rcdTime5x(name, ms));
			}
		}
	},
	{
		scope: 'board',
		run: (s, b) => {
			const ways = readingNumber(b.ways);
			const n = s.values.circuits.filter((c) => c.boardId === b.id).length;
			if (ways !== null && n > ways) s.issue(bp(b, 'ways'), 'error', 'ways', TEXT.ways(n, ways));
		}
	},
	{
		scope: 'board',
		run: (s, b) => {
			const seen = new Set<string>();
			for (const c of s.values.circuits) {
				const way = c.number.trim();
				if (c.boardId !== b.id || way === '') continue;
				if (seen.has(way)) s.issue(cp(c, 'number'), 'warning', 'duplicate-way', TEXT.duplicateWay(way));
				seen.add(way);
			}
		}
	}
];

/**
 * Checks one record's values. `photoCount` gives a board's photos, those
 * still waiting on the device included.
 */
export function checkTestResults(kind: CertificateKind, values: TestValues, photoCount: (board: Board) => number): CheckResult {
	const issues: CheckIssue[] = [];
	const sink: Sink = {
		kind,
		values,
		photos: photoCount,
		issue: (path, severity, code, message, limit) => issues.push({ path, severity, code, message, ...(limit !== undefined && { limit }) }),
		required(path, label, value) {
			if (blank(value)) this.issue(path, 'error', 'required', TEXT.missing(label));
		},
		reading(path, label, typed, allow = {}) {
			const r = parseReading(typed);
			if (r.kind === 'number' || (r.kind === 'moreThan' && allow.moreThan)) return r.value;
			if (r.kind === 'na' && allow.na) return null;
			if (r.kind === 'blank') {
				if (!allow.optional) this.issue(path, 'error', 'required', TEXT.missing(label));
				return null;
			}
			this.issue(path, 'error', 'unreadable', TEXT.unreadable(label, typed.trim(), Boolean(allow.moreThan), Boolean(allow.na)));
			return null;
		}
	};
	for (let i = 0; i < ROWS.length;) {
		const scope = ROWS[i].scope;
		let end = i;
		while (end < ROWS.length && ROWS[end].scope === scope) end++;
		const run = ROWS.slice(i, end);
		if (scope === 'top') for (const row of run) (row as Extract<Row, { scope: 'top' }>).run(sink);
		if (scope === 'board') {
			for (const b of values.boards) for (const row of run) (row as Extract<Row, { scope: 'board' }>).run(sink, b, boardName(b));
		}
		if (scope === 'circuit') {
			for (const c of values.circuits) for (const row of run) (row as Extract<Row, { scope: 'circuit' }>).run(sink, c, circuitName(c));
		}
		i = end;
	}
	const errors = issues.filter((i) => i.severity === 'error').length;
	return { ok: issues.length === 0, errors, warnings: issues.length - errors, issues };
}
