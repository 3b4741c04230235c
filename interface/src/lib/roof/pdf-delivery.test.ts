import { describe, expect, it, vi } from 'vitest';
import { deliverPdf, sharesFiles, shareDelivery, type Delivery } from './pdf-delivery';

vi.mock('$lib/native', async () => ({ dialog: {}, fs: {}, hasBridge: () => false, reasonText: (await import('$lib/native/bridge')).reasonText }));

const bytes = new Uint8Array([37, 80, 68, 70]);
const failing = (error: unknown): Delivery => ({ pick: async (name) => name, write: () => Promise.reject(error), done: 'Shared' });

describe('delivering the estimate PDF', () => {
	it.each([
		[
			'saved through the dialog',
			{ pick: async () => '/home/sam/Estimates/estimate-1.pdf', write: async () => {}, done: 'Saved' } as Delivery,
			{ kind: 'done', message: 'Saved estimate-1.pdf.' }
		],
		['a save dialog cancelled', { pick: async () => null, write: async () => {}, done: 'Saved' } as Delivery, { kind: 'cancelled' }],
		['a share sheet dismissed', failing(new DOMException('Share canceled', 'AbortError')), { kind: 'cancelled' }],
		['a share that needs a fresh tap', failing(new DOMException('Must be handling a user gesture', 'NotAllowedError')), { kind: 'needs-tap' }],
		['a write that failed', failing(new Error('Disk full')), { kind: 'failed', message: 'The PDF wasn’t saved: Disk full. Try again.' }]
	])('%s', async (_, delivery, outcome) => {
		expect(await deliverPdf(delivery, 'estimate-1.pdf', bytes)).toEqual(outcome);
	});

	it('hands the share sheet one PDF file under its name', async () => {
		const share = vi.fn(async (_: ShareData) => {});
		expect(await deliverPdf(shareDelivery(share), 'estimate-1.pdf', bytes)).toEqual({ kind: 'done', message: 'Shared estimate-1.pdf.' });
		const [file] = share.mock.calls[0][0].files ?? [];
		expect([file.name, file.type, new Uint8Array(await file.arrayBuffer())]).toEqual(['estimate-1.pdf', 'application/pdf', bytes]);
	});
});

describe('which browsers share the PDF', () => {
	const nav = (canShare: (data?: ShareData) => boolean) => ({ canShare, share: async () => {} });
	it.each([
		['a phone that shares files', nav(() => true), true, true],
		['a phone that shares only links', nav(() => false), true, false],
		['a desktop browser that could share', nav(() => true), false, false],
		['a browser without sharing', undefined, true, false],
		[
			'a browser that throws on the question',
			nav(() => {
				throw new TypeError('no files');
			}),
			true,
			false
		]
	])('%s', (_, navigator, touch, shares) => {
		expect(sharesFiles(navigator, touch)).toBe(shares);
	});
});
