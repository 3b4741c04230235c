// The shell's plugin commands the interface uses, each addressed as
// "plugin:<plugin>|<command>". A plugin the platform lacks rejects like any
// command; callers that treat a feature as optional catch and go on.

import { invoke, invokeBytes, listen, type UnlistenFn } from './bridge';

const call = <T>(plugin: string, command: string, args?: Record<string, unknown>, body?: Uint8Array) => invoke<T>(`plugin:${plugin}|${command}`, args, body);

/** One command of one plugin that answers in raw bytes. */
const callBytes = (plugin: string, command: string, args: Record<string, unknown>) => invokeBytes(`plugin:${plugin}|${command}`, args);

/** One command of one plugin, for the plugin wrappers kept in their own files. */
export { call as pluginCall, callBytes as pluginBytes };

export const app = {
	getVersion: () => call<string>('app', 'version')
};

export const opener = {
	openUrl: (url: string) => call<null>('opener', 'open_url', { url })
};

export type OsPlatform = 'windows' | 'macos' | 'linux' | 'ios' | 'android';

export const os = {
	platform: () => call<OsPlatform>('os', 'platform')
};

export type NotificationPermission = 'granted' | 'denied' | 'default';

export interface NotificationOptions {
	id?: number;
	title: string;
	body?: string;
	actionTypeId?: string;
	extra?: Record<string, unknown>;
}

export interface NotificationActionType {
	id: string;
	actions: { id: string; title: string }[];
}

export const notification = {
	isPermissionGranted: () => call<boolean>('notification', 'is_permission_granted'),
	requestPermission: () => call<NotificationPermission>('notification', 'request_permission'),
	sendNotification: (options: NotificationOptions) => call<null>('notification', 'notify', { options }),
	registerActionTypes: (types: NotificationActionType[]) => call<null>('notification', 'register_action_types', { types }),
	onAction: <T = unknown>(handler: (action: T) => void): Promise<UnlistenFn> => listen<T>('notification://action', handler)
};

export const autostart = {
	isEnabled: () => call<boolean>('autostart', 'is_enabled'),
	enable: () => call<null>('autostart', 'enable')
};

export type DialogKind = 'info' | 'warning' | 'error';

export interface DialogFilter {
	name: string;
	extensions: string[];
}

export interface OpenDialogOptions {
	title?: string;
	multiple?: boolean;
	directory?: boolean;
	filters?: DialogFilter[];
	defaultPath?: string;
}

export interface SaveDialogOptions {
	title?: string;
	filters?: DialogFilter[];
	defaultPath?: string;
}

export const dialog = {
	/** A yes/no question; resolves true for yes. */
	ask: (message: string, options: { title?: string; kind?: DialogKind } = {}) => call<boolean>('dialog', 'message', { message, ...options, buttons: 'YesNo' }),
	message: (message: string, options: { title?: string; kind?: DialogKind } = {}) => call<boolean>('dialog', 'message', { message, ...options, buttons: 'Ok' }),
	/** The picked path, or paths with `multiple`; null when the user cancels. */
	open: (options: OpenDialogOptions = {}) => call<string | string[] | null>('dialog', 'open', { options }),
	save: (options: SaveDialogOptions = {}) => call<string | null>('dialog', 'save', { options })
};

export const fs = {
	exists: (path: string) => call<boolean>('fs', 'exists', { path }),
	readTextFile: (path: string) => call<string>('fs', 'read_text_file', { path }),
	readFile: (path: string) => callBytes('fs', 'read_file', { path }),
	/** The bytes cross as the call's body, as they are, never as JSON. */
	writeFile: (path: string, data: Uint8Array) => call<null>('fs', 'write_file', { path }, data)
};

/** Apple sign-in exists on Apple platforms only; elsewhere the call is refused. */
export const appleSignIn = {
	getAppleIdCredential: (options: { scope: string[]; nonce?: string; state?: string }) =>
		call<{ identityToken: string; authorizationCode?: string }>('sign-in-with-apple', 'get_apple_id_credential', {
			payload: options
		})
};

/** The main window. Its focus changes are the web view's own, so the page hears them directly. */
export function getCurrentWindow() {
	return {
		async onFocusChanged(handler: (focused: boolean) => void): Promise<UnlistenFn> {
			const focus = () => handler(true);
			const blur = () => handler(false);
			window.addEventListener('focus', focus);
			window.addEventListener('blur', blur);
			return () => {
				window.removeEventListener('focus', focus);
				window.removeEventListener('blur', blur);
			};
		}
	};
}
