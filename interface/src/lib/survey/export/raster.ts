// The one part of the export that needs the page: the SVG drawn on a canvas
// over white, and that canvas encoded as PNG and JPEG.

export const DRAWN_AS_PICTURE = "The plan couldn't be drawn as a picture";
export const SAVED_AS_PICTURE = "The plan couldn't be saved as a picture";

/** The larger side of the picture, in pixels. */
export const PICTURE_PIXELS = 2400;

export interface Picture {
	canvas: HTMLCanvasElement;
	width: number;
	height: number;
}

function loadImage(source: string): Promise<HTMLImageElement> {
	return new Promise((resolve, reject) => {
		const image = new Image();
		image.onload = () => resolve(image);
		image.onerror = () => reject(new Error(DRAWN_AS_PICTURE));
		image.src = source;
	});
}

/** The SVG drawn on a canvas whose larger side is 2400 pixels, in the page's proportions. */
export async function drawPicture(svg: string, pageWidth: number, pageHeight: number): Promise<Picture> {
	const scale = PICTURE_PIXELS / Math.max(pageWidth, pageHeight);
	const width = Math.max(1, Math.round(pageWidth * scale));
	const height = Math.max(1, Math.round(pageHeight * scale));
	const image = await loadImage('data:image/svg+xml;charset=utf-8,' + encodeURIComponent(svg));
	const canvas = document.createElement('canvas');
	canvas.width = width;
	canvas.height = height;
	const context = canvas.getContext('2d');
	if (!context) throw new Error(DRAWN_AS_PICTURE);
	context.fillStyle = '#ffffff';
	context.fillRect(0, 0, width, height);
	try {
		context.drawImage(image, 0, 0, width, height);
	} catch {
		throw new Error(DRAWN_AS_PICTURE);
	}
	return { canvas, width, height };
}

/** The canvas's bytes in `type`; any refusal (none made, a tainted canvas) is the saving failure. */
export function encodePicture(canvas: HTMLCanvasElement, type: 'image/png' | 'image/jpeg', quality?: number): Promise<Uint8Array> {
	return new Promise((resolve, reject) => {
		try {
			canvas.toBlob(
				(blob) => {
					if (!blob || blob.type !== type) return reject(new Error(SAVED_AS_PICTURE));
					blob.arrayBuffer().then(
						(buffer) => resolve(new Uint8Array(buffer)),
						() => reject(new Error(SAVED_AS_PICTURE))
					);
				},
				type,
				quality
			);
		} catch {
			reject(new Error(SAVED_AS_PICTURE));
		}
	});
}
