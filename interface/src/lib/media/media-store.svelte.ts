// The page's one door to the native media library and the photo analysis
// commands: the gallery's list, filter and statistics, uploads and edits,
// analyses and their local cache, manifests, exports and cloud names.
// Loading failures are logged and keep the previous list; every other
// native refusal reaches the caller as its text.

import { convertFileSrc, invoke } from '$lib/native';
import { AnalysisCache, type PushOutcome } from './analysis-cache';
import { ALL_ANALYSES, emptyMerged, mergeAnswers, mergedResult, mergeStored, type AnalysisOptions, type MergedAnalysis } from './analysis-merge';
import { renamedCloudName, type RenameOptions } from './cloud-name';
import type { AnalysisResult, CompressionSettings, MediaAnalysisRecord, MediaFile, MediaFilter, MediaStats, MediaUploadInput } from './records';

export const NO_SOURCE = 'Either fileId or base64Data must be provided';
export const NO_ANALYSIS_SELECTED = 'No analysis types selected';

/** Photos looked at when filling the cache from the native store. */
const FILL_LIMIT = 1000;

export interface MediaChanges {
	title?: string | null;
	description?: string | null;
	tags?: string[] | null;
	fileType?: string | null;
	jobId?: string | null;
	phase?: string | null;
	location?: string | null;
}

export interface AnalyseInput {
	profile: string;
	fileId?: string | null;
	imageBase64?: string | null;
	imageMimeType?: string | null;
}

export function defaultFilter(): MediaFilter {
	return { file_type: null, favorites_only: false, job_id: null, unassigned_only: false, search: null, limit: 50, offset: null };
}

/** A null change clears `jobId` and `phase` (sent as ""); an absent one leaves them alone. */
function clearable(changes: MediaChanges, key: 'jobId' | 'phase'): string | null {
	if (!(key in changes)) return null;
	return changes[key] ?? '';
}

const orNull = (text: string | null | undefined) => (text ? text : null);

export class MediaStore {
	files = $state<MediaFile[]>([]);
	filter = $state<MediaFilter>(defaultFilter());
	stats = $state<MediaStats | null>(null);
	selected = $state<MediaFile | null>(null);
	loading = $state(false);
	analysing = $state(false);

	readonly cache: AnalysisCache;
	private readonly addresses = new Map<string, Promise<string>>();

	constructor(storage: Storage = globalThis.localStorage) {
		this.cache = new AnalysisCache(storage);
	}

	async load(): Promise<void> {
		this.loading = true;
		try {
			const files: unknown = await invoke('list_media_files', { filter: this.filter });
			if (Array.isArray(files)) this.files = files;
			else console.error('Failed to load media: the list is not a list');
			this.stats = await invoke('get_media_stats');
		} catch (error) {
			console.error('Failed to load media:', error);
		} finally {
			this.loading = false;
		}
	}

	async uploadPath(sourcePath: string, input: MediaUploadInput): Promise<MediaFile> {
		const file = await invoke('upload_media_file', { sourcePath, input });
		await this.load();
		return file;
	}

	async uploadBase64(fileData: string, originalFilename: string, input: MediaUploadInput): Promise<MediaFile> {
		const file = await invoke('upload_media_file_base64', { fileData, originalFilename, input });
		await this.load();
		return file;
	}

	/** The absolute path of a stored file, from the record's stored `file_path` ("tenant/name"). */
	filePath(storedPath: string): Promise<string> {
		return invoke('get_media_file_path', { filename: storedPath });
	}

	/** The web view's address of a stored file, asked natively once per media id. */
	address(file: Pick<MediaFile, 'id' | 'file_path'>): Promise<string> {
		let address = this.addresses.get(file.id);
		if (!address) {
			address = this.filePath(file.file_path).then((path) => convertFileSrc(path));
			// A refusal is not remembered, so a later view asks again.
			address.catch(() => this.addresses.delete(file.id));
			this.addresses.set(file.id, address);
		}
		return address;
	}

	async update(fileId: string, changes: MediaChanges): Promise<void> {
		await invoke('update_media_file', {
			fileId,
			title: changes.title ?? null,
			description: changes.description ?? null,
			tags: changes.tags ?? null,
			fileType: changes.fileType ?? null,
			jobId: clearable(changes, 'jobId'),
			phase: clearable(changes, 'phase'),
			location: changes.location ?? null
		});
		await this.load();
	}

	async remove(fileId: string): Promise<void> {
		await invoke('delete_media_file', { fileId });
		this.selected = null;
		this.addresses.delete(fileId);
		await this.load();
	}

	compressionSettings(): Promise<CompressionSettings> {
		return invoke('get_compression_settings');
	}

	async setCompressionSettings(settings: CompressionSettings): Promise<void> {
		await invoke('set_compression_settings', { enabled: settings.enabled, quality: settings.quality });
	}

	async exportJsonl(fileIds: string[], profileFilter: string | null): Promise<unknown> {
		const text = await invoke('export_analysis_jsonl', {
			fileIds: fileIds.length ? fileIds : null,
			profileFilter: orNull(profileFilter)
		});
		return JSON.parse(text);
	}

	async phaseManifest(jobId: string, phase: string): Promise<unknown> {
		return JSON.parse(await invoke('generate_phase_manifest', { jobId, phase }));
	}

	checkPhoto(fileId: string, installationType?: string | null, phase?: string | null): Promise<AnalysisResult> {
		return invoke('verify_photo_quality', { fileId, installationType: orNull(installationType), phase: orNull(phase) });
	}

	async analyse(input: AnalyseInput): Promise<AnalysisResult> {
		if (!input.fileId && !input.imageBase64) throw NO_SOURCE;
		this.analysing = true;
		try {
			return await invoke('analyze_media_with_ai', {
				profile: input.profile,
				fileId: input.fileId ?? null,
				imageBase64: input.imageBase64 ?? null,
				imageMimeType: input.imageMimeType ?? null
			});
		} finally {
			this.analysing = false;
		}
	}

	async saveAnalysis(mediaFileId: string, result: AnalysisResult): Promise<string> {
		const id = await invoke('save_media_analysis', { mediaFileId, profile: result.profile, analysis: result });
		await this.analyses(mediaFileId);
		return id;
	}

	analyses(mediaFileId: string): Promise<MediaAnalysisRecord[]> {
		return invoke('get_media_analysis', { mediaFileId });
	}

	/** Runs the selected analyses of a photo and answers them merged; never rejects. */
	async analyseWithOptions(
		mediaFileId: string,
		installationType: string | null,
		phase: string | null,
		options: AnalysisOptions = ALL_ANALYSES
	): Promise<MergedAnalysis> {
		const merged = emptyMerged();
		if (!options.descriptionAndTags && !options.objectDetection && !options.qualityCheck) {
			merged.error = NO_ANALYSIS_SELECTED;
			return merged;
		}
		this.analysing = true;
		try {
			const wantsCombined = options.descriptionAndTags || options.objectDetection;
			const [combined, check] = await Promise.all([
				wantsCombined ? this.analyse({ profile: 'combined', fileId: mediaFileId }) : null,
				options.qualityCheck ? this.checkPhoto(mediaFileId, installationType, phase) : null
			]);
			const answer = mergeAnswers(options, combined, check);
			this.keep(mediaFileId, mergedResult(answer, combined, check));
			await Promise.all([combined, check].filter((raw) => raw?.success).map((raw) => this.saveAnalysis(mediaFileId, raw!)));
			return answer;
		} catch (error) {
			merged.error = typeof error === 'string' ? error : String(error);
			return merged;
		} finally {
			this.analysing = false;
		}
	}

	/**
	 * Caches an unsaved analysis and queues it; when storage cannot hold it
	 * the analysis is saved natively at once so that it is not lost.
	 */
	keep(mediaFileId: string, result: AnalysisResult): void {
		if (this.cache.cache(mediaFileId, result, false)) return;
		this.saveAnalysis(mediaFileId, result).then(
			() => this.cache.markSynced(mediaFileId),
			(error) => console.error('Failed to save analysis:', error)
		);
	}

	/** Saves every queued analysis natively; the sync store calls it before each push. */
	pushQueue(): Promise<PushOutcome> {
		return this.cache.push((id, result) => this.saveAnalysis(id, result));
	}

	/** Caches the stored analyses of photos not cached yet; the number cached, 0 on failure. */
	async fillCache(): Promise<number> {
		try {
			const photos: unknown = await invoke('list_media_files', { filter: { ...defaultFilter(), file_type: 'photo', limit: FILL_LIMIT } });
			const cached = this.cache.cachedIds();
			const found: [string, AnalysisResult][] = [];
			for (const photo of Array.isArray(photos) ? (photos as MediaFile[]) : []) {
				if (cached.has(photo.id)) continue;
				const rows = await this.analyses(photo.id);
				if (rows.length) found.push([photo.id, mergeStored(rows)]);
			}
			return this.cache.cacheSaved(found) ? found.length : 0;
		} catch (error) {
			console.error('Failed to fill the analysis cache:', error);
			return 0;
		}
	}

	/** Renames a photo's cloud file after the naming scheme; stores only a changed name. */
	async renameCloudFile(fileId: string, current: string | null, options: RenameOptions): Promise<string> {
		const name = renamedCloudName(current, options);
		if (name === current) return name;
		await invoke('update_media_cloud_filename', { fileId, cloudFilename: name });
		this.files = this.files.map((file) => (file.id === fileId ? { ...file, cloud_filename: name } : file));
		return name;
	}
}

export const mediaStore = new MediaStore();
