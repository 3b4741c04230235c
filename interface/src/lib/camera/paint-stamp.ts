// Paints a stamp layout onto a photo and encodes the result as JPEG; and
// takes a JPEG of a video's current frame. Browser only.

import { base64Of } from '$lib/native/base64';
import { BAND_RGB, STAMP_FONT, stampLayout, type StampReading, type StampSettings } from './stamp';

export const JPEG_QUALITY = 0.92;
const OUT_OF_MEMORY = 'The device is out of image memory — close other photos and try again';

function surface(width: number, height: number): { canvas: HTMLCanvasElement; context: CanvasRenderingContext2D } {
	const canvas = document.createElement('canvas');
	canvas.width = width;
	canvas.height = height;
	const context = canvas.getContext('2d');
	if (!context) throw new Error(OUT_OF_MEMORY);
	return { canvas, context };
}

async function decode(base64: string, mimeType: string): Promise<HTMLImageElement> {
	const image = new Image();
	image.src = `data:${mimeType};base64,${base64}`;
	await image.decode();
	return image;
}

async function blobBase64(blob: Blob): Promise<string> {
	return base64Of(new Uint8Array(await blob.arrayBuffer()));
}

function jpeg(canvas: HTMLCanvasElement): Promise<Blob> {
	return new Promise((resolve, reject) =>
		canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('Failed to create image blob'))), 'image/jpeg', JPEG_QUALITY)
	);
}

/** The photo with its stamp, as Base64 JPEG. Rejects with the problem; the caller keeps the original. */
export async function stampPhoto(base64: string, mimeType: string, reading: StampReading, settings: StampSettings): Promise<string> {
	const image = await decode(base64, mimeType);
	const { naturalWidth: width, naturalHeight: height } = image;
	const { canvas, context } = surface(width, height);
	context.drawImage(image, 0, 0, width, height);
	const layout = stampLayout(reading, settings, width, height);
	if (layout.lines.length > 0) {
		const [r, g, b] = BAND_RGB;
		const gradient = context.createLinearGradient(0, 0, 0, layout.gradient);
		gradient.addColorStop(0, `rgba(${r}, ${g}, ${b}, ${settings.opacity})`);
		gradient.addColorStop(0.7, `rgba(${r}, ${g}, ${b}, ${settings.opacity * 0.8})`);
		gradient.addColorStop(1, `rgba(${r}, ${g}, ${b}, 0)`);
		context.fillStyle = gradient;
		context.fillRect(0, 0, width, layout.gradient);
		context.textAlign = 'center';
		context.fillStyle = '#ffffff';
		for (const line of layout.lines) {
			context.globalAlpha = line.alpha;
			context.font = `${line.bold ? 'bold ' : ''}${line.size}px ${STAMP_FONT}`;
			context.fillText(line.text, width / 2, line.y);
		}
		context.globalAlpha = 1;
	}
	return blobBase64(await jpeg(canvas));
}

/** The video's current frame at its own size, as Base64 JPEG. */
export function videoFrame(video: HTMLVideoElement): string {
	const { canvas, context } = surface(video.videoWidth, video.videoHeight);
	context.drawImage(video, 0, 0, canvas.width, canvas.height);
	return canvas.toDataURL('image/jpeg', JPEG_QUALITY).replace(/^data:[^,]*,/, '');
}
