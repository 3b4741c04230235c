import { flushSync, mount, tick, unmount } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { readPerson } from '$lib/sales-data/records';

const api = vi.hoisted(() => ({
	templates: vi.fn(async () => ({ templates: [] })),
	files: vi.fn(async () => ({ files: [] })),
	uploadFile: vi.fn()
}));
vi.mock('$lib/sales-data/api', async (actual) => ({ ...(await actual<object>()), salesApi: () => api }));

const { default: Composer } = await import('./Composer.svelte');

const person = (key: string, name: string) => readPerson({ personKey: key, name, email: `${key}@home.test`, sales: { stage: 'new' }, view: {}, canAct: true });

let component: ReturnType<typeof mount> | null = null;
afterEach(() => {
	if (component) unmount(component);
	component = null;
	document.body.innerHTML = '';
});

/** An e-mail composer for Ann, whose person can be changed afterwards. */
function open() {
	const props = $state({
		person: person('ann', 'Ann Lee'),
		channel: 'email' as const,
		now: Date.now(),
		documents: [],
		compact: false,
		sender: { repName: 'Sam', email: 'sam@morvel.test', companyName: 'Morvel', emailDomain: 'morvel.test', salesMailbox: null },
		prefill: null,
		onchannel: () => {},
		onsent: () => {},
		oncall: () => {},
		ontyping: () => {}
	});
	component = mount(Composer, { target: document.body, props });
	flushSync();
	return props;
}

/** Chooses `files` in "Upload new". */
function choose(files: File[]) {
	const picker = document.querySelector<HTMLInputElement>('input[type="file"]')!;
	Object.defineProperty(picker, 'files', { value: files, configurable: true });
	picker.dispatchEvent(new Event('change', { bubbles: true }));
}

const settle = async () => {
	for (let i = 0; i < 5; i++) {
		await tick();
		await Promise.resolve();
	}
	flushSync();
};
const status = () => document.querySelector('[role="status"]')?.textContent ?? null;
const alertText = () => document.querySelector('[role="alert"]')?.textContent ?? null;
const pdf = (name: string) => new File(['%PDF-1.4'], name, { type: 'application/pdf' });
const exe = new File(['MZ'], 'bad.exe', { type: 'application/x-msdownload' });

/** An upload that reports half its bytes sent and then waits to be ended. */
function heldUpload() {
	const ends: { resolve: (file: unknown) => void; reject: (error: unknown) => void } = { resolve: () => {}, reject: () => {} };
	api.uploadFile.mockImplementation((_key: string, _meta: unknown, _bytes: unknown, progress: (sent: number, size: number) => void) => {
		progress(4, 8);
		return new Promise((resolve, reject) => Object.assign(ends, { resolve, reject }));
	});
	return ends;
}

beforeEach(() => {
	api.uploadFile.mockReset();
});

describe('uploading an e-mail attachment', () => {
	it('shows the progress, then what went wrong with each file', async () => {
		const upload = heldUpload();
		open();
		choose([exe, pdf('quote.pdf')]);
		await vi.waitFor(() => expect(status()).toBe('Sending quote.pdf… 50%'));
		upload.reject(new Error('The website could not be reached'));
		await settle();
		expect(status()).toBeNull();
		expect(alertText()).toBe(
			"bad.exe isn't a file the website keeps: it must be a photo (JPEG, PNG or HEIC), a PDF, a Word or Excel document, or a plan (SVG, DXF or ZIP) · quote.pdf wasn't added: The website could not be reached"
		);
	});

	it('keeps one person’s failures out of the next person’s composer', async () => {
		const upload = heldUpload();
		const props = open();
		choose([exe, pdf('quote.pdf')]);
		await vi.waitFor(() => expect(api.uploadFile).toHaveBeenCalledOnce());
		props.person = person('bob', 'Bob Hart');
		await settle();
		upload.resolve({ id: 'f1', name: 'quote.pdf' });
		await settle();
		expect(api.uploadFile.mock.calls[0][0]).toBe('ann');
		expect(alertText()).toBeNull();
		expect(document.querySelectorAll('input[type="checkbox"]:checked')).toHaveLength(0);
	});
});
