// What a roof design is for, and the house with its party walls, as they
// travel in page addresses between the roof screens.

import { degrees7, type LatLng } from './mercator';

export type HouseType = 'detached' | 'semi' | 'terraced';
export type Wall = [LatLng, LatLng];

export interface House {
	type: HouseType;
	walls: Wall[];
}

export const HOUSE_TYPES: { type: HouseType; label: string; hint: string }[] = [
	{ type: 'detached', label: 'Detached', hint: 'No shared walls' },
	{ type: 'semi', label: 'Semi-detached', hint: 'Joined to one house' },
	{ type: 'terraced', label: 'Terraced', hint: 'Joined on one or both sides' }
];

const WALLS_NEEDED: Record<HouseType, number> = { detached: 0, semi: 1, terraced: 2 };

/** The most party walls a house of this type can have. */
export const wallsNeeded = (type: HouseType | null) => (type ? WALLS_NEEDED[type] : 0);
export const isHouseType = (value: unknown): value is HouseType => typeof value === 'string' && value in WALLS_NEEDED;
export const houseLabel = (type: HouseType | null) => HOUSE_TYPES.find((h) => h.type === type)?.label ?? 'Not recorded';

export type SubjectRequest = ({ leadId: string } | { customerId: string } | { placeId: string; address: string; session?: string } | { address: string }) & {
	pin?: LatLng;
};

const text = (params: URLSearchParams, key: string) => params.get(key)?.trim() ?? '';

/** A finite number from a query value; blank and non-numbers are none. */
function finite(value: string | null): number | null {
	if (value === null || value.trim() === '') return null;
	const n = Number(value);
	return Number.isFinite(n) ? n : null;
}

export function readPin(params: URLSearchParams): LatLng | null {
	const lat = finite(params.get('lat'));
	const lng = finite(params.get('lng'));
	return lat !== null && lng !== null && Math.abs(lat) <= 90 && Math.abs(lng) <= 180 ? { lat, lng } : null;
}

/** The first subject the query names, with its pin; null without one. */
export function readSubject(params: URLSearchParams): SubjectRequest | null {
	const pin = readPin(params);
	const withPin = <T extends object>(subject: T) => (pin ? { ...subject, pin } : subject);
	if (text(params, 'leadId')) return withPin({ leadId: text(params, 'leadId') });
	if (text(params, 'customerId')) return withPin({ customerId: text(params, 'customerId') });
	if (text(params, 'placeId')) {
		const session = text(params, 'session');
		return withPin({ placeId: text(params, 'placeId'), address: text(params, 'address'), ...(session ? { session } : {}) });
	}
	if (text(params, 'address')) return withPin({ address: text(params, 'address') });
	return null;
}

/** The subject's own query keys (no pin). */
export function subjectParams(subject: SubjectRequest): [string, string][] {
	if ('leadId' in subject) return [['leadId', subject.leadId]];
	if ('customerId' in subject) return [['customerId', subject.customerId]];
	if ('placeId' in subject) {
		const pairs: [string, string][] = [
			['placeId', subject.placeId],
			['address', subject.address]
		];
		return subject.session ? [...pairs, ['session', subject.session]] : pairs;
	}
	return [['address', subject.address]];
}

/** A house read from `house` and `wall`: a known type, walls of four finite numbers, no more than it needs. */
export function readHouse(params: URLSearchParams): House | null {
	const type = params.get('house');
	if (!isHouseType(type)) return null;
	const walls: Wall[] = [];
	for (const value of params.getAll('wall')) {
		const parts = value.split(',');
		const numbers = parts.map((part) => finite(part));
		if (numbers.length !== 4 || numbers.some((n) => n === null)) continue;
		const [lat1, lng1, lat2, lng2] = numbers as number[];
		walls.push([
			{ lat: lat1, lng: lng1 },
			{ lat: lat2, lng: lng2 }
		]);
	}
	return { type, walls: walls.slice(0, wallsNeeded(type)) };
}

export function houseParams(house: House): [string, string][] {
	return [['house', house.type], ...house.walls.map(([a, b]): [string, string] => ['wall', [a.lat, a.lng, b.lat, b.lng].map(degrees7).join(',')])];
}

/** A plot id from the query: 1 to 12 digits, else none. */
export function readPlotId(params: URLSearchParams): string | null {
	const plot = params.get('plot') ?? '';
	return /^\d{1,12}$/.test(plot) ? plot : null;
}

/** A fresh address-entry token: 16 random bytes as 32 lower-case hex characters. */
export function newSessionToken(random: (bytes: Uint8Array) => Uint8Array = (b) => crypto.getRandomValues(b)): string {
	return Array.from(random(new Uint8Array(16)), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

export const pageAddress = (path: string, pairs: [string, string][]) => {
	const query = new URLSearchParams(pairs).toString();
	return query ? `${path}?${query}` : path;
};

/** Why the house is not ready to measure (walls given by how many ends each has); null when it is. */
export function houseProblem(type: HouseType | null, wallEnds: number[]): string | null {
	if (!type) return 'Pick the kind of house first: detached, semi-detached or terraced.';
	if (wallEnds.some((ends) => ends === 1)) return 'Finish the line: tap the other end of the wall.';
	const complete = wallEnds.filter((ends) => ends >= 2).length;
	if (type === 'semi' && complete !== 1) return 'Draw the party wall first: tap one end of it on the photo, then the other.';
	if (type === 'terraced' && complete === 0) return 'Draw each wall the house shares with a neighbour first.';
	return null;
}
