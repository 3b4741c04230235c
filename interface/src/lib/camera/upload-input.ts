// What the media library is told about a capture besides its bytes.

import type { MediaUploadInputInput } from '$lib/native';
import { captureTimeText } from './capture-time';
import { dmsPair } from './dms';
import type { StampReading } from './stamp';

export interface CaptureFiling {
	reading: StampReading;
	capturedAt: Date;
	jobId: string | null;
	phase: string;
	/** False when the stamp could not be drawn and the original is stored. */
	stamped: boolean;
}

export const captureTitle = (at: Date, stamped: boolean): string => `Camera ${captureTimeText(at)}${stamped ? '' : ' (no stamp)'}`;

export function cameraUploadInput({ reading, capturedAt, jobId, phase, stamped }: CaptureFiling): MediaUploadInputInput {
	const { latitude, longitude } = reading;
	return {
		file_type: jobId ? 'compliance' : 'photo',
		title: captureTitle(capturedAt, stamped),
		description: null,
		tags: stamped ? null : ['unstamped'],
		captured_at: capturedAt.toISOString(),
		job_id: jobId,
		phase: jobId ? phase : null,
		location: latitude && longitude ? dmsPair(latitude, longitude) : null,
		lat: latitude,
		long: longitude,
		heading: reading.heading,
		altitude_m: reading.altitude,
		accuracy_m: reading.accuracy,
		heading_accuracy: reading.headingAccuracy
	};
}
