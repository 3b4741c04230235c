// Every person of one stage, so a bulk call or message reaches them all and
// not only the rows shown: read 1,000 at a time along the cursor, and again
// at most every five minutes for the same stage and filters.

import type { PeoplePage } from '$lib/sales-data/api/types';
import type { PersonRow } from '$lib/sales-data/records';
import type { PeopleQuery } from '$lib/sales-data/vocabulary';
import { reasonText } from '$lib/native';

export const WHOLE_STAGE_PAGE = 1000;
export const WHOLE_STAGE_EVERY_MS = 300_000;

export interface StageRead {
	rows: PersonRow[] | null;
	error: string;
	loading: boolean;
	at: number;
}

export class WholeStages {
	private readonly reads = new Map<string, StageRead>();

	constructor(
		private readonly people: (q: PeopleQuery) => Promise<PeoplePage>,
		private readonly now: () => number,
		private readonly changed: () => void
	) {}

	private key = (stage: string, base: PeopleQuery) => JSON.stringify({ ...base, stage, stages: undefined, cursor: undefined, limit: undefined });

	get(stage: string, base: PeopleQuery): StageRead | null {
		return this.reads.get(this.key(stage, base)) ?? null;
	}

	/** Starts a read unless one for this stage and filters ran within five minutes; `fail` hears a failure. */
	read(stage: string, base: PeopleQuery, fail: (message: string) => void): void {
		const key = this.key(stage, base);
		const was = this.reads.get(key);
		if (was && (was.loading || this.now() - was.at < WHOLE_STAGE_EVERY_MS)) return;
		this.reads.set(key, { rows: was?.rows ?? null, error: '', loading: true, at: this.now() });
		this.changed();
		void this.readAll(stage, base)
			.then(
				(rows) => this.reads.set(key, { rows, error: '', loading: false, at: this.now() }),
				(error) => {
					const message = reasonText(error);
					this.reads.set(key, { rows: was?.rows ?? null, error: message, loading: false, at: this.now() });
					fail(message);
				}
			)
			.finally(this.changed);
	}

	private async readAll(stage: string, base: PeopleQuery): Promise<PersonRow[]> {
		const rows: PersonRow[] = [];
		let cursor: string | undefined;
		do {
			const { stages: _, ...rest } = base;
			const page = await this.people({ ...rest, stage, limit: WHOLE_STAGE_PAGE, cursor });
			// Only the stage's own people, whatever else an answer holds.
			rows.push(...page.rows.filter((r) => r.sales.stage === stage));
			cursor = page.nextCursor ?? undefined;
		} while (cursor);
		return rows;
	}
}
