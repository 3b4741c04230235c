// How long a field screen waits for the office's document store to
// acknowledge a read or write before telling the user to check his signal.

export const OFFICE_TIMEOUT_MS = 20_000;
export const OFFICE_TIMEOUT_TEXT = "Couldn't reach the office system. Check your signal and try again.";

/** `work`, or a failure with the time-out text when it has not settled within 20 s. */
export async function withOfficeTimeout<T>(work: Promise<T>): Promise<T> {
	let timer: ReturnType<typeof setTimeout> | undefined;
	const late = new Promise<never>((_, reject) => {
		timer = setTimeout(() => reject(new Error(OFFICE_TIMEOUT_TEXT)), OFFICE_TIMEOUT_MS);
	});
	try {
		return await Promise.race([work, late]);
	} finally {
		clearTimeout(timer);
	}
}
