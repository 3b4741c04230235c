import { describe, expect, it, vi } from 'vitest';
import { installMockBridge } from './mock-bridge.js';
import { unchecked } from './mock-replies.js';
import { BRIDGE_UNAVAILABLE, convertFileSrc, invoke, listen, reasonText } from './bridge';
import { app, autostart, dialog, fs, notification, opener, os } from './plugins';

describe('invoke', () => {
	it('sends camelCase arguments as one object and passes the result through', async () => {
		const bridge = installMockBridge(window, { commands: { lookup_company: { ok: { id: 't1', name: 'T1', exists: true, branding: null } } } });
		await expect(invoke('lookup_company', { companyId: 'acme' })).resolves.toEqual({ id: 't1', name: 'T1', exists: true, branding: null });
		expect(bridge.calls).toEqual([{ command: 'lookup_company', args: { companyId: 'acme' } }]);
	});

	it('calls a command without arguments without an object, and turns no result into null', async () => {
		const bridge = installMockBridge(window, { commands: { logout: unchecked({}) } });
		await expect(invoke('logout')).resolves.toBeNull();
		expect(bridge.calls[0]).toEqual({ command: 'logout', args: undefined });
	});

	it.each([
		['a native message', 'missing field `companyId`', 'missing field `companyId`'],
		['an Error', new Error('socket closed'), 'socket closed'],
		['anything else', 42, '42']
	])('rejects with the text of %s', async (_, reason, text) => {
		installMockBridge(window, { commands: { login: () => Promise.reject(reason) } });
		await expect(invoke('login', { email: 'a@b.c' })).rejects.toBe(text);
	});

	it('rejects when the page runs without the shell', async () => {
		delete window.__SOLVARO__;
		await expect(invoke('get_current_tenant')).rejects.toBe(BRIDGE_UNAVAILABLE);
		await expect(listen('tray:open-leads', () => {})).rejects.toBe(BRIDGE_UNAVAILABLE);
	});
});

describe('listen', () => {
	it('hands each payload to the handler until unlistened', async () => {
		const bridge = installMockBridge(window);
		const handler = vi.fn();
		const unlisten = await listen('update-progress', handler);
		bridge.emit('update-progress', { downloaded: 10, total: 100 });
		unlisten();
		bridge.emit('update-progress', { downloaded: 20, total: 100 });
		expect(handler).toHaveBeenCalledExactlyOnceWith({ downloaded: 10, total: 100 });
		expect(bridge.listenerCount('update-progress')).toBe(0);
	});

	it('accepts a shell whose listen answers with a promise', async () => {
		const stop = vi.fn();
		window.__SOLVARO__ = { invoke: async () => null, invokeBytes: async () => new Uint8Array(), listen: async () => stop };
		(await listen('oauth-callback', () => {}))();
		expect(stop).toHaveBeenCalledOnce();
	});
});

describe('reasonText', () => {
	it.each([
		['a native message', 'Job not found', undefined, 'Job not found'],
		['an error', new TypeError('Failed to fetch'), undefined, 'Failed to fetch'],
		['an error-like object', { code: 1, message: 'User denied Geolocation' }, undefined, 'User denied Geolocation'],
		['a code', 404, undefined, '404'],
		['nothing, with a fallback', undefined, 'Status change failed', 'Status change failed'],
		['an empty message, with a fallback', new Error(''), 'The review could not be saved.', 'The review could not be saved.'],
		['nothing, without one', null, undefined, '']
	])('reads %s', (_, reason, fallback, text) => {
		expect(reasonText(reason, fallback)).toBe(text);
	});
});

describe('convertFileSrc', () => {
	it.each([
		['/home/ann/.local/share/solvaro/media/t1/a.jpg', 'asset://localhost/%2Fhome%2Fann%2F.local%2Fshare%2Fsolvaro%2Fmedia%2Ft1%2Fa.jpg'],
		['/data/Job 12/photo #1?.png', 'asset://localhost/%2Fdata%2FJob%2012%2Fphoto%20%231%3F.png'],
		['/data/café/ß.jpg', 'asset://localhost/%2Fdata%2Fcaf%C3%A9%2F%C3%9F.jpg']
	])('maps %s into one encoded segment', (path, url) => {
		expect(convertFileSrc(path)).toBe(url);
		expect(decodeURIComponent(new URL(url).pathname.slice(1))).toBe(path);
	});
});

describe('plugin wrappers', () => {
	// Each must name a command the shell's permission tables grant to the page.
	it.each([
		['app version', () => app.getVersion(), 'plugin:app|version', undefined],
		['opener', () => opener.openUrl('https://example.com'), 'plugin:opener|open_url', { url: 'https://example.com' }],
		['os platform', () => os.platform(), 'plugin:os|platform', undefined],
		['notification check', () => notification.isPermissionGranted(), 'plugin:notification|is_permission_granted', undefined],
		['notification send', () => notification.sendNotification({ title: 'New lead' }), 'plugin:notification|notify', { options: { title: 'New lead' } }],
		['autostart', () => autostart.enable(), 'plugin:autostart|enable', undefined],
		['dialog ask', () => dialog.ask('Delete?'), 'plugin:dialog|message', { message: 'Delete?', buttons: 'YesNo' }],
		['fs exists', () => fs.exists('/a'), 'plugin:fs|exists', { path: '/a' }]
	])('%s', async (_, run, command, args) => {
		const bridge = installMockBridge(window, { commands: { [command]: { ok: null } } });
		await run();
		expect(bridge.calls).toEqual([{ command, args }]);
	});

	it('reads and writes file bytes as raw bytes, never as a list of numbers', async () => {
		const bridge = installMockBridge(window, {
			commands: { 'plugin:fs|read_file': { ok: [0, 255, 7] }, 'plugin:fs|write_file': { ok: null } }
		});
		expect(await fs.readFile('/x')).toEqual(new Uint8Array([0, 255, 7]));
		await fs.writeFile('/y', new Uint8Array([1, 2, 255]));
		expect(bridge.calls).toEqual([
			{ command: 'plugin:fs|read_file', args: { path: '/x' }, answer: 'bytes' },
			{ command: 'plugin:fs|write_file', args: { path: '/y' }, body: new Uint8Array([1, 2, 255]) }
		]);
		// As the shell does, the mock refuses a write whose bytes are not the body.
		await expect(invoke('plugin:fs|write_file', { path: '/y', data: [1] })).rejects.toBe("Command write_file refused: it takes the file's bytes as its body");
	});
});
