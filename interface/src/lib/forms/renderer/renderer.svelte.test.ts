import { createRawSnippet, flushSync, mount, unmount } from 'svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Answers, FormDefinition, Review } from '../engine';
import type { ServerCheck } from '../client';
import FormRenderer from './FormRenderer.svelte';

let component: ReturnType<typeof mount> | null = null;
afterEach(() => {
	if (component) unmount(component);
	component = null;
	document.body.innerHTML = '';
	vi.unstubAllGlobals();
});

const context = { today: '2026-09-16', user: {} };
const footer = createRawSnippet(() => ({ render: () => '<p id="footer">Send to the office</p>' }));

function show(
	definition: FormDefinition,
	props: { answers?: Answers; showAll?: boolean; review?: Review | null; serverCheck?: ServerCheck | null; narrow?: boolean } = {}
) {
	vi.stubGlobal('matchMedia', () => ({ matches: props.narrow ?? false, addEventListener() {}, removeEventListener() {} }));
	const host = document.createElement('main');
	document.body.append(host);
	const state = $state({
		definition,
		answers: props.answers ?? {},
		context,
		showAll: props.showAll ?? false,
		review: props.review ?? null,
		serverCheck: props.serverCheck ?? null,
		footer,
		onanswers: (a: Answers) => {
			state.answers = a;
		}
	});
	component = mount(FormRenderer, { target: host, props: state });
	flushSync();
	return state;
}
const text = () => document.body.textContent ?? '';
const button = (name: string) => [...document.querySelectorAll('button')].find((b) => b.textContent?.trim() === name);
const click = (el: Element | undefined) => {
	(el as HTMLElement).click();
	flushSync();
};

const form = (sections: FormDefinition['sections'], extra: Partial<FormDefinition> = {}): FormDefinition => ({
	schema: 1,
	id: 'f',
	version: 1,
	title: 'F',
	roles: [],
	sections,
	...extra
});
const required = (id: string, type = 'text', label = id) => ({ id, type, label, required: true });

describe('form renderer', () => {
	it('on a narrow screen goes step by step, with issues of a left section and the footer only on the last step', () => {
		const definition = form(
			[
				{ id: 'a', title: 'Arrival', fields: [required('meter')] },
				{ id: 'b', title: 'Boiler', fields: [required('model')] },
				{ id: 'c', title: 'Close', fields: [{ id: 'done', type: 'checkbox', label: 'Done' }] },
				{ id: 'x', title: 'Hidden', showIf: { field: 'c.done', op: 'eq', value: true }, fields: [] }
			],
			{ layout: 'steps' }
		);
		show(definition, { narrow: true });
		expect(text()).toContain('Step 1 of 3 · Arrival');
		expect(document.querySelector('#footer')).toBeNull();
		expect(text()).not.toContain('Answer this.');
		expect(button('Back')).toBeUndefined();
		click(button('Next'));
		expect(text()).toContain('Step 2 of 3 · Boiler');
		click(button('Back'));
		expect(document.querySelector('[role="alert"]')?.textContent).toBeTruthy();
		click(button('Next'));
		click(button('Next'));
		expect(text()).toContain('Step 3 of 3');
		expect(button('Next')).toBeUndefined();
		expect(document.querySelector('#footer')).not.toBeNull();

		unmount(component!);
		component = null;
		document.body.innerHTML = '';
		show(definition, { narrow: false });
		expect(text()).not.toContain('Step 1');
		expect(document.querySelectorAll('.form-section')).toHaveLength(3);
	});

	it('sums up at most 12 things to fix, and says how many more', () => {
		const definition = form([{ id: 's', title: 'Site', fields: Array.from({ length: 15 }, (_, i) => required(`f${i}`, 'text', `Field ${i}`)) }]);
		const state = show(definition);
		expect(document.querySelector('#form-summary')).toBeNull();
		state.showAll = true;
		flushSync();
		const summary = document.querySelector('#form-summary')!;
		expect(summary.querySelector('.title')?.textContent).toBe('15 things to fix before it can be sent');
		expect(summary.querySelectorAll('li')).toHaveLength(12);
		expect(summary.querySelector('li')?.textContent).toMatch(/^Site · Field 0: /);
		expect(summary.textContent).toContain('and 3 more');
	});

	it('unticking a required box removes the answer; "Tick this to send." waits for a send', () => {
		const state = show(form([{ id: 's', title: 'Site', fields: [{ ...required('safe', 'checkbox', 'Area left safe') }] }]), { answers: { s: { safe: true } } });
		expect(text()).toContain('Required');
		const box = document.querySelector<HTMLInputElement>('input[type="checkbox"]')!;
		click(box);
		expect(state.answers).toEqual({ s: {} });
		expect(text()).not.toContain('Tick this to send.');
		state.showAll = true;
		flushSync();
		expect(text()).toContain('Tick this to send.');
		expect(document.querySelector('#form-summary')?.textContent).toContain('1 thing to fix before it can be sent');
	});

	it('shows the office’s note and field notes, and the website’s issues once', () => {
		const review: Review = {
			status: 'returned',
			note: 'Photo is blurred',
			byName: 'Jo',
			at: '',
			fieldNotes: [{ path: { section: 's', field: 'serial' }, note: 'Check the digits' }]
		};
		const serverCheck: ServerCheck = {
			errors: [
				{ level: 'error', path: { section: 's', field: 'serial' }, message: 'Keep it to 12 characters.' },
				{ level: 'error', path: { section: 's', field: 'serial' }, message: 'Not a serial we know.' }
			],
			warnings: []
		};
		show(form([{ id: 's', title: 'Site', fields: [{ id: 'serial', type: 'text', label: 'Serial', maxLength: 12 }] }]), {
			answers: { s: { serial: 'ABCDEFGHIJKLMN' } },
			review,
			serverCheck
		});
		expect(text()).toContain('The office sent this back (Jo): Photo is blurred');
		expect(text()).toContain('Office: Check the digits');
		const issues = [...document.querySelectorAll('.issues li')].map((li) => li.textContent);
		expect(issues).toEqual(['Keep it to 12 characters.', 'Not a serial we know.']);
		expect(document.querySelector('#form-summary .title')?.textContent).toBe('2 things to fix before it can be sent');
	});

	it('adds and removes repeat items within their bounds, prefilled', () => {
		const state = show(
			form([{ id: 'r', title: 'Rooms', repeat: { min: 1, max: 2, itemLabel: 'Room' }, fields: [{ id: 'by', type: 'text', label: 'By', prefill: 'today' }] }]),
			{ answers: { r: [{}] } }
		);
		expect(button('Remove room 1')).toBeUndefined();
		click(button('Add a room'));
		expect(state.answers).toEqual({ r: [{}, { by: '2026-09-16' }] });
		expect(button('Add a room')).toBeUndefined();
		click(button('Remove room 1'));
		expect(state.answers).toEqual({ r: [{ by: '2026-09-16' }] });
	});

	describe('a change redraws what depends on it', () => {
		const type = (input: HTMLInputElement | HTMLTextAreaElement, value: string) => {
			input.value = value;
			input.dispatchEvent(new Event('input', { bubbles: true }));
			flushSync();
		};
		const inputOf = (label: string) =>
			document.getElementById([...document.querySelectorAll('label')].find((l) => l.textContent?.startsWith(label))!.htmlFor) as HTMLInputElement;

		it('a field shown by another (of its section or another), options listed from a repeating section and a date bound read from another field follow it', () => {
			const definition = form([
				{ id: 'r', title: 'Rooms', repeat: { min: 0, max: 3, itemLabel: 'Room' }, fields: [{ id: 'name', type: 'text', label: 'Name' }] },
				{ id: 'a', title: 'Arrival', fields: [{ id: 'gas', type: 'text', label: 'Gas' }] },
				{
					id: 's',
					title: 'Site',
					fields: [
						{ id: 'meter', type: 'text', label: 'Meter', showIf: { field: 'a.gas', op: 'eq', value: 'yes' } },
						{ id: 'flue', type: 'text', label: 'Flue', showIf: { field: 'meter', op: 'filled' } },
						{ id: 'where', type: 'select', label: 'Where', optionsFrom: { section: 'r', label: 'name' } },
						{ id: 'from', type: 'date', label: 'From' },
						{ id: 'to', type: 'date', label: 'To', min: { field: 'from' } }
					]
				}
			]);
			show(definition, { answers: { r: [{}] } });
			expect(text()).not.toContain('Meter');
			type(inputOf('Gas'), 'yes');
			expect(text()).toContain('Meter');
			type(inputOf('Meter'), 'E7');
			expect(text()).toContain('Flue');
			type(inputOf('Name'), 'Loft');
			expect([...document.querySelectorAll('select option')].map((o) => o.textContent)).toEqual(['Choose…', 'Room 1: Loft']);
			type(inputOf('From'), '01/05/2026');
			type(inputOf('To'), '30/04/2026');
			expect(inputOf('To').getAttribute('aria-invalid')).toBe('true');
			type(inputOf('To'), '02/05/2026');
			expect(inputOf('To').getAttribute('aria-invalid')).toBeNull();
		});

		it('removing an item shows the next item’s answers in its place, not what was typed there', () => {
			const state = show(
				form([{ id: 'r', title: 'Rooms', repeat: { min: 0, max: 3, itemLabel: 'Room' }, fields: [{ id: 'name', type: 'text', label: 'Name' }] }]),
				{ answers: { r: [{}, { name: 'Hall' }] } }
			);
			type(document.querySelector('input')!, 'Loft');
			expect(state.answers).toEqual({ r: [{ name: 'Loft' }, { name: 'Hall' }] });
			click(button('Remove room 1'));
			expect(document.querySelector('input')!.value).toBe('Hall');
		});
	});
});
