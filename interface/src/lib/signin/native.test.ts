import { beforeEach, describe, expect, it, vi } from 'vitest';
import { installMockBridge } from '$lib/native/mock-bridge.js';
import { appleOffered, sha256Hex, signInWithAppleFor } from './native';

const session = vi.hoisted(() => ({ completeAppleSignIn: vi.fn(), adoptWebviewSession: vi.fn(), saveTenantContext: vi.fn() }));
vi.mock('$lib/session', () => session);

beforeEach(() => vi.clearAllMocks());

describe('whether Apple is offered', () => {
	it.each([
		['ios', { ok: false }, true],
		['macos', { ok: true }, true],
		['macos', { ok: false }, false],
		['macos', { err: 'no such plugin' }, false],
		['linux', { ok: true }, false],
		[null, { ok: true }, false]
	] as const)('on %s with the system sign-in answering %o: %s', async (platform, siwa, offered) => {
		installMockBridge(window, {
			commands: {
				'plugin:os|platform': platform ? { ok: platform } : { err: 'unknown' },
				'plugin:siwa|is_available': siwa
			}
		});
		expect(await appleOffered()).toBe(offered);
	});
});

describe('signing in with Apple on iOS', () => {
	function appleAnswers(reply: { identityToken?: string }) {
		const nonces: string[] = [];
		installMockBridge(window, {
			commands: {
				'plugin:os|platform': { ok: 'ios' },
				'plugin:sign-in-with-apple|get_apple_id_credential': ({ payload }: { payload: { nonce: string } }) => {
					nonces.push(payload.nonce);
					return reply;
				}
			}
		});
		return nonces;
	}

	it('gives Apple the hash of the nonce and the session step the nonce itself', async () => {
		const sentToApple = appleAnswers({ identityToken: 'apple-token' });
		await signInWithAppleFor('acme');
		const [companyId, token, rawNonce] = session.completeAppleSignIn.mock.calls[0];
		expect([companyId, token]).toEqual(['acme', 'apple-token']);
		expect(rawNonce).toMatch(/^[0-9a-f]{64}$/);
		expect(sentToApple).toEqual([await sha256Hex(rawNonce)]);
	});

	it('stops when Apple gives no identity token', async () => {
		appleAnswers({});
		await expect(signInWithAppleFor('acme')).rejects.toThrow('Apple did not return an identity token');
		expect(session.completeAppleSignIn).not.toHaveBeenCalled();
	});
});

it('hashes as SHA-256 in lower-case hex', async () => {
	expect(await sha256Hex('abc')).toBe('ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad');
});
