// The window's one navigation history, driving the router.
import { goto } from '$app/navigation';
import { NavigationHistory } from './history.svelte';

export const navigationHistory = new NavigationHistory(
	(path) => goto(path),
	() => window.location.pathname
);

export const initHistory = (path: string) => navigationHistory.initHistory(path);
export const recordPath = (path: string) => navigationHistory.recordPath(path);
export const goBack = () => navigationHistory.goBack();
