// One line of text for what went wrong in a sync, or null when nothing did.

/** The members of a sync status this reads; any may be missing. */
export interface SyncOutcome {
	last_error?: string | null;
	failed?: number | null;
	sync_errors?: string[] | null;
}

const SHOWN_ERRORS = 3;

export function syncProblem(result: SyncOutcome | null | undefined, storeError: string | null = null): string | null {
	if (!result) return `Sync failed: ${storeError || 'unknown error'}`;
	const errors = result.sync_errors ?? [];
	const failed = result.failed ?? errors.length;
	if (!result.last_error && errors.length === 0 && failed === 0) return null;
	const shown = (errors.length ? errors.slice(0, SHOWN_ERRORS) : [result.last_error ?? '']).filter(Boolean);
	const prefix = failed > 0 ? `${failed} ${failed === 1 ? 'item' : 'items'} did not upload: ` : 'Sync problem: ';
	const more = errors.length > SHOWN_ERRORS ? ` (+${errors.length - SHOWN_ERRORS} more)` : '';
	return prefix + shown.join(' · ') + more;
}
