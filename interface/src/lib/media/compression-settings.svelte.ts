// The compression settings the native library applies to every later upload,
// as the settings screen holds them while it is open.

import { savedQuality } from './compression';
import { mediaStore, type MediaStore } from './media-store.svelte';
import type { CompressionSettings } from './records';

export class CompressionSettingsStore {
	settings = $state<CompressionSettings>({ enabled: false, quality: 75 });
	loading = $state(false);
	error = $state<string | null>(null);

	constructor(private readonly media: MediaStore = mediaStore) {}

	/** Loads the native settings; a refusal sets the error and is passed on. */
	async load(): Promise<void> {
		this.loading = true;
		try {
			const loaded = await this.media.compressionSettings();
			this.settings = { enabled: Boolean(loaded.enabled), quality: savedQuality(loaded.quality) };
		} catch (error) {
			this.error = String(error);
			throw error;
		} finally {
			this.loading = false;
		}
	}

	/** Saves both settings; the store keeps them only once the native side has. */
	async save(enabled: boolean, quality: number): Promise<void> {
		const wanted = { enabled, quality: savedQuality(quality) };
		try {
			await this.media.setCompressionSettings(wanted);
			this.settings = wanted;
		} catch (error) {
			this.error = String(error);
			throw error;
		}
	}
}
