// The one transient message line of the signed-in layout. An error stays
// until dismissed or replaced by another error; nothing milder hides it.

import { get, writable } from 'svelte/store';

export type ToastType = 'info' | 'success' | 'error' | 'inbox';

export interface Toast {
	message: string;
	type: ToastType;
}

export const activeToast = writable<Toast | null>(null);
let timer: ReturnType<typeof setTimeout> | undefined;

export function showToast(message: string, type: ToastType = 'info', durationMs = 4000): void {
	if (get(activeToast)?.type === 'error' && type !== 'error') return;
	clearTimeout(timer);
	timer = undefined;
	activeToast.set({ message, type });
	if (type !== 'error') timer = setTimeout(clearToast, durationMs);
}

export function clearToast(): void {
	clearTimeout(timer);
	timer = undefined;
	activeToast.set(null);
}
