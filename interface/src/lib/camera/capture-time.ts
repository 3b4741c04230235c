// The capture time as the photo's title and stamp write it, in the device's
// own time: "5 Jun 2025, 09:00:00".

import { SHORT_MONTHS } from '$lib/time/uk-dates';

const two = (n: number) => String(n).padStart(2, '0');

export const captureTimeText = (at: Date): string =>
	`${at.getDate()} ${SHORT_MONTHS[at.getMonth()]} ${at.getFullYear()}, ${two(at.getHours())}:${two(at.getMinutes())}:${two(at.getSeconds())}`;
