import { flushSync, mount, tick, unmount } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { readPerson } from '$lib/sales-data/records';

const api = vi.hoisted(() => ({
	templates: vi.fn(async () => ({ templates: [] })),
	files: vi.fn(async (_key: string): Promise<{ files: { id: string; name: string }[] }> => ({ files: [] })),
	uploadFile: vi.fn(),
	sendMessage: vi.fn(async () => ({}))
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
	api.sendMessage.mockClear();
	api.files.mockImplementation(async () => ({ files: [] }));
});

const uploadButton = () => [...document.querySelectorAll('button')].find((b) => b.textContent?.trim() === 'Upload new')!;
const offered = () => [...document.querySelectorAll('fieldset label')].map((l) => l.textContent?.trim());

/** Types a subject and words and sends the e-mail; the body the website was sent. */
async function sendEmail() {
	for (const [label, value] of [
		['Subject', 'Your quote'],
		['Email message', 'Here it is']
	]) {
		const field = document.querySelector<HTMLInputElement>(`[aria-label="${label}"]`)!;
		field.value = value;
		field.dispatchEvent(new Event('input', { bubbles: true }));
	}
	flushSync();
	[...document.querySelectorAll('button')].find((b) => b.textContent?.trim() === 'Send')!.click();
	await vi.waitFor(() => expect(api.sendMessage).toHaveBeenCalledOnce());
	return api.sendMessage.mock.calls[0] as unknown as [string, Record<string, unknown>];
}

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
});

describe('a switch of person while an upload is under way', () => {
	// However Ann's upload ends, Bob's composer never shows it, waits for it or sends it.
	for (const [ending, end] of [
		['is stored', (upload: ReturnType<typeof heldUpload>) => upload.resolve({ id: 'f1', name: 'quote.pdf' })],
		['fails', (upload: ReturnType<typeof heldUpload>) => upload.reject(new Error('The website could not be reached'))]
	] as const) {
		it(`keeps Ann's upload out of Bob's composer when it ${ending}`, async () => {
			const upload = heldUpload();
			const props = open();
			choose([exe, pdf('quote.pdf')]);
			await vi.waitFor(() => expect(status()).toBe('Sending quote.pdf… 50%'));
			props.person = person('bob', 'Bob Hart');
			await settle();
			expect(status()).toBeNull();
			expect(uploadButton().disabled).toBe(false);
			// Back with Ann, her upload shows again.
			props.person = person('ann', 'Ann Lee');
			await settle();
			expect(status()).toBe('Sending quote.pdf… 50%');
			expect(uploadButton().disabled).toBe(true);
			props.person = person('bob', 'Bob Hart');
			await settle();
			end(upload);
			await settle();
			expect(api.uploadFile.mock.calls[0][0]).toBe('ann');
			expect(status()).toBeNull();
			expect(alertText()).toBeNull();
			const [to, body] = await sendEmail();
			expect(to).toBe('bob');
			expect(body.attachDocIds).toBeUndefined();
		});
	}

	it("offers only the person's own files, however late the last one's list answers", async () => {
		let answerAnn: (files: { files: { id: string; name: string }[] }) => void = () => {};
		api.files.mockImplementation((key: string) =>
			key === 'ann' ? new Promise((resolve) => (answerAnn = resolve)) : Promise.resolve({ files: [{ id: 'fb', name: 'bob-survey.pdf' }] })
		);
		const props = open();
		props.person = person('bob', 'Bob Hart');
		await settle();
		answerAnn({ files: [{ id: 'fa', name: 'ann-survey.pdf' }] });
		await settle();
		expect(offered()).toEqual(['bob-survey.pdf']);
	});
});

describe("an upload's progress and end, through switches of person", () => {
	type Who = 'ann' | 'bob';
	type Step =
		| ['show', Who]
		| ['choose', string] // a PDF chosen in the composer shown now
		| ['progress', Who, number]
		| ['end', Who, 'stored' | 'failed']
		| ['sees', string | null] // the progress line shown, with "Upload new" held while there is one
		| ['alert', string | null]
		| ['sends', string[] | undefined]; // the attachments the e-mail of the person shown carries

	const names: Record<Who, string> = { ann: 'Ann Lee', bob: 'Bob Hart' };
	const failed = "quote.pdf wasn't added: The website could not be reached";

	const cases: [string, Step[]][] = [
		[
			'the uploader shown throughout',
			[
				['choose', 'quote.pdf'],
				['sees', 'Sending quote.pdf…'],
				['progress', 'ann', 40],
				['sees', 'Sending quote.pdf… 40%'],
				['progress', 'ann', 75],
				['sees', 'Sending quote.pdf… 75%'],
				['end', 'ann', 'stored'],
				['sees', null],
				['alert', null],
				['sends', ['f-ann']]
			]
		],
		[
			'progress reported while another person is shown',
			[
				['choose', 'quote.pdf'],
				['show', 'bob'],
				['progress', 'ann', 75],
				['sees', null],
				['show', 'ann'],
				['sees', 'Sending quote.pdf… 75%']
			]
		],
		[
			'progress reported back and forth',
			[
				['choose', 'quote.pdf'],
				['progress', 'ann', 25],
				['show', 'bob'],
				['sees', null],
				['show', 'ann'],
				['sees', 'Sending quote.pdf… 25%'],
				['show', 'bob'],
				['progress', 'ann', 60],
				['progress', 'ann', 90],
				['sees', null],
				['show', 'ann'],
				['sees', 'Sending quote.pdf… 90%']
			]
		],
		[
			'stored after a switch away and back',
			[
				['choose', 'quote.pdf'],
				['show', 'bob'],
				['progress', 'ann', 75],
				['show', 'ann'],
				['sees', 'Sending quote.pdf… 75%'],
				['end', 'ann', 'stored'],
				['sees', null],
				['alert', null],
				['sends', ['f-ann']]
			]
		],
		[
			'failed after a switch away and back',
			[
				['choose', 'quote.pdf'],
				['show', 'bob'],
				['progress', 'ann', 75],
				['show', 'ann'],
				['end', 'ann', 'failed'],
				['sees', null],
				['alert', failed]
			]
		],
		[
			'stored while another person is shown',
			[
				['choose', 'quote.pdf'],
				['show', 'bob'],
				['progress', 'ann', 75],
				['end', 'ann', 'stored'],
				['sees', null],
				['alert', null],
				['sends', undefined]
			]
		],
		[
			'failed while another person is shown',
			[
				['choose', 'quote.pdf'],
				['show', 'bob'],
				['progress', 'ann', 75],
				['end', 'ann', 'failed'],
				['sees', null],
				['alert', null],
				['show', 'ann'],
				['sees', null]
			]
		],
		[
			"two people's uploads under way at once",
			[
				['choose', 'quote.pdf'],
				['progress', 'ann', 50],
				['show', 'bob'],
				['sees', null],
				['choose', 'plan.pdf'],
				['progress', 'bob', 20],
				['progress', 'ann', 75],
				['sees', 'Sending plan.pdf… 20%'],
				['show', 'ann'],
				['sees', 'Sending quote.pdf… 75%'],
				['progress', 'bob', 60],
				['end', 'bob', 'stored'],
				['sees', 'Sending quote.pdf… 75%'],
				['show', 'bob'],
				['sees', null],
				['sends', undefined]
			]
		],
		[
			"two people's uploads, each ending with its own person shown",
			[
				['choose', 'quote.pdf'],
				['show', 'bob'],
				['choose', 'plan.pdf'],
				['progress', 'ann', 75],
				['progress', 'bob', 30],
				['sees', 'Sending plan.pdf… 30%'],
				['end', 'bob', 'stored'],
				['sees', null],
				['show', 'ann'],
				['sees', 'Sending quote.pdf… 75%'],
				['end', 'ann', 'stored'],
				['sees', null],
				['sends', ['f-ann']]
			]
		]
	];

	it.each(cases)('%s', async (_name, steps) => {
		// Each person's upload is held until a step reports its progress or ends it.
		const held = new Map<
			string,
			{ name: string; progress: (sent: number, size: number) => void; resolve: (file: unknown) => void; reject: (error: unknown) => void }
		>();
		api.uploadFile.mockImplementation(
			(key: string, meta: { name: string }, _bytes: unknown, progress: (sent: number, size: number) => void) =>
				new Promise((resolve, reject) => held.set(key, { name: meta.name, progress, resolve, reject }))
		);
		const props = open();
		let shown: Who = 'ann';
		for (const step of steps) {
			switch (step[0]) {
				case 'show':
					shown = step[1];
					props.person = person(shown, names[shown]);
					break;
				case 'choose':
					choose([pdf(step[1])]);
					await vi.waitFor(() => expect(held.has(shown)).toBe(true));
					break;
				case 'progress':
					held.get(step[1])!.progress(step[2], 100);
					break;
				case 'end': {
					const upload = held.get(step[1])!;
					held.delete(step[1]);
					if (step[2] === 'stored') upload.resolve({ id: `f-${step[1]}`, name: upload.name });
					else upload.reject(new Error('The website could not be reached'));
					break;
				}
				case 'sees':
					expect({ status: status(), held: uploadButton().disabled }).toEqual({ status: step[1], held: step[1] !== null });
					break;
				case 'alert':
					expect(alertText()).toBe(step[1]);
					break;
				case 'sends': {
					const [to, body] = await sendEmail();
					expect([to, body.attachDocIds]).toEqual([shown, step[1]]);
					break;
				}
			}
			await settle();
		}
	});
});
