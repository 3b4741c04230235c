// Every web-service call of the roof screens. Calls never throw: each gives
// the HTTP status (0 when nothing came back), the JSON body and the answer's
// own `error` text, and the screens word the failure.

import { authorisedFetch, endpoints, type ApiInit } from '$lib/website';
import { degrees7, type LatLng } from './mercator';
import { reasonText } from '$lib/native';

export interface Reply {
	status: number;
	ok: boolean;
	body: unknown;
	/** The answer's `error` text, or the client's own text for no answer; '' when neither. */
	error: string;
}

/** Roof analysis, cutting, saving and PDFs may take the web service this long. */
export const ANALYSE_TIMEOUT_MS = 90_000;
export const EXPORT_TIMEOUT_MS = 60_000;

const errorOf = (body: unknown) =>
	typeof body === 'object' && body !== null && typeof (body as { error?: unknown }).error === 'string' ? ((body as { error: string }).error ?? '') : '';

async function send(url: string, init: ApiInit = {}): Promise<Reply> {
	let response: Response;
	try {
		response = await authorisedFetch(url, init);
	} catch (error) {
		return { status: 0, ok: false, body: null, error: reasonText(error) };
	}
	const body = await response.json().catch(() => null);
	return { status: response.status, ok: response.ok, body, error: response.ok ? '' : errorOf(body) };
}

const post = (url: string, body: unknown, timeoutMs?: number) => send(url, { method: 'POST', body: JSON.stringify(body), ...(timeoutMs ? { timeoutMs } : {}) });

/** The failure text of the roof-design calls: the answer's error, else its status. */
export const failureText = (reply: Reply) => reply.error || (reply.status ? `The server answered ${reply.status}` : '');

export const placesAutocomplete = (q: string, session: string) => send(`${endpoints.placesAutocomplete}?${new URLSearchParams({ q, session })}`);
export const roofLocate = (request: unknown) => post(endpoints.roofLocate, request);
export const roofPlot = (request: { lat: number; lng: number; kind: string; address?: string }) => post(endpoints.roofPlot, request);
export const customersList = () => send(endpoints.customers);

/** A satellite photo as an object address the caller must release; or the failure text. */
export async function roofSatellite(pin: LatLng, zoom: number): Promise<{ url: string } | { error: string }> {
	const query = new URLSearchParams({ lat: degrees7(pin.lat), lng: degrees7(pin.lng), zoom: String(zoom) });
	try {
		const response = await authorisedFetch(`${endpoints.roofSatellite}?${query}`);
		if (!response.ok) return { error: errorOf(await response.json().catch(() => null)) };
		const blob = await response.blob();
		if (!blob.type.startsWith('image/')) return { error: '' };
		return { url: URL.createObjectURL(blob) };
	} catch (error) {
		return { error: reasonText(error) };
	}
}

export const roofAnalyse = (request: unknown) => post(endpoints.roofAnalyse, request, ANALYSE_TIMEOUT_MS);
export const roofCreate = (body: unknown) => post(endpoints.roofDesigns, body, ANALYSE_TIMEOUT_MS);
export const roofOpen = (id: string) => send(endpoints.roofDesign(id));
export const roofUpdate = (id: string, body: unknown) =>
	send(endpoints.roofDesign(id), { method: 'PATCH', body: JSON.stringify(body), timeoutMs: ANALYSE_TIMEOUT_MS });
export const roofLetter = (id: string, price: boolean) => post(endpoints.roofLetter(id), { price }, ANALYSE_TIMEOUT_MS);
export const roofSunlight = (id: string) => post(endpoints.roofSunlight(id), {}, ANALYSE_TIMEOUT_MS);

export const estimatorRoof = (body: { direction?: string }) => post(endpoints.estimatorRoof, body, body.direction ? undefined : ANALYSE_TIMEOUT_MS);
export const estimatorLayout = (body: unknown) => post(endpoints.estimatorLayout, body);
export const estimatorEstimate = (body: unknown) => post(endpoints.estimatorEstimate, body);
export const saveEstimate = (leadId: string, body: unknown) => post(endpoints.leadEstimate(leadId), body);
export const emailEstimate = (savedId: string) => post(endpoints.estimatorEmail(savedId), {}, EXPORT_TIMEOUT_MS);

/** The estimate's PDF: its bytes and the Content-Disposition header, or the failure. */
export async function exportEstimate(body: unknown): Promise<{ bytes: Uint8Array; disposition: string | null } | Reply> {
	let response: Response;
	try {
		response = await authorisedFetch(endpoints.estimatorExport, {
			method: 'POST',
			body: JSON.stringify(body),
			headers: { Accept: 'application/pdf' },
			timeoutMs: EXPORT_TIMEOUT_MS
		});
	} catch (error) {
		return { status: 0, ok: false, body: null, error: reasonText(error) };
	}
	if (response.ok && (response.headers.get('Content-Type') ?? '').includes('application/pdf')) {
		return { bytes: new Uint8Array(await response.arrayBuffer()), disposition: response.headers.get('Content-Disposition') };
	}
	const replyBody = await response.json().catch(() => null);
	return { status: response.status, ok: false, body: replyBody, error: errorOf(replyBody) };
}
