// The pages beside the sign-in form: code sign-in, password reset and the
// access request, in the built interface.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startHarness } from './harness.mjs';
import { startFakeWebsite } from './fake-website.mjs';
import { nativeSession } from './native-session.mjs';
import { authSession, cloudScript, firebaseConfig, morvelDirect, PASSWORD } from '../src/lib/native/mock-replies.js';

const ACCEPTED = { termsAccepted: JSON.stringify({ version: '1', acceptedAt: '2024-01-01T00:00:00Z' }) };
const engineer = authSession('engineer');
const nativeArg = { sessions: [engineer], password: PASSWORD, config: firebaseConfig, companies: [morvelDirect] };

describe('sign-in pages', () => {
	let harness;
	let website;
	before(async () => {
		harness = await startHarness();
		website = await startFakeWebsite({ requiredHeader: 'x-app-key' });
	});
	after(async () => {
		await harness?.close();
		await website?.close();
	});

	it('signs in with a pasted code, verifying once', async () => {
		const cloud = cloudScript(['engineer']);
		const fresh = await harness.newPage({
			native: nativeSession,
			nativeArg,
			cloud: {
				...cloud,
				functions: { sendVerificationCode: { ok: { sent: true } } }
			}
		});
		const { page: codePage } = fresh;
		await codePage.goto(harness.origin + '/sign-in-with-code');
		await codePage.evaluate((session) => {
			const cloudMock = window.__SOLVARO_CLOUD_MOCK__;
			cloudMock.answerFunction('verifyCodeAndSignIn', (data) =>
				data.code === '123456'
					? { customToken: cloudMock.mintCustomToken('halvern-v3', 'u-engineer') }
					: Promise.reject(Object.assign(new Error('Invalid verification code'), { code: 'functions/invalid-argument' }))
			);
			window.__SOLVARO_MOCK__.answer('complete_code_signin', () => session);
		}, engineer);
		await codePage.getByLabel('Email').fill('engineer@morvelenergy.co.uk');
		await codePage.getByRole('button', { name: 'Send Code' }).click();
		await codePage.getByText('Code sent to engineer@morvelenergy.co.uk').waitFor();
		await codePage.getByLabel('Digit 1').fill('12345a');
		assert.equal(await codePage.getByLabel('Digit 1').inputValue(), '');
		await codePage.getByLabel('Digit 1').fill('123456');
		await codePage.getByText('Signed In!').waitFor();
		await codePage.waitForURL(harness.origin + '/dashboard');
		const calls = await codePage.evaluate(() => window.__SOLVARO_CLOUD_MOCK__.calls.filter(([name]) => name === 'callFunction').map(([, d]) => d.name));
		assert.deepEqual(calls, ['sendVerificationCode', 'verifyCodeAndSignIn']);
		await fresh.context.close();
	});

	it('sends a password reset for the company the address belongs to', async () => {
		const { context, page } = await harness.newPage({
			native: nativeSession,
			nativeArg,
			bridge: { commands: { send_password_reset_email: { ok: null } } },
			storage: { 'login-remember': JSON.stringify({ email: 'engineer@morvelenergy.co.uk', companyId: 'morvel-direct' }) }
		});
		await page.goto(harness.origin + '/forgot-password');
		assert.equal(await page.getByLabel('Email').inputValue(), 'engineer@morvelenergy.co.uk');
		await page.getByRole('button', { name: 'Send Reset Link' }).click();
		await page.getByText("We've sent a password reset link to engineer@morvelenergy.co.uk").waitFor();
		const call = await page.evaluate(() => window.__SOLVARO_MOCK__.calls.find((c) => c.command === 'send_password_reset_email'));
		assert.deepEqual(call.args, { email: 'engineer@morvelenergy.co.uk', companyId: 'morvel-direct' });
		await context.close();
	});

	for (const [answer, text] of [
		[{ status: 201 }, "Thanks, that's with us"],
		[{ status: 429 }, 'Too many requests just now. Please try again shortly.'],
		[{ status: 500 }, 'Could not send the request (500). Please email info@morvelenergy.co.uk.'],
		[null, 'Could not reach us just now. Check your connection, or email info@morvelenergy.co.uk.']
	]) {
		it(`shows "${text}" for an access request answered ${answer?.status ?? 'by nobody'}`, async () => {
			const http = answer ? { 'https://access.halvern.co.uk': website.origin } : {};
			if (answer) website.answer('/v1/access-request', answer);
			const { context, page } = await harness.newPage({
				native: nativeSession,
				nativeArg,
				bridge: { http },
				storage: ACCEPTED,
				reachable: [website.origin]
			});
			await page.goto(harness.origin + '/');
			await page.getByRole('button', { name: 'Company not on here yet? Talk to us about an account' }).click();
			await page.getByLabel('Your name').fill(' Sam ');
			await page.getByLabel('Company').fill('Taylor Ltd');
			await page.getByLabel('Work email').fill('Sam@Taylor');
			assert.ok(await page.getByRole('button', { name: 'Send enquiry' }).isDisabled());
			await page.getByLabel('Work email').fill('Sam@Taylor.co.uk');
			await page.getByRole('button', { name: 'Send enquiry' }).click();
			await page.getByText(text).waitFor();
			if (answer) {
				const sent = website.requests.at(-1);
				assert.equal(sent.headers['x-app-key'], 'PLACEHOLDER-14');
				assert.deepEqual(JSON.parse(sent.body), { name: 'Sam', company: 'Taylor Ltd', email: 'sam@taylor.co.uk', phone: null, message: null });
			}
			await context.close();
		});
	}
});
