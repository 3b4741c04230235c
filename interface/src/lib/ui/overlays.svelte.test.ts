import { createRawSnippet, flushSync, mount, unmount, type Component } from 'svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { mediaFile } from '$lib/native/mock-replies.js';
import { mediaStore } from '$lib/media/media-store.svelte';
import MediaViewer from '$lib/media/MediaViewer.svelte';
import BoxEditor from '$lib/media/BoxEditor.svelte';
import PictureViewer from '$lib/tutorials/PictureViewer.svelte';
import AnalysisPanel from '$lib/gallery/AnalysisPanel.svelte';
import { DocumentViewer } from '$lib/documents/viewer';
import RunFileViewer from '$lib/automations/certificates/RunFileViewer.svelte';
import SettingsScreen from '$lib/settings/SettingsScreen.svelte';
import Dialog from './Dialog.svelte';
import Sheet from './Sheet.svelte';
import OverlayFixture from './OverlayFixture.test.svelte';

const PANEL = { label: 'Solar panel', confidence: 0.9, box_2d: [100, 100, 500, 500] };
const notAnImage = mediaFile({ mime_type: 'application/pdf' });
const aField = createRawSnippet(() => ({ render: () => '<input aria-label="Name" />' }));

let shown: ReturnType<typeof mount> | null = null;
afterEach(() => {
	if (shown) unmount(shown);
	shown = null;
	document.body.innerHTML = '';
});

function show(overlay: Component<never>, props: Record<string, unknown> = {}, close = 'onclose') {
	shown = mount(OverlayFixture, { target: document.body, props: { overlay, props, close } });
	flushSync();
}

function escape(): void {
	(document.activeElement ?? document.body).dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
	flushSync();
}

const windowEscapes = () => document.querySelector('#window-escapes')?.textContent;
const modal = (name: string) =>
	[...document.querySelectorAll<HTMLElement>('[aria-modal="true"]')].find(
		(layer) => (layer.getAttribute('aria-label') ?? document.getElementById(layer.getAttribute('aria-labelledby') ?? '')?.textContent) === name
	);
const buttonNamed = (name: string) =>
	[...document.querySelectorAll('button')].find(
		(button) => button.textContent?.trim() === name || button.getAttribute('aria-label') === name
	) as HTMLButtonElement;

function press(button: HTMLElement): void {
	button.focus();
	button.click();
	flushSync();
}

describe('overlays keep Escape to themselves', () => {
	it.each([
		['dialog', () => show(Dialog, { title: 'Rename', children: aField }), '#opener', 'Rename'],
		['sheet', () => show(Sheet, { title: 'Filters', children: aField }), '#opener', 'Filters'],
		['media viewer', () => show(MediaViewer, { file: notAnImage }), '#opener', 'roof.jpg'],
		['picture viewer', () => show(PictureViewer, { url: 'step.png', alt: 'Step one' }), '#opener', 'Step one'],
		['document viewer', () => show(DocumentViewer, { address: '', title: 'Site rules' }), '#opener', 'Site rules'],
		[
			'run file viewer',
			() => show(RunFileViewer, { runId: 'r1', file: { name: 'cert.pdf', label: 'Certificate' }, title: 'J-1 · Certificate' }),
			'#opener',
			'J-1 · Certificate'
		],
		[
			'analysis panel',
			() => show(AnalysisPanel, { file: notAnImage, store: mediaStore, jobs: [], onviewer: () => {}, onanalysed: () => {} }),
			'#opener',
			'AI Analysis'
		],
		[
			'settings profile',
			() => {
				show(SettingsScreen);
				press(document.querySelector<HTMLElement>('#opener')!);
			},
			'View Profile',
			'User Profile'
		]
	])('%s: Escape closes it alone and focus returns to its opener', async (_, open, openerName, name) => {
		open();
		const opener = openerName.startsWith('#') ? document.querySelector<HTMLElement>(openerName)! : buttonNamed(openerName);
		press(opener);
		await vi.waitFor(() => expect(modal(name)).toBeDefined());
		const layer = modal(name)!;
		expect(layer.contains(document.activeElement)).toBe(true);

		escape();
		expect(modal(name)).toBeUndefined();
		expect(document.activeElement).toBe(opener);
		expect(windowEscapes()).toBe('0');
	});

	it('the box editor: Escape ends a label edit, then clears the selection, and never closes it', () => {
		show(BoxEditor, { src: 'x.jpg', objects: [PANEL], onsave: () => {} }, 'oncancel');
		press(document.querySelector<HTMLElement>('#opener')!);
		const editor = modal('Edit Bounding Boxes')!;
		const label = editor.querySelector<HTMLElement>('.label')!;
		label.focus();
		label.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
		flushSync();
		const input = editor.querySelector<HTMLInputElement>('input[aria-label="Label"]')!;
		input.value = 'Changed';
		input.dispatchEvent(new Event('input'));
		escape();
		expect(editor.querySelector('input[aria-label="Label"]')).toBeNull();
		expect(editor.querySelector('.label')?.textContent).toBe('Solar panel');
		// Focus stays in the editor, so the next Escape still reaches it.
		expect(editor.contains(document.activeElement)).toBe(true);

		editor.querySelector<HTMLElement>('.label')!.click();
		flushSync();
		expect(editor.querySelector('li.selected')).not.toBeNull();
		escape();
		expect(editor.querySelector('li.selected')).toBeNull();
		expect(modal('Edit Bounding Boxes')).toBe(editor);
		expect(windowEscapes()).toBe('0');

		press(buttonNamed('Cancel'));
		expect(modal('Edit Bounding Boxes')).toBeUndefined();
		expect(document.activeElement).toBe(document.querySelector('#opener'));
	});
});
