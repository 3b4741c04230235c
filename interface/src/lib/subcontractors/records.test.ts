import { describe, expect, it } from 'vitest';
import { credentialsText, handOver, takeHandedOver } from './credentials';
import {
	accountState,
	certificateLabel,
	cutReason,
	displayName,
	initials,
	isEmailAddress,
	loadFailureText,
	readAccount,
	readApplication,
	shown,
	splitName,
	tradeList,
	tradeName,
	tradeValue
} from './records';

describe('subcontractor accounts', () => {
	it.each([
		[{ firstName: 'Ann', lastName: 'Lee', email: 'a@x.uk' }, 'Ann Lee', 'AL'],
		[{ firstName: '', lastName: '', email: 'sam.b@x.uk' }, 'sam.b', '?'],
		[{ firstName: 'cher', lastName: '', email: '' }, 'cher', 'C'],
		[{ firstName: '', lastName: '', email: '' }, 'Unknown', '?']
	])('names %j', (account, name, letters) => {
		expect([displayName(account), initials(account)]).toEqual([name, letters]);
	});

	it.each([
		[{ approvalStatus: 'approved' }, 'active'],
		[{ isApproved: true, approvalStatus: 'rejected' }, 'active'],
		[{ approvalStatus: 'rejected' }, 'rejected'],
		[{ isApproved: 'true' }, 'pending'],
		[{}, 'pending']
	])('reads %j as %s', (data, state) => {
		expect(accountState(data)).toBe(state);
	});

	it('takes defaults for missing and mistyped fields', () => {
		expect(readAccount('u1', { completedJobs: '3', trade: 7 })).toMatchObject({ role: 'subcontractor', trade: '', completedJobs: 0, state: 'pending' });
	});

	it.each([
		[new Error('Missing or insufficient permissions.'), 'Permission denied - check Firestore rules'],
		[new Error('unavailable'), 'Failed to load subcontractors']
	])('words the listener failure %s', (error, text) => {
		expect(loadFailureText(error)).toBe(text);
	});
});

describe('trades', () => {
	const builtIn = tradeList([]);
	it.each([
		['ashp', 'Air Source Heat Pump'],
		['solar', 'Solar PV'],
		['Building Services', 'Building Services'],
		['Astronaut', 'Astronaut']
	])('shows "%s" as %s', (trade, name) => {
		expect(tradeName(trade, builtIn)).toBe(name);
	});

	it('lists the company’s own trades by name, and sends the stream a trade folds into', () => {
		const own = tradeList([
			{ id: 'x2', data: { name: 'Roofer' } },
			{ id: 'x1', data: { label: 'Heat Pump Installer' } }
		]);
		expect(own.map((t) => t.name)).toEqual(['Heat Pump Installer', 'Roofer']);
		expect(own.map(tradeValue)).toEqual(['heat_pump', 'building_services']);
		expect(tradeValue({ id: 'odd', name: 'Odd', description: '' })).toBe('odd');
	});
});

describe('applications', () => {
	it('reads a sparse application, showing missing values as "—"', () => {
		const application = readApplication({ id: 'a1', submission: { trades: 'solar', certifications: [{ type: 'gas_safe' }, 'x'] } });
		expect(application).toMatchObject({ status: 'new', trades: [], certifications: [{ type: 'gas_safe', reference: '', expiry: '' }], commitments: 0 });
		expect([shown(application.submission.email), shown(''), shown(0), shown('B1 1AA')]).toEqual(['—', '—', '0', 'B1 1AA']);
	});

	it.each([
		['gas_safe', 'Gas Safe Registration'],
		['part_p', 'Part P Registration'],
		['foo_bar', 'foo bar']
	])('labels the certificate %s', (type, label) => {
		expect(certificateLabel(type)).toBe(label);
	});

	it('cuts a rejection reason to 500 characters after trimming', () => {
		expect(cutReason('  ' + 'x'.repeat(600))).toHaveLength(500);
		expect(cutReason('   ')).toBe('');
	});
});

describe('adding an account', () => {
	it.each([
		['ann@x.co.uk', true],
		['ann@localhost', false],
		['ann @x.uk', false],
		['ann@@x.uk', false],
		['@x.uk', false]
	])('checks the e-mail %s', (email, valid) => {
		expect(isEmailAddress(email)).toBe(valid);
	});

	it.each([
		['  Ann   Mary  Lee ', 'Ann', 'Mary Lee'],
		['Cher', 'Cher', '']
	])('splits "%s"', (full, firstName, lastName) => {
		expect(splitName(full)).toEqual({ firstName, lastName });
	});

	it('writes the share text', () => {
		expect(credentialsText('a@x.uk', 'Pw-1', 'Morvel')).toBe(
			'Morvel Login\n\nEmail: a@x.uk\nPassword: Pw-1\n\nDownload the app from the Play Store or App Store.'
		);
	});

	it('hands the password over once, and only for its e-mail', () => {
		handOver({ email: 'a@x.uk', password: 'Pw-1' });
		expect(takeHandedOver('b@x.uk')).toBe('');
		handOver({ email: 'a@x.uk', password: 'Pw-1' });
		expect(takeHandedOver('a@x.uk')).toBe('Pw-1');
		expect(takeHandedOver('a@x.uk')).toBe('');
	});
});
