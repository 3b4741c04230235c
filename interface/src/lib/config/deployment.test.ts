// The deployment's web origins must be ones the shell lets the page fetch:
// each host is named in the shell's host list and given a line of its HTTP
// scope. The demo's own settings hold every value the interface reads, and
// name neither the placeholder firm nor a font service.

import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { deployment, type Deployment } from './deployment';

const root = join(dirname(fileURLToPath(import.meta.url)), '../../../..');
const read = (path: string) => readFileSync(join(root, path), 'utf8');
const demo: Deployment = JSON.parse(read('tests/ui/demo-deployment.json'));

/** The paths at which `value` lacks a value of `like`'s kind. */
function shapeFaults(like: unknown, value: unknown, path = ''): string[] {
	if (like === null || typeof like !== 'object') return typeof value === typeof like ? [] : [path];
	if (value === null || typeof value !== 'object' || Array.isArray(value) !== Array.isArray(like)) return [path];
	if (Array.isArray(like)) return (value as unknown[]).flatMap((item, i) => shapeFaults(like[0], item, `${path}[${i}]`));
	const record = value as Record<string, unknown>;
	return Object.entries(like).flatMap(([key, inner]) => shapeFaults(inner, record[key], `${path}.${key}`));
}

describe.each([
	['the default', deployment],
	['the demo', demo]
])('%s deployment settings', (_, settings) => {
	const hosts = read('shell/web_hosts.hpp');
	const scope = read('shell/acl/permission_tables.cpp');
	const origins = [settings.websiteBase, settings.accessRequest.origin, ...Object.values(settings.serviceRows).map((row) => row.websiteUrl)];

	it.each(origins)('%s is within the shell’s HTTP scope', (origin) => {
		const url = new URL(origin);
		expect(url.protocol).toBe('https:');
		const constant = new RegExp(`constexpr std::string_view (\\w+) = "${url.host.replace(/\./g, '\\.')}";`).exec(hosts)?.[1];
		expect(constant, `${url.host} in web_hosts.hpp`).toBeDefined();
		expect(scope).toMatch(new RegExp(`line\\(${constant}\\b`));
	});

	it('holds an access-request key of 14 characters', () => {
		expect(settings.accessRequest.appKey).toHaveLength(14);
	});

	it('names its font service by HTTPS origins the build can read', () => {
		if (!settings.fonts) return;
		expect(new URL(settings.fonts.stylesheet).protocol).toBe('https:');
		expect(new URL(settings.fonts.files).origin).toBe(settings.fonts.files);
	});
});

describe('the demo deployment', () => {
	it('holds every value the default does, of the same kind', () => {
		// Service rows are keyed by company, and the font service may be left out.
		const [row] = Object.values(deployment.serviceRows);
		const { serviceRows, fonts, ...rest } = demo;
		const { serviceRows: _rows, fonts: _fonts, ...defaults } = deployment;
		expect(shapeFaults(defaults, rest)).toEqual([]);
		expect(Object.values(serviceRows).flatMap((value) => shapeFaults(row, value))).toEqual([]);
		expect(fonts === null || shapeFaults(deployment.fonts, fonts).length === 0).toBe(true);
	});

	it('is its own firm and loads no web font', () => {
		expect(JSON.stringify(demo)).not.toMatch(/morvel|fareham/i);
		expect(demo.fonts).toBeNull();
	});
});
