import { describe, expect, it } from 'vitest';
import { codePrompt, isCode, phoneKind, sendLabel } from './linking';
import { gotoLineText, gotoSetUpBy, isSipUser, readPhoneSettings, ringsGoToApp } from './settings';

describe('phone settings', () => {
	it('reads with fall-backs; blank texts are none and a numeric extension reads as text', () => {
		const s = readPhoneSettings({
			phone: ' ',
			ringTarget: 'landline',
			gotoLine: { name: 'Sam', extension: 204 },
			setUpBy: '',
			browserSetUpBy: 'Ann',
			appAvailable: 'true'
		});
		expect(s).toMatchObject({ phone: null, ringTarget: 'mobile', appAvailable: false, callWith: null, gotoLine: { name: 'Sam', extension: '204' } });
		expect(gotoLineText(s)).toBe('Sam (ext 204)');
		expect(gotoSetUpBy(s)).toBe('Ann');
		expect(gotoLineText(readPhoneSettings({ gotoAppLine: '+44 20 1', gotoLine: { name: 'Sam', extension: '1' } }))).toBe('+44 20 1');
		expect(gotoLineText(readPhoneSettings({ gotoLine: { name: 'Sam' } }))).toBeNull();
	});

	it.each([
		[{ callWith: 'goto_app' }, true],
		[{ gotoAppAvailable: true }, true],
		[{ gotoAppAvailable: true, callWith: 'phone' }, false],
		[{ gotoAppAvailable: true, ringTarget: 'app' }, false],
		[{ callWith: 'goto_app', ringTarget: 'app' }, false],
		[{}, false]
	])('the Call button rings GoTo for %j: %s', (v, rings) => {
		expect(ringsGoToApp(readPhoneSettings(v))).toBe(rings);
	});

	it.each([
		['alice.b-2_x', true],
		['a'.repeat(64), true],
		['a'.repeat(65), false],
		['', false],
		['sam smith', false],
		['sam@desk', false]
	])('SIP name %j: %s', (name, ok) => {
		expect(isSipUser(name)).toBe(ok);
	});
});

describe('linking a phone', () => {
	it.each([
		['07700 900123', 'mobile', 'Text me a code'],
		['+44 (0)7700 900123', 'mobile', 'Text me a code'],
		['0044 20 7946 0018', 'landline', 'Call me with the code'],
		['0345-123-4567', 'landline', 'Call me with the code'],
		['0800 123 4567', 'unknown', 'Send me a code'],
		['+1 718 555 0134', 'unknown', 'Send me a code']
	] as const)('%s is a %s: %s', (typed, kind, label) => {
		expect(phoneKind(typed)).toBe(kind);
		expect(sendLabel(kind, false)).toBe(label);
	});

	it('words the second step and takes six digits only', () => {
		expect(codePrompt('07700 900123', 'call')).toBe('Enter the code we read out when we called 07700 900123.');
		expect(codePrompt('07700 900123', 'sms')).toBe('Enter the code we texted to 07700 900123.');
		expect(['123456', '12345', '1234567', '12345a'].map(isCode)).toEqual([true, false, false, false]);
	});
});
