// The deployment's web origins must be ones the shell lets the page fetch:
// each host is named in the shell's host list and given a line of its HTTP scope.

import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { deployment } from './deployment';

const shellFolder = join(dirname(fileURLToPath(import.meta.url)), '../../../../shell');
const shell = (path: string) => readFileSync(join(shellFolder, path), 'utf8');

describe('deployment settings', () => {
	const hosts = shell('web_hosts.hpp');
	const scope = shell('acl/permission_tables.cpp');
	const origins = [
		deployment.websiteBase,
		deployment.accessRequest.origin,
		...Object.values(deployment.serviceRows).map((row) => row.websiteUrl)
	];

	it.each(origins)('%s is within the shell’s HTTP scope', (origin) => {
		const url = new URL(origin);
		expect(url.protocol).toBe('https:');
		const constant = new RegExp(`constexpr std::string_view (\\w+) = "${url.host.replace(/\./g, '\\.')}";`).exec(hosts)?.[1];
		expect(constant, `${url.host} in web_hosts.hpp`).toBeDefined();
		expect(scope).toMatch(new RegExp(`line\\(${constant}\\b`));
	});

	it('holds an access-request key of 14 characters', () => {
		expect(deployment.accessRequest.appKey).toHaveLength(14);
	});
});
