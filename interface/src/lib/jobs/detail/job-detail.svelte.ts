// The job detail screen's state and its work: loading the job from the live
// store or its document, its photos and checklist, the booking tasks'
// listener, the customer files, and the photo and checklist changes. One
// instance per screen; `close` stops its listener, polls and waits.

import { get } from 'svelte/store';
import { cloud, documentPath, getDb, isFirebaseInitialized } from '$lib/cloud/firebase';
import { orderBy, type CloudError } from '$lib/cloud/port';
import { mediaStore } from '$lib/media/media-store.svelte';
import { invoke, reasonText, type MediaFile } from '$lib/native';
import { jobs } from '$lib/realtime';
import { tenant } from '$lib/session';
import { syncStore } from '$lib/sync';
import { authorisedFetch } from '$lib/website/client';
import { endpoints } from '$lib/website/endpoints';
import { readBookingTask, refusedTickText, TICK_FAILED_TEXT, toggledStatus, type BookingTask } from '../booking-tasks';
import { checklistToSave, completeTask, shownChecklist, type Checklist } from '../checklist';
import { listingIsStale, readFilesReply, type CustomerFile, type FilesReply } from '../customer-files';
import {
	isDocumentId,
	jobFromDocument,
	jobFromStore,
	readTemplate,
	readWorkflowState,
	type DetailJob,
	type TemplatePhase,
	type WorkflowState
} from '../job-view';
import { archiveInfo, type ArchiveInfo } from '$lib/job-records';
import { joinLibrary, libraryPhotoTitle } from '../library-photos';
import { acceptsPhotos, maySubmit, phaseList, phaseState, type Phase } from '../phases';
import { type Json } from '$lib/records/read';

export const NOT_FOUND = 'Job not found';
export const NO_LONGER_ASSIGNED = 'This job is no longer assigned to you.';
export const FILES_FAILED = 'The customer files could not be loaded.';

const LIBRARY_BASE = { file_type: null, favorites_only: false, job_id: null, search: null, limit: null, offset: null };

export class JobDetail {
	job = $state<DetailJob | null>(null);
	loading = $state(true);
	error = $state<string | null>(null);
	archive = $state<ArchiveInfo | null>(null);
	template = $state<TemplatePhase[] | null>(null);
	workflow = $state<WorkflowState | null>(null);
	photos = $state<MediaFile[]>([]);
	checklist = $state<Checklist | null>(null);
	checklistLoading = $state(true);
	bookingTasks = $state<BookingTask[]>([]);
	files = $state<FilesReply | null>(null);
	filesError = $state<string | null>(null);
	filesLoading = $state(false);

	readonly phases = $derived(phaseList(this.template));

	#storedChecklist: unknown = null;
	#filesFetchedAt = 0;
	#stopTasks: (() => void) | null = null;
	#closed = false;

	constructor(
		readonly id: string,
		private readonly now: () => number = () => Date.now()
	) {}

	/** The state of every phase, in order. */
	get states(): string[] {
		return this.phases.map((_, index) => phaseState(this.phases, index, this.checklist, this.workflow));
	}

	stateOf(phase: string): string {
		const index = this.phases.findIndex((entry) => entry.id === phase);
		return index < 0 ? 'locked' : this.states[index];
	}

	phasePhotos(phase: string): MediaFile[] {
		return this.photos.filter((photo) => photo.phase === phase);
	}

	taskCounts(phase: string): { done: number; total: number } {
		const tasks = this.checklist?.tasks.filter((task) => task.phase === phase) ?? [];
		return { done: tasks.filter((task) => task.status === 'completed').length, total: tasks.length };
	}

	/** Photos are added while the phase takes them; a submitted phase takes none until reviewed. */
	canAddPhotos(phase: string): boolean {
		return acceptsPhotos(this.stateOf(phase));
	}

	canSubmit(phase: Phase): boolean {
		const state = this.stateOf(phase.id);
		return maySubmit(state, this.taskCounts(phase.id).done, this.phasePhotos(phase.id).length);
	}

	async load(): Promise<void> {
		void syncStore.refreshStatus();
		const tenantId = get(tenant)?.tenant_id ?? '';
		try {
			if (!isDocumentId(this.id)) throw new Error(NOT_FOUND);
			const record = get(jobs).find((job) => job.id === this.id);
			if (record) {
				this.job = jobFromStore(record, tenantId, this.now());
				try {
					this.#takeDocument((await this.#readJob()) ?? {});
				} catch (error) {
					console.warn('[Jobs] The job document could not be read:', error);
				}
			} else {
				const data = await this.#readJob();
				if (!data) throw new Error(NOT_FOUND);
				this.job = jobFromDocument(this.id, data, tenantId, this.now());
				this.#takeDocument(data);
			}
			await Promise.all([this.loadPhotos(), this.loadChecklist()]);
		} catch (error) {
			this.error = (error as CloudError)?.code === 'permission-denied' ? NO_LONGER_ASSIGNED : reasonText(error);
		} finally {
			this.loading = false;
		}
		if (this.job && !this.#closed) this.#watchTasks();
	}

	async #readJob(): Promise<Json | null> {
		const document = await cloud().getDoc(getDb(), documentPath('jobs', this.id));
		return document.exists ? (document.data ?? {}) : null;
	}

	#takeDocument(data: Json): void {
		this.archive = archiveInfo(data);
		this.template = readTemplate(data.workflowTemplate);
		this.workflow = readWorkflowState(data.workflowState);
	}

	/** The job document's workflow state as it stands now; null when it has none. */
	async readRemoteWorkflow(): Promise<WorkflowState | null | undefined> {
		const data = await this.#readJob();
		return data ? readWorkflowState(data.workflowState) : undefined;
	}

	async loadPhotos(): Promise<void> {
		try {
			const listed = await invoke('list_media_files', { filter: { job_id: this.id } });
			if (Array.isArray(listed)) this.photos = listed;
		} catch (error) {
			console.warn('[Jobs] The job photos could not be listed:', error);
		}
	}

	/** The job's media listed afresh (the upload check needs a failure to come through). */
	async relistPhotos(): Promise<MediaFile[]> {
		const listed = await invoke('list_media_files', { filter: { job_id: this.id } });
		this.photos = listed;
		return listed;
	}

	async loadChecklist(): Promise<void> {
		this.checklistLoading = true;
		try {
			this.#storedChecklist = await invoke('get_job_workflow', { jobId: this.id });
		} catch (error) {
			console.warn('[Jobs] The stored checklist could not be read:', error);
			this.#storedChecklist = null;
		}
		this.checklist = shownChecklist(this.#storedChecklist, this.id, this.now());
		this.checklistLoading = false;
	}

	async completeChecklistTask(taskId: string): Promise<void> {
		if (!this.checklist) return;
		const next = completeTask(this.checklist, taskId, this.now());
		if (next === this.checklist) return;
		this.checklist = next;
		const saved = checklistToSave(this.#storedChecklist, next);
		try {
			await invoke('save_job_workflow', { jobId: this.id, checklist: saved });
			this.#storedChecklist = saved;
		} catch (error) {
			console.warn('[Jobs] The checklist could not be saved:', error);
		}
	}

	#watchTasks(): void {
		if (!isFirebaseInitialized()) return;
		try {
			this.#stopTasks = cloud().onQuery(
				getDb(),
				`${documentPath('jobs', this.id)}/tasks`,
				[orderBy('order')],
				{},
				(snapshot) => (this.bookingTasks = snapshot.documents.map((document) => readBookingTask(document.id, document.data ?? {}))),
				(error) => console.warn('[Jobs] The booking tasks could not be listened to:', error)
			);
		} catch (error) {
			console.warn('[Jobs] The booking tasks could not be listened to:', error);
		}
	}

	/** Ticks a booking task; resolves with the refusal's words, or null. */
	async tickBookingTask(task: BookingTask): Promise<string | null> {
		try {
			const response = await authorisedFetch(endpoints.jobTasks(this.id), {
				method: 'PATCH',
				body: JSON.stringify({ taskId: task.id, status: toggledStatus(task.status) })
			});
			if (response.ok) return null;
			let body: unknown = null;
			try {
				body = await response.json();
			} catch {
				body = null;
			}
			return refusedTickText(response.status, body);
		} catch (error) {
			return (error as Error)?.message || TICK_FAILED_TEXT;
		}
	}

	async loadFiles(): Promise<void> {
		this.filesLoading = true;
		this.filesError = null;
		try {
			const response = await authorisedFetch(endpoints.jobFiles(this.id));
			let body: unknown = null;
			try {
				body = await response.json();
			} catch {
				body = null;
			}
			if (!response.ok) throw new Error(refusedTickText(response.status, body));
			const reply = readFilesReply(body);
			if (!reply) throw new Error(FILES_FAILED);
			this.files = reply;
			this.#filesFetchedAt = this.now();
		} catch (error) {
			this.filesError = reasonText(error);
		} finally {
			this.filesLoading = false;
		}
	}

	/** The file to open: the fresh record of the same id when the listing is too old. */
	async freshFile(file: CustomerFile): Promise<CustomerFile | null> {
		if (!listingIsStale(this.#filesFetchedAt, this.now())) return file;
		await this.loadFiles();
		return this.files?.files.find((entry) => entry.id === file.id) ?? null;
	}

	/** The library photos the picker offers; empty when listing fails. */
	async libraryPhotos(): Promise<MediaFile[]> {
		try {
			const [unassigned, photos, compliance] = await Promise.all([
				invoke('list_media_files', { filter: { ...LIBRARY_BASE, unassigned_only: true } }),
				invoke('list_media_files', { filter: { ...LIBRARY_BASE, file_type: 'photo', limit: 200 } }),
				invoke('list_media_files', { filter: { ...LIBRARY_BASE, file_type: 'compliance', limit: 200 } })
			]);
			const kept = unassigned.filter((file) => file.file_type === 'photo' || file.file_type === 'compliance');
			return joinLibrary([kept, photos, compliance], this.id);
		} catch (error) {
			console.warn('[Jobs] The library could not be listed:', error);
			return [];
		}
	}

	/** Files the chosen photos to `phase`, one after another; the photos reload whatever happens. */
	async assign(fileIds: string[], phase: string): Promise<string | null> {
		const type = this.job?.installation_type ?? 'solar';
		try {
			for (const fileId of fileIds) {
				await mediaStore.update(fileId, { jobId: this.id, phase, fileType: 'compliance', title: libraryPhotoTitle(type, phase, this.now()) });
			}
			return null;
		} catch (error) {
			return `Failed to assign photos: ${reasonText(error)}`;
		} finally {
			await this.loadPhotos();
		}
	}

	async unassign(fileId: string): Promise<string | null> {
		try {
			await mediaStore.update(fileId, { jobId: null, phase: null, fileType: 'photo' });
			return null;
		} catch (error) {
			return `Failed to remove photo: ${reasonText(error)}`;
		} finally {
			await this.loadPhotos();
		}
	}

	async deletePhoto(fileId: string): Promise<string | null> {
		try {
			await mediaStore.remove(fileId);
			return null;
		} catch (error) {
			return `Failed to delete photo: ${reasonText(error)}`;
		} finally {
			await this.loadPhotos();
		}
	}

	close(): void {
		this.#closed = true;
		this.#stopTasks?.();
		this.#stopTasks = null;
	}
}
