// Degrees, minutes and whole seconds, as the stamp and the upload's
// `location` write a coordinate.

export type Axis = 'latitude' | 'longitude';

/** 51.5 as latitude reads `51°30'0"N`; −0.1275 as longitude `0°7'39"W`. */
export function toDms(value: number, axis: Axis): string {
	const total = Math.round(Math.abs(value) * 3600);
	const degrees = Math.floor(total / 3600);
	const minutes = Math.floor((total % 3600) / 60);
	const seconds = total % 60;
	const hemisphere = axis === 'latitude' ? (value < 0 ? 'S' : 'N') : value < 0 ? 'W' : 'E';
	return `${degrees}°${minutes}'${seconds}"${hemisphere}`;
}

/** Latitude and longitude joined by ", ". */
export const dmsPair = (latitude: number, longitude: number): string => `${toDms(latitude, 'latitude')}, ${toDms(longitude, 'longitude')}`;
