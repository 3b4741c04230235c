// The web map's Mercator arithmetic (256-pixel tiles) that places points on a
// satellite photo centred on a pin, and turns taps on it back into positions.

export interface LatLng {
	lat: number;
	lng: number;
}

export interface PixelPoint {
	x: number;
	y: number;
}

/** Satellite photos are this many pixels square. */
export const PHOTO_PX = 640;
export const MIN_ZOOM = 17;
export const MAX_ZOOM = 21;
/** Metres per pixel at the equator at zoom 0. */
const EQUATOR_METRES_PER_PX = 156543.03392;

const worldSize = (zoom: number) => 256 * 2 ** zoom;
const radians = (degrees: number) => (degrees * Math.PI) / 180;

/** The point's pixel in the world at `zoom`. */
export function pixelOf(point: LatLng, zoom: number): PixelPoint {
	const size = worldSize(zoom);
	const phi = radians(point.lat);
	return {
		x: ((point.lng + 180) / 360) * size,
		y: ((1 - Math.log(Math.tan(phi) + 1 / Math.cos(phi)) / Math.PI) / 2) * size
	};
}

export function latLngOf(pixel: PixelPoint, zoom: number): LatLng {
	const size = worldSize(zoom);
	return {
		lat: (Math.atan(Math.sinh(Math.PI * (1 - (2 * pixel.y) / size))) * 180) / Math.PI,
		lng: (pixel.x / size) * 360 - 180
	};
}

/** Where a point lies on a photo centred on `centre`, as fractions of its width and height. */
export function photoFraction(point: LatLng, centre: LatLng, zoom: number): PixelPoint {
	const p = pixelOf(point, zoom);
	const c = pixelOf(centre, zoom);
	return { x: 0.5 + (p.x - c.x) / PHOTO_PX, y: 0.5 + (p.y - c.y) / PHOTO_PX };
}

export function pointAtFraction(fraction: PixelPoint, centre: LatLng, zoom: number): LatLng {
	const c = pixelOf(centre, zoom);
	return latLngOf({ x: c.x + (fraction.x - 0.5) * PHOTO_PX, y: c.y + (fraction.y - 0.5) * PHOTO_PX }, zoom);
}

export const onPhoto = (fraction: PixelPoint) => fraction.x >= 0 && fraction.x <= 1 && fraction.y >= 0 && fraction.y <= 1;

export function metresPerPixel(lat: number, zoom: number): number {
	return (EQUATOR_METRES_PER_PX * Math.cos(radians(lat))) / 2 ** zoom;
}

/** The point `east` metres to the east and `south` metres to the south. */
export function offsetMetres(point: LatLng, east: number, south: number): LatLng {
	const zoom = 20;
	const perPx = metresPerPixel(point.lat, zoom);
	const p = pixelOf(point, zoom);
	return latLngOf({ x: p.x + east / perPx, y: p.y + south / perPx }, zoom);
}

export interface PhotoCorners {
	topLeft: LatLng;
	topRight: LatLng;
	bottomLeft: LatLng;
}

/** The corners of a photo `widthM` × `heightM` centred on `centre`, when the answer gives only its size. */
export function cornersAround(centre: LatLng, widthM: number, heightM: number): PhotoCorners {
	return {
		topLeft: offsetMetres(centre, -widthM / 2, -heightM / 2),
		topRight: offsetMetres(centre, widthM / 2, -heightM / 2),
		bottomLeft: offsetMetres(centre, -widthM / 2, heightM / 2)
	};
}

/** A point in metres from the photo's top-left corner, as a position. */
export function latLngOnPhoto(point: PixelPoint, corners: PhotoCorners, widthM: number, heightM: number): LatLng {
	const u = point.x / widthM;
	const v = point.y / heightM;
	const { topLeft: o, topRight: r, bottomLeft: d } = corners;
	return {
		lat: o.lat + (r.lat - o.lat) * u + (d.lat - o.lat) * v,
		lng: o.lng + (r.lng - o.lng) * u + (d.lng - o.lng) * v
	};
}

/** Seven decimals, as positions travel in addresses and queries. */
export const degrees7 = (value: number) => value.toFixed(7);
