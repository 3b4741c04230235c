// The drawing's sheets: one per storey holding placed rooms, lowest first,
// then one for each room not yet placed. A room needs two outline points to
// be drawn at all.

import { drawable } from '../canvas/scale';
import { drawingStoreyLabel } from '../vocabulary';
import type { DisplayRoom } from '../types';

export interface Sheet {
	title: string;
	rooms: DisplayRoom[];
}

export function planSheets(rooms: readonly DisplayRoom[]): Sheet[] {
	const shown = rooms.filter((room) => drawable(room.outline).length > 1);
	const placed = shown.filter((room) => room.placed);
	const storeys = [...new Set(placed.map((room) => room.storey))].sort((a, b) => a - b);
	return [
		...storeys.map((storey) => ({
			title: drawingStoreyLabel(storey),
			rooms: placed.filter((room) => room.storey === storey)
		})),
		...shown.filter((room) => !room.placed).map((room) => ({ title: room.name, rooms: [room] }))
	];
}
