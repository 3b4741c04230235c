import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installMockBridge, type MockControl } from '$lib/native/mock-bridge.js';
import { analysisResult, mediaFile, photoCheck } from '$lib/native/mock-replies.js';
import { ALL_ANALYSES } from '$lib/media/analysis-merge';
import { MediaStore } from '$lib/media/media-store.svelte';
import { runAnalysis, SAVED } from './panel-analysis';

// Without a cloud session the cloud copy is skipped: these cases are about the native side.
describe('running an analysis from the panel', () => {
	let bridge: MockControl;
	const sent = (command: string) => bridge.calls.filter((call) => call.command === command).map((call) => call.args);
	const withOverlay = (changes: Record<string, unknown>) => ({ ok: photoCheck({ overlay_metadata: { ...photoCheck().overlay_metadata!, ...changes } }) });

	beforeEach(() => {
		bridge = installMockBridge(window, {
			commands: {
				analyze_media_with_ai: { ok: analysisResult() },
				save_media_analysis: { ok: 'a1' },
				get_media_analysis: { ok: [] },
				update_media_cloud_filename: { ok: null }
			}
		});
		vi.spyOn(console, 'error').mockImplementation(() => {});
	});
	afterEach(() => {
		vi.restoreAllMocks();
		vi.unstubAllEnvs();
	});

	it.each([
		{
			name: 'a day-first stamp renames by it, in UTC',
			check: withOverlay({ timestamp: '05/06/2025 13:03:09' }),
			cloud: 'SOLAR_PIC_P_20250101_000000.jpg',
			renamed: 'SOLAR_PIC_P_20250605_120309.jpg'
		},
		{
			name: 'a stamp that does not read renames nothing',
			check: withOverlay({ timestamp: 'yesterday' }),
			cloud: 'SOLAR_PIC_P_20250101_000000.jpg',
			renamed: null
		},
		{ name: 'no overlay renames nothing', check: withOverlay({ has_overlay: false }), cloud: 'SOLAR_PIC_P_20250101_000000.jpg', renamed: null },
		{ name: 'a file never named for the cloud is not renamed', check: withOverlay({ timestamp: '05/06/2025 13:03:09' }), cloud: null, renamed: null }
	])('$name', async ({ check, cloud, renamed }) => {
		vi.stubEnv('TZ', 'Europe/London');
		bridge.answer('verify_photo_quality', check);
		const run = await runAnalysis(mediaFile({ cloud_filename: cloud }), 'solar', ALL_ANALYSES, new MediaStore(window.localStorage));
		expect(run).toMatchObject({ ok: true, message: SAVED });
		await vi.waitFor(() => expect(sent('save_media_analysis')).toHaveLength(2));
		expect(sent('update_media_cloud_filename')).toEqual(renamed ? [{ fileId: 'm1', cloudFilename: renamed }] : []);
	});

	it('shows a native refusal as its text and stores nothing', async () => {
		bridge.answer('analyze_media_with_ai', { err: 'Gemini API key not configured' });
		bridge.answer('verify_photo_quality', { err: 'Gemini API key not configured' });
		const run = await runAnalysis(mediaFile(), null, ALL_ANALYSES, new MediaStore(window.localStorage));
		expect(run).toEqual({ result: null, message: 'Gemini API key not configured', ok: false });
		expect(sent('save_media_analysis')).toEqual([]);
	});
});
