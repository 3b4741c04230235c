// What rings when the company line calls the rep first, read from the
// website, and the requests that link a phone, change what rings, ring a
// test call and place a call to a lead.

import { callsRequest, DiallerError, isJson, seg } from '../request';
import { nonBlank, text, type Json } from '$lib/records/read';

export type RingTarget = 'mobile' | 'sip' | 'app';
export type CallWith = 'browser' | 'goto_app' | 'phone';

export interface PhoneSettings {
	phone: string | null;
	ringTarget: RingTarget;
	sipUser: string | null;
	sipAvailable: boolean;
	appAvailable: boolean;
	gotoAppAvailable: boolean;
	callWith: CallWith | null;
	gotoAppLine: string | null;
	gotoLine: { name: string; extension: string } | null;
	setUpBy: string | null;
	browserSetUpBy: string | null;
}

export function readPhoneSettings(value: unknown): PhoneSettings {
	const v = isJson(value) ? value : {};
	const line = isJson(v.gotoLine) ? v.gotoLine : null;
	const extension = typeof line?.extension === 'number' ? String(line.extension) : nonBlank(line?.extension);
	const name = nonBlank(line?.name);
	return {
		phone: nonBlank(v.phone),
		ringTarget: v.ringTarget === 'sip' || v.ringTarget === 'app' ? v.ringTarget : 'mobile',
		sipUser: nonBlank(v.sipUser),
		sipAvailable: v.sipAvailable === true,
		appAvailable: v.appAvailable === true,
		gotoAppAvailable: v.gotoAppAvailable === true,
		callWith: v.callWith === 'browser' || v.callWith === 'goto_app' || v.callWith === 'phone' ? v.callWith : null,
		gotoAppLine: nonBlank(v.gotoAppLine),
		gotoLine: name && extension ? { name, extension } : null,
		setUpBy: nonBlank(v.setUpBy),
		browserSetUpBy: nonBlank(v.browserSetUpBy)
	};
}

/** The rep's GoTo line in words, or null without one. */
export const gotoLineText = (s: PhoneSettings) => s.gotoAppLine ?? (s.gotoLine ? `${s.gotoLine.name} (ext ${s.gotoLine.extension})` : null);
export const gotoSetUpBy = (s: PhoneSettings) => s.setUpBy ?? s.browserSetUpBy;

/** Whether the Call button rings the GoTo app. */
export const ringsGoToApp = (s: PhoneSettings) => s.ringTarget !== 'app' && (s.callWith === 'goto_app' || (s.callWith === null && s.gotoAppAvailable));

export const isSipUser = (name: string) => /^[A-Za-z0-9._-]{1,64}$/.test(name);

const ME = '/api/solvaro/me';

export const fetchPhoneSettings = async () => readPhoneSettings(await callsRequest('GET', `${ME}/call-phone`));

export type CodeMethod = 'sms' | 'call';

export async function sendCode(phone: string, method?: CodeMethod): Promise<{ phone: string; method: CodeMethod }> {
	const body: Json = { phone };
	if (method) body.method = method;
	const answer = await callsRequest('POST', `${ME}/call-phone`, { body });
	const said = answer.method === 'call' || answer.method === 'sms' ? answer.method : (method ?? 'sms');
	return { phone: nonBlank(answer.phone) ?? phone, method: said };
}

/** The linked number, or empty when the answer did not say. */
export const verifyCode = async (code: string) => text((await callsRequest('POST', `${ME}/call-phone/verify`, { body: { code } })).phone);

export async function setRingTarget(ringTarget: RingTarget, sipUser?: string): Promise<PhoneSettings> {
	const body: Json = { ringTarget };
	if (ringTarget === 'sip') body.sipUser = sipUser ?? '';
	const answer = await callsRequest('PUT', `${ME}/ring-target`, { body });
	return readPhoneSettings({ ...answer, ringTarget: answer.ringTarget ?? ringTarget, sipUser: answer.sipUser ?? body.sipUser });
}

export const ringTest = async () => text((await callsRequest('POST', `${ME}/ring-test`)).ringing);

export async function setGoToApp(enabled: boolean): Promise<PhoneSettings> {
	const answer = await callsRequest('PUT', `${ME}/goto-app`, { body: { enabled } });
	return 'callWith' in answer ? readPhoneSettings(answer) : fetchPhoneSettings();
}

export const gotoTest = async () => text((await callsRequest('POST', `${ME}/goto-app/test`)).ringing);

export interface VoiceToken {
	token: string;
	identity: string;
	expiresAt: string;
}

export async function voiceToken(): Promise<VoiceToken> {
	const answer = await callsRequest('GET', '/api/solvaro/voice-token');
	if (!nonBlank(answer.token)) throw new Error('The website sent no calling token');
	return { token: text(answer.token), identity: text(answer.identity), expiresAt: text(answer.expiresAt) };
}

export class CallPhoneUnverifiedError extends Error {
	override name = 'CallPhoneUnverifiedError';
	constructor() {
		super('Link your phone first');
	}
}

/** The company line rings the rep, then the lead; resolves with what it rings first. */
export async function callLead(leadId: string): Promise<string> {
	try {
		return text((await callsRequest('POST', `/api/solvaro/leads/${seg(leadId)}/call`, { keyed: true })).ringing);
	} catch (error) {
		if (error instanceof DiallerError && error.status === 409 && error.code === 'call_phone_unverified') throw new CallPhoneUnverifiedError();
		throw error;
	}
}
