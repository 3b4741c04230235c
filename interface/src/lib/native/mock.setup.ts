// Every unit test starts with a fresh scripted bridge on the window. A worker's
// files share one window, since a fresh one for each file cost three times the
// CPU of the tests themselves; so each file starts with its own modules, real
// timers, and empty storage and body.
import { beforeEach, vi } from 'vitest';
import { installMockBridge } from './mock-bridge.js';

vi.resetModules();
vi.useRealTimers();
localStorage.clear();
sessionStorage.clear();
document.body.replaceChildren();

beforeEach(() => {
	installMockBridge(window);
});
