import { describe, expect, it } from 'vitest';
import { mailtoLink } from './mailto';

describe('mailtoLink', () => {
	it.each([
		['ann@example.com', undefined, 'ann@example.com', {}],
		['ann@example.com?bcc=eve@evil.test', undefined, 'ann@example.com?bcc=eve@evil.test', {}],
		['ann@example.com&cc=eve@evil.test', 'Re: your quote & survey', 'ann@example.com&cc=eve@evil.test', { subject: 'Re: your quote & survey' }]
	])('%j with subject %j is addressed to %j and carries %j', (address, subject, to, headers) => {
		const link = new URL(mailtoLink(address, subject));
		expect(link.protocol).toBe('mailto:');
		expect(decodeURIComponent(link.pathname)).toBe(to);
		expect(Object.fromEntries(link.searchParams)).toEqual(headers);
	});
});
