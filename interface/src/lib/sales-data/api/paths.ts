// Paths and query texts of the sales routes. Every path segment taken from
// data is URI-encoded whole, so a key like "e:a/b@x.io" stays one segment.

export type QueryValue = string | number | boolean | null | undefined;
export type Query = Record<string, QueryValue>;

/** Fills `{name}` segments of `template` from `params`, each encoded. */
export function buildPath(template: string, params: Record<string, string> = {}): string {
	return template.replace(/\{(\w+)\}/g, (_, name: string) => {
		const value = params[name];
		if (typeof value !== 'string') throw new Error(`Missing path value ${name} for ${template}`);
		return encodeURIComponent(value);
	});
}

/** The query's keys sorted and encoded, undefined and empty values left out; "" when nothing is left. */
export function queryText(query: Query = {}): string {
	const parts = Object.keys(query)
		.filter((k) => query[k] !== undefined && query[k] !== null && query[k] !== '')
		.sort()
		.map((k) => `${encodeURIComponent(k)}=${encodeURIComponent(String(query[k]))}`);
	return parts.length ? `?${parts.join('&')}` : '';
}

/** The cache key of a read: its relative path and sorted query. */
export const cacheKey = (path: string, query: Query = {}) => path + queryText(query);
