import { describe, expect, it } from 'vitest';
import { readSalesJob } from '$lib/sales-data/records';
import { needsNetworkOperator, installationTypeName, preInstallTasks, INSTALLATION_TYPE_KEYS } from '$lib/media/installation-codes';
import { groupJobs, initialOpen, jobMatches, safeLink, stageAge, storedOpen } from './board';
import { asksDno, blankForm, canCreate, readAnswer, readSale, requestBody } from './field-jobs';

const job = (id: string, installStage: string) => readSalesJob({ id, installStage, price: 100 });

describe('sales jobs board', () => {
	it('puts unknown stages only under "Other stages", and leaves that group out when none', () => {
		const groups = groupJobs([job('j1', 'book_install'), job('j2', 'mystery')]);
		expect(groups.map((g) => g.id)).toEqual([
			'deposit_survey',
			'book_install',
			'install_booked',
			'installed',
			'check_install',
			'certification',
			'complete',
			'other'
		]);
		expect(groups.at(-1)?.jobs.map((j) => j.id)).toEqual(['j2']);
		expect(groups.flatMap((g) => g.jobs).map((j) => j.id)).toEqual(['j1', 'j2']);
		expect(groupJobs([job('j1', 'complete')]).map((g) => g.label)).not.toContain('Other stages');
	});

	it('reads "today" until 24 hours have passed', () => {
		const movedAt = '2026-09-15T22:00:00.000Z'; // 23:00 UK time yesterday
		expect(stageAge(movedAt, Date.parse('2026-09-16T12:00:00.000Z'))).toBe('today');
		expect(stageAge(movedAt, Date.parse('2026-09-16T22:00:00.000Z'))).toBe('1 day');
		expect(stageAge(movedAt, Date.parse('2026-09-18T23:00:00.000Z'))).toBe('3 days');
	});

	it.each([
		['the looked-up name, any case', 'ella', true],
		['the job id', 'J-77', true],
		['the Vantory job number', 'v123', true],
		['the address', 'mill lane', true],
		['the customer id', 'cust-9', true],
		['a blank search', '  ', true],
		['something else', 'penzance', false]
	])('a search finds a job by %s', (_, search, found) => {
		const j = readSalesJob({ id: 'j-77', personKey: 'm:1', vantoryJobNumber: 'V123', address: '4 Mill Lane', customerId: 'cust-9' });
		expect(jobMatches(j, new Map([['m:1', 'Ella Ward']]), search)).toBe(found);
	});

	it('opens the remembered sections, else the first with jobs; unreadable memory counts as none', () => {
		const groups = groupJobs([job('j1', 'installed')]);
		expect(initialOpen(groups, storedOpen({ getItem: () => '["complete"]' }))).toEqual(['complete']);
		expect(initialOpen(groups, storedOpen({ getItem: () => '{oops' }))).toEqual(['installed']);
		expect(initialOpen(groups, storedOpen({ getItem: () => '[1]' }))).toEqual(['installed']);
	});

	it('links only https, mailto and tel addresses', () => {
		expect(safeLink('https://x.test/inv.pdf')).toBe('https://x.test/inv.pdf');
		expect(safeLink('mailto:a@b.c')).toBe('mailto:a@b.c');
		expect(safeLink('javascript:alert(1)')).toBeNull();
		expect(safeLink('http://x.test')).toBeNull();
	});
});

describe('installation types', () => {
	it('asks for the network operator only for solar; unknown keys show themselves', () => {
		expect(INSTALLATION_TYPE_KEYS.filter(needsNetworkOperator)).toEqual(['solar']);
		expect(installationTypeName('ev_charger')).toBe('EV Charger');
		expect(installationTypeName('hot_tub')).toBe('hot_tub');
		expect(needsNetworkOperator('hot_tub')).toBe(false);
		expect(preInstallTasks('heat_pump').map((t) => t.title)).toEqual(['Book Labour', 'Book Materials', 'Scaffold', 'Confirm heat loss calculation']);
	});
});

describe('installation job form', () => {
	const sale = (measures: unknown[]) => readSale({ saleId: 's1', address: '1 Mill Lane', postcode: 'AB1 2CD', measures });

	it.each([
		[[{ type: 'solar' }, { type: 'ev_charger' }], true],
		[[{ type: 'heat_pump' }], false],
		[[{ type: 'unknown_thing' }], false]
	])('measures %j ask the DNO question: %s', (measures, asked) => {
		expect(asksDno(sale(measures), blankForm(null))).toBe(asked);
	});

	it('drops measures without a type and labels the rest from the type table', () => {
		expect(sale([{ label: 'x' }, { type: 'ventilation' }]).measures).toEqual([{ type: 'ventilation', label: 'MVHR Ventilation', value: '' }]);
	});

	it('enables Create only with a scaffolding answer, an address, a postcode and a measure', () => {
		const listed = sale([{ type: 'heat_pump' }]);
		const form = blankForm(listed);
		expect(canCreate(listed, form)).toBe(false);
		expect(canCreate(listed, { ...form, scaffold: 'no' })).toBe(true);
		expect(canCreate(listed, { ...form, scaffold: 'no', postcode: '  ' })).toBe(false);
		const bare = sale([]);
		expect(canCreate(bare, { ...blankForm(bare), scaffold: 'yes' })).toBe(false);
		expect(canCreate(bare, { ...blankForm(bare), scaffold: 'yes', measure: 'solar' })).toBe(true);
		expect(canCreate(null, { ...form, scaffold: 'yes' })).toBe(false);
	});

	it('sends dno only when asked, the measure only when the sale lists none, and no scaffold notes for no', () => {
		const bare = sale([]);
		const form = { ...blankForm(bare), scaffold: 'no' as const, scaffoldNotes: 'north side', measure: 'solar', dno: 'yes' as const };
		expect(requestBody(bare, form)).toEqual({
			measure: 'solar',
			installDate: '',
			subcontractorId: '',
			address: '1 Mill Lane',
			postcode: 'AB1 2CD',
			site: { accessNotes: '', scaffold: 'no', scaffoldNotes: '', dno: 'yes' }
		});
		const listed = requestBody(sale([{ type: 'heat_pump' }]), { ...form, scaffold: 'yes' });
		expect(listed).not.toHaveProperty('measure');
		expect(listed.site).toEqual({ accessNotes: '', scaffold: 'yes', scaffoldNotes: 'north side' });
	});

	it('reads the answer as lines', () => {
		expect(readAnswer({ jobIds: ['f1', 'f2'], created: true, emails: [{ to: 'a@b.c', outcome: 'sent' }] })).toEqual({
			jobIds: ['f1', 'f2'],
			lines: ['2 installation jobs made']
		});
		expect(
			readAnswer({
				jobIds: ['f1'],
				created: false,
				propertyError: 'no UPRN',
				assignError: 'busy',
				emails: [{ outcome: 'no_address' }, { to: 'x@y.z', outcome: 'bounced' }, { outcome: 'weird', error: 'smtp down' }]
			}).lines
		).toEqual([
			'Already made: nothing was changed',
			'Property record: no UPRN',
			'Not assigned: busy',
			'Assignment email: no address on file',
			'Assignment email not sent to x@y.z: it failed',
			'Assignment email not sent: smtp down'
		]);
		expect(readAnswer({ created: true, emails: 'x' })).toEqual({ jobIds: [], lines: ['0 installation jobs made'] });
	});
});
