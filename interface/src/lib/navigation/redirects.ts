// Old addresses that live on as redirects, mostly into the activity page's tabs.

/** An activity address that sets `entries` and keeps the page's other query entries. */
const activityTab =
	(entries: Record<string, string>) =>
	(url: URL): string => {
		const query = new URLSearchParams(url.search);
		for (const [key, value] of Object.entries(entries)) query.set(key, value);
		const text = query.toString();
		return text ? `/activity?${text}` : '/activity';
	};

const targets = {
	calls: activityTab({ tab: 'calls' }),
	'email-inbox': activityTab({ tab: 'email-inbox' }),
	whatsapp: activityTab({ tab: 'conversations', channel: 'whatsapp' }),
	texts: activityTab({ tab: 'conversations', channel: 'sms' }),
	inbox: (url: URL) => `/activity${url.search}`,
	'my-work': () => '/dashboard',
	team: () => '/analytics'
} satisfies Record<string, (url: URL) => string>;

export type RedirectRoute = keyof typeof targets;

/** The address a redirect route sends the page at `url` to. */
export function redirectTarget(route: RedirectRoute, url: URL): string {
	return targets[route](url);
}
