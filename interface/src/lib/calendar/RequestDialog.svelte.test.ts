import { flushSync, mount, unmount } from 'svelte';
import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { readAppointmentRequest } from '$lib/sales-data/records';
import { SalesApiFailure } from '$lib/sales-data/api/failure';
import { activeToast, clearToast } from '$lib/ui/toast';
import { personChanged } from '$lib/sales-data/api/state';

const api = vi.hoisted(() => ({ confirmAppointmentRequest: vi.fn(), declineAppointmentRequest: vi.fn() }));
vi.mock('$lib/sales-data/api', async (actual) => ({ ...(await actual<object>()), salesApi: () => api, liveSalesApi: () => null }));

const { default: RequestDialog } = await import('./RequestDialog.svelte');

const CHANGE = { sales: { stage: 'survey_booked' }, view: {} };
const request = (fields: Record<string, unknown> = {}) =>
	readAppointmentRequest({
		id: 'r1',
		personKey: 'p1',
		name: 'Zoë Hart',
		preferredText: 'Monday morning',
		preferredAt: '2026-09-14T08:30:00.000Z',
		kind: 'onsite',
		channel: 'sms',
		...fields
	});

let component: ReturnType<typeof mount> | null = null;
let closed = 0;

function open(mode: 'confirm' | 'decline', fields: Record<string, unknown> = {}) {
	component = mount(RequestDialog, { target: document.body, props: { request: request(fields), mode, onclose: () => closed++ } });
	flushSync();
	return document.querySelector('[role="dialog"]')!;
}

const button = (name: string) => [...document.querySelectorAll('button')].find((b) => b.textContent?.trim() === name) ?? null;
function type(box: HTMLInputElement | HTMLTextAreaElement, value: string) {
	box.value = value;
	box.dispatchEvent(new Event('input', { bubbles: true }));
	flushSync();
}
const settle = async () => {
	for (let i = 0; i < 5; i++) await Promise.resolve();
	flushSync();
};

beforeEach(() => {
	closed = 0;
	clearToast();
	api.confirmAppointmentRequest.mockReset();
	api.declineAppointmentRequest.mockReset();
});

afterEach(() => {
	if (component) unmount(component);
	component = null;
	document.body.innerHTML = '';
});

describe('confirming', () => {
	it('books the chosen time once under one key, announces the change and says when', async () => {
		api.confirmAppointmentRequest.mockRejectedValueOnce(new SalesApiFailure('The website answered 500', 'server', 500)).mockResolvedValueOnce(CHANGE);
		const seen = get(personChanged).seq;
		open('confirm');
		const words = document.querySelector('textarea')!.value;
		expect(words).toContain('your home survey with');
		expect(words).toContain('Monday 14 September at 09:30');

		button('Confirm')!.click();
		await settle();
		expect(document.querySelector('[role="alert"]')?.textContent).toBe('The website answered 500');
		expect(closed).toBe(0);

		button('Confirm')!.click();
		await settle();
		const [first, second] = api.confirmAppointmentRequest.mock.calls;
		expect(second[0]).toBe('r1');
		expect(second[1]).toMatchObject({ at: '2026-09-14T08:30:00.000Z', kind: 'onsite', message: words });
		expect(second[1].idempotencyKey).toBe(first[1].idempotencyKey);
		expect(get(personChanged)).toMatchObject({ seq: seen + 1, personKey: 'p1' });
		expect(get(activeToast)).toEqual({ message: 'Booked: Mon 14 Sep, 09:30', type: 'success' });
		expect(closed).toBe(1);
	});

	it('follows the time until edited, and restores the suggestion on request', () => {
		open('confirm');
		const box = document.querySelector('textarea')!;
		const when = document.querySelector<HTMLInputElement>('input[placeholder="dd/mm/yyyy hh:mm"]')!;
		type(when, '15/09/2026 14:00');
		expect(box.value).toContain('Tuesday 15 September at 14:00');

		type(box, 'See you then');
		type(when, '2026-09-16T10:00');
		expect(box.value).toBe('See you then');

		button('Use the suggested words')!.click();
		flushSync();
		expect(box.value).toContain('Wednesday 16 September at 10:00');
	});

	it('asks for a time when the request had none, and waits for one and for words', () => {
		open('confirm', { preferredAt: null });
		expect(document.body.textContent).toContain("They didn't give a time we could read: pick the day and time you'll do it.");
		expect(button('Confirm')!.disabled).toBe(true);
		const when = document.querySelector<HTMLInputElement>('input[placeholder="dd/mm/yyyy hh:mm"]')!;
		type(when, '2026-09-15T14:00');
		expect(button('Confirm')!.disabled).toBe(false);
		type(document.querySelector('textarea')!, '   ');
		expect(button('Confirm')!.disabled).toBe(true);
	});

	it('leaves only Close when a colleague got there first', async () => {
		api.confirmAppointmentRequest.mockRejectedValue(new SalesApiFailure('Already handled by Sam Reed', 'already_handled', 409));
		open('confirm');
		button('Confirm')!.click();
		await settle();
		expect(document.querySelector('[role="status"]')?.textContent).toBe('Already handled by Sam Reed');
		expect(button('Confirm')).toBeNull();
		expect(button('Cancel')).toBeNull();
		button('Close')!.click();
		expect(closed).toBe(1);
		expect(get(activeToast)).toBeNull();
	});
});

describe('declining', () => {
	it('sends the optional message and says so', async () => {
		api.declineAppointmentRequest.mockResolvedValue(CHANGE);
		const dialog = open('decline');
		expect(dialog.querySelector('h2')?.textContent).toBe("Decline Zoë Hart's request");
		button('Decline')!.click();
		await settle();
		expect(api.declineAppointmentRequest.mock.calls[0][1]).toMatchObject({ message: '' });
		expect(get(activeToast)).toEqual({ message: 'Request declined', type: 'success' });
	});
});
