import { flushSync, mount, tick, unmount } from 'svelte';
import { get } from 'svelte/store';
import { afterEach, describe, expect, it } from 'vitest';
import { activeToast } from '$lib/ui/toast';
import OpenTodos from './OpenTodos.svelte';
import { TodoError, type TodoClient, type TodoList } from './todos';

let component: ReturnType<typeof mount> | null = null;
afterEach(() => {
	if (component) unmount(component);
	component = null;
	document.body.innerHTML = '';
	activeToast.set(null);
});

const settle = async () => {
	for (let i = 0; i < 5; i++) {
		await tick();
		await Promise.resolve();
	}
	flushSync();
};

/** A client over one rep's list whose takes fail `failures` times first; it logs the keys it was given. */
function client(list: TodoList, failures: number) {
	const keys: string[] = [];
	let reads = 0;
	const fake: TodoClient = {
		read: async () => {
			reads++;
			return list;
		},
		move: async () => ({}),
		done: async () => ({}),
		take: async (_uid, _id, key) => {
			keys.push(key);
			if (failures-- > 0) throw new TodoError('The website could not be reached');
			return {};
		}
	};
	return { fake, keys, reads: () => reads };
}

describe('a rep’s open to-dos', () => {
	const list: TodoList = {
		todos: [
			{
				id: 't1',
				what: 'Ring Ann back',
				group: 'Calls',
				dueAt: null,
				uid: 'u-other',
				fromCall: true,
				leadId: 'L1',
				leadName: 'Ann Lee',
				personKey: 'e:ann',
				addedBy: 'Sam'
			},
			{
				id: 't2',
				what: 'Send the quote',
				group: 'Quotes',
				dueAt: null,
				uid: 'u-rep',
				fromCall: false,
				leadId: null,
				leadName: null,
				personKey: null,
				addedBy: null
			}
		],
		moveTo: [
			{ uid: 'u-rep', label: 'Rita Rep' },
			{ uid: 'u-sam', label: 'Sam' }
		]
	};

	it('offers Take only for to-dos placed on someone else, retries a failed take with the same key and reads again', async () => {
		const { fake, keys, reads } = client(list, 1);
		component = mount(OpenTodos, { target: document.body, props: { uid: 'u-rep', ownerUid: 'u-rep', canTick: false, role: 'admin', client: fake } });
		await settle();
		expect(document.querySelector('h3')?.textContent).toBe('Open to-dos (2)');
		expect(document.querySelectorAll('input[type="checkbox"]')).toHaveLength(0);
		const takes = [...document.querySelectorAll('button')].filter((b) => b.textContent?.trim() === 'Take');
		expect(takes).toHaveLength(1);
		expect(document.querySelector('a')?.getAttribute('href')).toBe('/people/e%3Aann');
		// The owner is no move target.
		expect([...document.querySelectorAll('option')].map((o) => o.textContent)).toEqual(['Choose…', 'Sam', 'Choose…', 'Sam']);

		takes[0].click();
		await settle();
		expect(get(activeToast)?.message).toBe('Not taken: The website could not be reached');
		// An error toast stays until dismissed.
		activeToast.set(null);
		[...document.querySelectorAll('button')].find((b) => b.textContent?.trim() === 'Take')?.click();
		await settle();
		expect(get(activeToast)?.message).toBe('Taken: Ring Ann back');
		expect(keys).toHaveLength(2);
		expect(keys[1]).toBe(keys[0]);
		expect(reads()).toBe(3);
	});
});
