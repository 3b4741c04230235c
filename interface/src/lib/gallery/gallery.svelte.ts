// The photo gallery's state and its work over the media store: listing with
// its filter, adding picked photos, selection, batch analysis, the training
// export and filing photos to a job in bulk. Components only show it.

import { SvelteMap, SvelteSet } from 'svelte/reactivity';
import { dialog, fs, reasonText } from '$lib/native';
import { base64Of } from '$lib/native/base64';
import { mediaStore, type MediaStore } from '$lib/media/media-store.svelte';
import type { AnalysisResult, MediaFile } from '$lib/media/records';
import { bulkLocation, bulkTitle, titleBase, type TitledJob } from './bulk-titles';
import { galleryFilter, hasOlder, PAGE_SIZE, shownFiles } from './listing';
import { IMAGE_EXTENSIONS, isContentAddress, pickedName, pickedTitle } from './picked-files';
import { objectSummary, tagSummary } from './summaries';

export type GalleryView = 'gallery' | 'objects' | 'tags';
export type BatchOutcome = { ok: true } | { ok: false; error: string };

export interface BulkJob extends TitledJob {
	installationType?: string | null;
}

export class Gallery {
	readonly store: MediaStore = mediaStore;
	view = $state<GalleryView>('gallery');
	layout = $state<'grid' | 'list'>('grid');
	jobId = $state<string | null>(null);
	phase = $state<string | null>(null);
	unassignedOnly = $state(false);
	limit = $state(PAGE_SIZE);
	cloud = $state(false);
	selecting = $state(false);
	readonly selected = new SvelteSet<string>();
	readonly outcomes = new SvelteMap<string, BatchOutcome>();
	batch = $state<{ current: number; total: number; file: string } | null>(null);
	exporting = $state(false);
	exportResult = $state<string | null>(null);
	adding = $state(false);
	addError = $state<string | null>(null);
	/** Bumped whenever cached analyses change, so the summaries are read again. */
	analysesChanged = $state(0);

	readonly shown = $derived.by(() => shownFiles(this.store.files, { jobId: this.jobId, phase: this.phase, unassignedOnly: this.unassignedOnly }));
	readonly older = $derived(hasOlder(this.store.files.length, this.limit));
	readonly analyses = $derived.by((): [string, AnalysisResult | null][] => {
		void this.analysesChanged;
		return this.shown.map((file) => [file.id, this.store.cache.entry(file.id)?.result ?? null]);
	});
	readonly objects = $derived(objectSummary(this.analyses));
	readonly tags = $derived(tagSummary(this.analyses));

	/** Asks the native library again with the current job filter, toggle and limit. */
	async reload(): Promise<void> {
		this.store.filter = galleryFilter({ jobId: this.jobId, unassignedOnly: this.unassignedOnly }, this.limit);
		await this.store.load();
	}

	/** The first load, then the stored analyses of photos the page has not cached. */
	async enter(): Promise<void> {
		await this.reload();
		await this.store.fillCache();
		this.analysesChanged++;
	}

	showOlder(): Promise<void> {
		this.limit += PAGE_SIZE;
		return this.reload();
	}

	/** Picks photos with the open dialog and adds each; a failure is shown above the gallery. */
	async addPhotos(): Promise<void> {
		this.addError = null;
		try {
			const picked = await dialog.open({ multiple: true, filters: [{ name: 'Images', extensions: IMAGE_EXTENSIONS }] });
			if (!picked) return;
			this.adding = true;
			for (const path of Array.isArray(picked) ? picked : [picked]) {
				const name = pickedName(path);
				const input = { file_type: 'photo', title: pickedTitle(name), description: null, tags: null, job_id: null, phase: null, location: null };
				if (isContentAddress(path)) await this.store.uploadBase64(base64Of(await fs.readFile(path)), name, input);
				else await this.store.uploadPath(path, input);
			}
		} catch (error) {
			this.addError = reasonText(error);
		} finally {
			this.adding = false;
			await this.reload();
		}
	}

	/** Asks first; "Yes" deletes. */
	async remove(file: MediaFile): Promise<void> {
		const yes = await dialog.ask('Are you sure you want to delete this file?', { title: 'Delete Photo', kind: 'warning' });
		if (!yes) return;
		await this.store.remove(file.id);
		this.selected.delete(file.id);
	}

	toggleSelecting(): void {
		this.selecting = !this.selecting;
		if (!this.selecting) {
			this.selected.clear();
			this.outcomes.clear();
		}
	}

	/** A held press: selection mode with this photo chosen. */
	startSelecting(file: MediaFile): void {
		this.selecting = true;
		this.selected.add(file.id);
	}

	toggle(file: MediaFile): void {
		if (!this.selected.delete(file.id)) this.selected.add(file.id);
	}

	selectAll(): void {
		for (const file of this.shown) if (file.mime_type.startsWith('image/')) this.selected.add(file.id);
	}

	/** The selected files in list order. */
	selectedFiles(): MediaFile[] {
		return this.shown.filter((file) => this.selected.has(file.id));
	}

	/** Analyses the selected images one after another, with every analysis and no job data. */
	async analyseSelected(): Promise<void> {
		const files = this.selectedFiles().filter((file) => file.mime_type.startsWith('image/'));
		this.outcomes.clear();
		try {
			for (const [index, file] of files.entries()) {
				this.batch = { current: index + 1, total: files.length, file: file.original_filename };
				const answer = await this.store.analyseWithOptions(file.id, null, null);
				this.outcomes.set(file.id, answer.success ? { ok: true } : { ok: false, error: answer.error || 'Unknown error' });
				this.analysesChanged++;
			}
		} finally {
			this.batch = null;
		}
	}

	/** Exports the selected analyses, or all when none is selected. */
	async exportSelected(): Promise<void> {
		this.exporting = true;
		this.exportResult = null;
		try {
			const answer = (await this.store.exportJsonl([...this.selected], null)) as Record<string, unknown> | null;
			if (answer?.success === false) throw answer.error ?? 'the export was refused';
			this.exportResult = `Exported ${Number(answer?.detection_count ?? 0)} detection + ${Number(answer?.description_count ?? 0)} description entries`;
		} catch (error) {
			this.exportResult = `Export failed: ${reasonText(error)}`;
		} finally {
			this.exporting = false;
		}
	}

	/**
	 * Files the selected photos to `job` in list order, titled after it;
	 * without a phase each keeps its own. Reports progress; a failure stops
	 * and rejects with its text, leaving the photos already filed.
	 */
	async assign(job: BulkJob, phase: string | null, progress: (done: number, total: number) => void): Promise<void> {
		const files = this.selectedFiles();
		const base = titleBase(job, phase);
		const location = bulkLocation(job) || null;
		for (const [index, file] of files.entries()) {
			progress(index, files.length);
			await this.store.update(file.id, { jobId: job.id, ...(phase ? { phase } : {}), title: bulkTitle(base, index), location });
			if (file.cloud_filename) {
				await this.store
					.renameCloudFile(file.id, file.cloud_filename, { installationType: job.installationType ?? null, phase: phase ?? file.phase })
					.catch((error) => console.error('Failed to rename the cloud file:', error));
			}
		}
		progress(files.length, files.length);
		this.selected.clear();
	}
}
