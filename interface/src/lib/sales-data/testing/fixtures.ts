// Timelines for the rules' tests: events written as briefly as the rules read them.

import { readSalesEvent, type SalesEvent } from '../records';

let counter = 0;

/** An event at `occurredAt`; `by` names a person by uid unless given as an actor. */
export function ev(type: string, occurredAt: string, fields: Record<string, unknown> = {}): SalesEvent {
	const by = typeof fields.by === 'string' ? { kind: 'person', uid: fields.by, name: fields.by.toUpperCase() } : fields.by;
	return readSalesEvent({ id: `e${++counter}`, type, occurredAt, ...fields, by: by ?? { kind: 'system' } });
}
