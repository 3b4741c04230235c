import { describe, expect, it } from 'vitest';
import { messageFromBody, failureText } from './errors';
import { NO_SERVICE, parseService, serviceFor } from './service';
import { authSession } from '$lib/native/mock-replies.js';
import type { TenantContext } from '$lib/session';

describe('service table', () => {
	it.each([
		['http://a.example', null],
		['https://a.example/path', null],
		['https://a.example/?q=1', null],
		['https://a.example/#x', null],
		['https://user@a.example', null],
		['not a url', null],
		[' https://a.example:8443/ ', 'https://a.example:8443']
	])('reads the website %j as %j', (websiteUrl, origin) => {
		expect(parseService({ websiteUrl })?.websiteUrl ?? null).toBe(origin);
	});

	it('keeps "live" only with a website, and reads the company texts', () => {
		expect(parseService({ salesData: 'live', company: { salesMailbox: ' a@b ', emailDomain: ' B.COM ' } })).toEqual({
			websiteUrl: null,
			salesData: 'sample',
			company: { salesMailbox: 'a@b', emailDomain: 'b.com' }
		});
		expect(parseService({ websiteUrl: 'https://a.example', salesData: 'live', company: { salesMailbox: 3 } })).toEqual({
			websiteUrl: 'https://a.example',
			salesData: 'live',
			company: { salesMailbox: '', emailDomain: '' }
		});
		expect([parseService([]), parseService('x'), parseService(null)]).toEqual([null, null, null]);
	});

	it('falls back from a broken service to the built-in row of the slug, then to none', () => {
		const context = (changes: Partial<TenantContext>): TenantContext => ({ ...authSession('sales'), ...changes });
		expect(serviceFor(context({ service: { websiteUrl: 'http://x' } })).websiteUrl).toBe('https://morvelenergy.co.uk');
		expect(serviceFor(context({ tenant_slug: ' Solvaro ' })).websiteUrl).toBe('https://solvaro-app.web.app');
		expect(serviceFor(context({ tenant_slug: 'acme' }))).toEqual(NO_SERVICE);
		expect(serviceFor(null)).toEqual(NO_SERVICE);
	});
});

describe('error bodies', () => {
	it.each([
		[{ error: 'rate_limited', message: 'Slow down' }, 'Slow down'],
		[{ error: 'Something broke', message: 'x' }, 'Something broke'],
		[{ error: 'code_only', message: ' ' }, 'code_only'],
		[{ message: 'Only this' }, 'Only this'],
		[{}, null],
		['<html>', null]
	])('%j gives %j', (body, message) => {
		expect(messageFromBody(body)).toBe(message);
	});

	it('names the status when the body says nothing', () => {
		expect(failureText('<img src=x>', 502)).toBe('Request failed: 502');
	});
});
