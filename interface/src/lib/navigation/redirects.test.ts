import { describe, expect, it } from 'vitest';
import { redirectTarget, type RedirectRoute } from './redirects';

describe('redirect routes', () => {
	it.each<[RedirectRoute, string, string]>([
		['calls', '/calls?x=1', '/activity?x=1&tab=calls'],
		['calls', '/calls', '/activity?tab=calls'],
		['calls', '/calls?tab=sms&x=1', '/activity?tab=calls&x=1'],
		['email-inbox', '/email-inbox/?thread=9', '/activity?thread=9&tab=email-inbox'],
		['whatsapp', '/whatsapp?person=p1', '/activity?person=p1&tab=conversations&channel=whatsapp'],
		['texts', '/texts/', '/activity?tab=conversations&channel=sms'],
		['texts', '/texts?channel=whatsapp', '/activity?channel=sms&tab=conversations'],
		['texts', '/texts?q=a+b%26c', '/activity?q=a+b%26c&tab=conversations&channel=sms'],
		['inbox', '/inbox?tab=calls&x=%2F', '/activity?tab=calls&x=%2F'],
		['inbox', '/inbox', '/activity'],
		['my-work', '/my-work?x=1', '/dashboard'],
		['team', '/team', '/analytics']
	])('%s: %s → %s', (route, from, to) => {
		expect(redirectTarget(route, new URL(from, 'http://127.0.0.1'))).toBe(to);
	});
});
