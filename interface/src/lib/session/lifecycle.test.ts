import { afterEach, describe, expect, it, vi } from 'vitest';
import { authSession } from '$lib/native/mock-replies.js';
import { adoptFeatures, installFeatures, startFeatures, stopFeatures, type Feature, type SignedIn } from './lifecycle';

const user = (role: string): SignedIn => ({ context: authSession(role as never), email: `${role}@morvelenergy.co.uk`, byPassword: false });

/** Features that write what they do into `log`; `failing` throws from every step. */
function features(log: string[], failing = '') {
	const feature = (name: string): Feature => {
		const step = (what: string) => (signedIn?: SignedIn) => {
			log.push(`${what} ${name}${signedIn ? ` ${signedIn.context.user_role}` : ''}`);
			if (name === failing) throw new Error(`${name} broke`);
		};
		return { name, adopted: step('adopt'), start: step('start'), stop: step('stop') };
	};
	return [feature('switch'), feature('jobs'), feature('live')];
}

afterEach(() => stopFeatures());

describe('the signed-in lifecycle', () => {
	it('starts in the stated order, stops in the reverse one, and a failing feature holds up no other', async () => {
		const log: string[] = [];
		vi.spyOn(console, 'warn').mockImplementation(() => {});
		installFeatures(features(log, 'jobs'));
		await adoptFeatures(user('sales'));
		await startFeatures(user('sales'));
		await stopFeatures();
		expect(log).toEqual([
			'adopt switch sales',
			'adopt jobs sales',
			'adopt live sales',
			'start switch sales',
			'start jobs sales',
			'start live sales',
			'stop live',
			'stop jobs',
			'stop switch'
		]);
		expect(console.warn).toHaveBeenCalledWith('[Tenant] Starting jobs failed:', expect.any(Error));
	});

	it('stops one company before the next one adopts, and starts nothing once signed out', async () => {
		const log: string[] = [];
		installFeatures(features(log));
		await adoptFeatures(user('sales'));
		await adoptFeatures(user('engineer'));
		await stopFeatures();
		// A set-up that finishes after the sign-out starts nothing.
		await startFeatures(user('engineer'));
		expect(log).toEqual([
			'adopt switch sales',
			'adopt jobs sales',
			'adopt live sales',
			'stop live',
			'stop jobs',
			'stop switch',
			'adopt switch engineer',
			'adopt jobs engineer',
			'adopt live engineer',
			'stop live',
			'stop jobs',
			'stop switch'
		]);
	});
});
