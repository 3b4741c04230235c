// Every unit test starts with a fresh scripted bridge on the window.
import { beforeEach } from 'vitest';
import { installMockBridge } from './mock-bridge.js';

beforeEach(() => {
	installMockBridge(window);
});
