// The storage paths the storage permission test writes, reads and deletes,
// all under the tenant's own folder.

export const SAMPLE_CUSTOMER_FOLDER = 'Test Customer 123 AB1 2CD';

const PATHS: readonly [name: string, path: string][] = [
	['Root tenant folder', 'test-permission.txt'],
	['Customer folder', '{customer}/test-permission.txt'],
	['Install Folder', '{customer}/Install Folder/test-permission.txt'],
	['Solar Photos - Pre Install', '{customer}/Install Folder/Solar/Photos/pre install/test-permission.txt'],
	['Solar Photos - Mid Install', '{customer}/Install Folder/Solar/Photos/mid/test-permission.txt'],
	['Solar Photos - Post Install', '{customer}/Install Folder/Solar/Photos/post/test-permission.txt'],
	['ASHP Photos', '{customer}/Install Folder/ASHP/Photos/pre install/test-permission.txt'],
	['Manifests folder', '{customer}/Install Folder/Solar/Manifests/test-manifest.json'],
	['Jobs collection path (alternative)', 'jobs/test-job-123/photos/test-permission.txt']
];

export function storagePaths(tenantId: string): { name: string; path: string }[] {
	return PATHS.map(([name, path]) => ({ name, path: `tenants/${tenantId}/${path.replace('{customer}', SAMPLE_CUSTOMER_FOLDER)}` }));
}

export function testFileText(email: string, tenantId: string, at: string): string {
	return ['Firebase Storage Permission Test', `User: ${email}`, `Tenant: ${tenantId}`, `Timestamp: ${at}`].join('\n');
}
