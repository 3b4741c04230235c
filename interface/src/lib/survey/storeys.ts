// Which rooms the whole plan shows: the placed rooms of one storey, the
// storey below drawn under them, and when the whole plan is on offer.

import type { DisplayRoom } from './types';

type Placing = Pick<DisplayRoom, 'placed' | 'storey'>;

/** The placed rooms on a storey. */
export const placedOn = <R extends Placing>(rooms: R[], storey: number): R[] => rooms.filter((r) => r.placed && r.storey === storey);

/** Room names carry their storey once the survey has more than one. */
export const manyStoreys = (rooms: Placing[]): boolean => new Set(rooms.map((r) => r.storey)).size > 1;

/** A survey opens on the whole plan when more than one of its rooms is placed. */
export const opensOnWholePlan = (rooms: Placing[]): boolean => rooms.filter((r) => r.placed).length > 1;

/** The whole plan shows while asked for and something on the room's storey is placed. */
export const showsWholePlan = (wholePlan: boolean, rooms: Placing[], storey: number): boolean => wholePlan && placedOn(rooms, storey).length > 0;

/** The whole-plan switch is offered with two placed rooms on the storey, or while the plan shows. */
export const offersWholePlan = (wholePlan: boolean, rooms: Placing[], storey: number): boolean => wholePlan || placedOn(rooms, storey).length > 1;

/** A row of the whole plan's room list: its area, and whether it is on the drawing. */
export const roomRowText = (r: Pick<DisplayRoom, 'placed' | 'area_m2' | 'as_drawn_area_m2'>): string =>
	`${(r.area_m2 ?? r.as_drawn_area_m2 ?? 0).toFixed(1)} m²${r.placed ? '' : ' · not on the drawing yet'}`;
