// The bytes of a document. Inside the shell an https: address goes through the
// shell's HTTP plugin first (the office's storage hosts need not allow the
// page's origin); when the shell refuses, the page fetches it itself.

import { hasBridge, http, reasonText } from '$lib/native';
import { downloadAddress } from './addresses';

/** The whole fetch, both tries together, is given up after this long. */
export const DOCUMENT_FETCH_TIMEOUT_MS = 30_000;

export const INSECURE_ADDRESS = 'This document link is not a secure web address.';
export const FETCH_TIMED_OUT = 'The file took too long to arrive. Check your signal and try again.';

/** A failure whose message is fit to show. */
export class DocumentFetchError extends Error {}

/**
 * Resolves with the body's bytes; rejects with a DocumentFetchError for a
 * refused address, a non-success status or the time-out, and with the
 * signal's reason when the caller abandons it.
 */
export async function fetchDocument(address: string, signal?: AbortSignal): Promise<Uint8Array> {
	const checked = downloadAddress(address);
	if (!checked) throw new DocumentFetchError(INSECURE_ADDRESS);
	const timeout = new AbortController();
	const timer = setTimeout(() => timeout.abort(), DOCUMENT_FETCH_TIMEOUT_MS);
	const combined = signal ? AbortSignal.any([signal, timeout.signal]) : timeout.signal;
	try {
		const response = await fetchEither(checked, combined);
		if (!response.ok) throw new DocumentFetchError(`The file could not be fetched (HTTP ${response.status}).`);
		return new Uint8Array(await response.arrayBuffer());
	} catch (error) {
		if (signal?.aborted) throw signal.reason;
		if (timeout.signal.aborted) throw new DocumentFetchError(FETCH_TIMED_OUT);
		if (error instanceof DocumentFetchError) throw error;
		throw new DocumentFetchError(`The file could not be fetched: ${reasonText(error)}`);
	} finally {
		clearTimeout(timer);
	}
}

async function fetchEither(address: string, signal: AbortSignal): Promise<Response> {
	if (hasBridge() && address.startsWith('https:')) {
		try {
			return await http.fetch(address, { signal });
		} catch (refused) {
			if (signal.aborted) throw refused;
		}
	}
	return await fetch(address, { signal });
}
