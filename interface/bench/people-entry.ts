// What the people benchmark drives: one announced change applied to a long
// list, as the people page does for each change.
import { readPersonRow, type PersonRow } from '../src/lib/sales-data/records';
import { applyChange } from '../src/lib/sales/people/row-updates';

export { applyChange };

export function peopleList(count: number): { rows: PersonRow[]; counts: Record<string, number> } {
	const stages = ['new', 'connected', 'survey_booked', 'quoted'];
	const rows = Array.from({ length: count }, (_, i) =>
		readPersonRow({
			personKey: `m:07700${String(i).padStart(6, '0')}`,
			leadId: `lead-${i}`,
			name: `Person ${i}`,
			phone: `07700 ${String(i).padStart(6, '0')}`,
			owner: i % 3 ? { uid: 'me', name: 'Me' } : null,
			sales: { stage: stages[i % 4], tries: { calls: i % 5 } },
			view: { overdue: i % 7 === 0 }
		})
	);
	const counts: Record<string, number> = {};
	for (const r of rows) counts[r.sales.stage] = (counts[r.sales.stage] ?? 0) + 1;
	return { rows, counts };
}
