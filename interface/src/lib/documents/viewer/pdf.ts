// PDF pages drawn one under another, each on its own canvas, by pdf.js. The
// worker is packed with the interface and served from the app's own origin.

import { GlobalWorkerOptions, PDFWorker, getDocument } from 'pdfjs-dist';
import workerUrl from 'pdfjs-dist/build/pdf.worker.min.mjs?url';

GlobalWorkerOptions.workerSrc = workerUrl;

// One worker for every document: starting a worker (fetching and compiling
// pdf.js's parser) costs far more than parsing a document, and a document
// given a worker leaves it running when it is destroyed.
let worker: PDFWorker | undefined;

// Narrower pages are unreadable; wider ones only cost memory.
const MIN_PAGE_WIDTH = 280;
const MAX_PAGE_WIDTH = 1100;
// The container's padding either side.
const GUTTER = 16;
// Sharper than 2 device pixels per pixel costs memory and shows nothing more.
const MAX_PIXEL_RATIO = 2;

/** The width pages are shown at inside a container this wide. */
export function pageWidth(containerWidth: number): number {
	return Math.min(MAX_PAGE_WIDTH, Math.max(MIN_PAGE_WIDTH, containerWidth - GUTTER));
}

/**
 * Draws every page into `container`. Rejects when pdf.js cannot read the
 * bytes (nothing is left drawn); stops quietly once `signal` aborts. Resolves
 * with the action that removes the pages and frees the document.
 */
export async function drawPdf(container: HTMLElement, bytes: Uint8Array, signal?: AbortSignal): Promise<() => void> {
	// pdf.js takes the buffer over; the caller may still need its bytes.
	if (!worker || worker.destroyed) worker = new PDFWorker();
	const task = getDocument({ data: bytes.slice(), isEvalSupported: false, worker });
	const drawn: HTMLElement[] = [];
	const release = () => {
		for (const page of drawn) page.remove();
		drawn.length = 0;
		void task.destroy();
	};
	signal?.addEventListener('abort', release, { once: true });
	try {
		const pdf = await task.promise;
		const width = pageWidth(container.clientWidth);
		const ratio = Math.min(MAX_PIXEL_RATIO, window.devicePixelRatio || 1);
		for (let number = 1; number <= pdf.numPages && !signal?.aborted; number++) {
			const page = await pdf.getPage(number);
			const viewport = page.getViewport({ scale: (width / page.getViewport({ scale: 1 }).width) * ratio });
			const figure = document.createElement('figure');
			figure.className = 'pdf-page';
			const canvas = document.createElement('canvas');
			canvas.width = Math.floor(viewport.width);
			canvas.height = Math.floor(viewport.height);
			canvas.style.width = `${width}px`;
			const label = `Page ${number} of ${pdf.numPages}`;
			canvas.setAttribute('role', 'img');
			canvas.setAttribute('aria-label', label);
			const caption = document.createElement('figcaption');
			caption.textContent = label;
			figure.append(canvas, caption);
			await page.render({ canvas, viewport }).promise;
			page.cleanup();
			if (signal?.aborted) break;
			container.append(figure);
			drawn.push(figure);
		}
	} catch (error) {
		release();
		throw error;
	} finally {
		signal?.removeEventListener('abort', release);
	}
	if (signal?.aborted) release();
	return release;
}
