// What the activity benchmark drives: the work lists of a needs-you answer and
// merging a fresh first page into a long call log.
import { chipItems, readWorkItems } from '../src/lib/sales/activity/work';
import { mergeFirstPage } from '../src/lib/sales/activity/call-log';
import { readCallLogRow } from '../src/lib/sales-data/records';

export { chipItems, readWorkItems, mergeFirstPage };

const GROUPS = ['missed_and_waiting', 'overdue', 'due_today', 'new', 'expiring'];

/** A needs-you answer of `count` items spread over the groups. */
export function needsYouAnswer(count: number) {
	const at = (i: number) => new Date(Date.UTC(2026, 11, 15, 8, 0, i)).toISOString();
	const groups = GROUPS.map((group, g) => ({
		group,
		items: Array.from({ length: Math.ceil(count / GROUPS.length) }, (_, i) => ({
			why: `Waiting ${i} min`,
			row: {
				personKey: `m:0770090${g}${String(i).padStart(4, '0')}`,
				name: `Person ${g}-${i}`,
				phone: `07700 90${g}${String(i).padStart(4, '0')}`,
				sales: { stage: 'connected', waitingSince: at(i), nextStep: { at: at(i + 60), how: 'call' }, tries: { calls: 1, messages: 0 } },
				view: { clockMs: i * 60_000, goesColdInMs: 3_600_000 - i * 1000 },
				lastEvent: { type: 'message.in', channel: 'sms', direction: 'in', occurredAt: at(i) }
			}
		}))
	}));
	return { groups };
}

/** `count` call-log rows, newest first, starting `offset` seconds back. */
export function callRows(count: number, offset = 0) {
	return Array.from({ length: count }, (_, i) =>
		readCallLogRow({
			id: `call-${i + offset}`,
			at: new Date(Date.UTC(2026, 11, 15, 12) - (i + offset) * 60_000).toISOString(),
			way: i % 2 ? 'in' : 'out',
			who: { kind: 'nobody' }
		})
	);
}
