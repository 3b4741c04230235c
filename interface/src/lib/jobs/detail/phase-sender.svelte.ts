// The screen's side of sending phases and moving the job's status: the
// submission ids, failed-check counts and last results it keeps for the life
// of the screen, and the real services behind the submission steps. Leaving
// the screen cancels a wait between filing retries.

import { get } from 'svelte/store';
import { currentCloudUser, isFirebaseInitialized } from '$lib/cloud/firebase';
import { escalatePhase, moveJobStatus, newSubmissionId } from '$lib/job-records';
import { getDb } from '$lib/cloud/firebase';
import { mediaStore } from '$lib/media/media-store.svelte';
import { invoke } from '$lib/native';
import { tenant } from '$lib/session';
import { syncStore } from '$lib/sync';
import type { PhotoCheck } from '../submission/check-reply';
import { checkWithFilingRetries, sendCheck } from '../submission/check-client';
import { changeStatus, type StatusChangeResult } from '../submission/status-change';
import { skipValidation, SubmissionIds, validateAndSubmit, type SubmitDeps, type SubmitResult } from '../submission/submit';
import { checkUploads } from '../submission/upload-check';
import type { JobDetail } from './job-detail.svelte';

export class PhaseSender {
	readonly ids = new SubmissionIds(newSubmissionId);
	failCounts = $state<Record<string, number>>({});
	lastResults = $state<Record<string, PhotoCheck[]>>({});
	/** Photos still uploading when a phase went to review: shown until the next submission. */
	warning = $state<string | null>(null);
	#waits = new Set<() => void>();
	#closed = false;

	constructor(private readonly detail: JobDetail) {}

	#wait = (ms: number) =>
		new Promise<void>((resolve, reject) => {
			if (this.#closed) return reject(new Error('The screen was closed.'));
			const cancel = () => {
				clearTimeout(timer);
				reject(new Error('The screen was closed.'));
			};
			const timer = setTimeout(() => {
				this.#waits.delete(cancel);
				resolve();
			}, ms);
			this.#waits.add(cancel);
		});

	#uploadCheck = (photoIds: string[]) =>
		checkUploads(photoIds, {
			retryRefused: () => invoke('retry_refused_uploads', { jobId: this.detail.id }),
			push: () => syncStore.pushSync(),
			storeError: () => syncStore.current().error,
			listJobMedia: () => this.detail.relistPhotos()
		});

	#escalate: SubmitDeps['escalate'] = (request) =>
		escalatePhase(
			this.detail.id,
			request.phase,
			request.photoIds,
			currentCloudUser()?.uid ?? '',
			request.results,
			request.reason,
			this.detail.job?.tenant_id ?? get(tenant)?.tenant_id ?? '',
			{ submissionId: request.submissionId, installationType: this.detail.job?.installation_type }
		);

	#deps(): SubmitDeps {
		return {
			ids: this.ids,
			uploadCheck: this.#uploadCheck,
			check: (request) => checkWithFilingRetries(() => sendCheck(request), this.#wait),
			escalate: this.#escalate,
			manifest: (phase) => mediaStore.phaseManifest(this.detail.id, phase),
			now: Date.now
		};
	}

	#phaseToSend(phase: { id: string; label: string }, notes: string) {
		return {
			jobId: this.detail.id,
			phase,
			photoIds: this.detail.phasePhotos(phase.id).map((photo) => photo.id),
			tasks: this.detail.taskCounts(phase.id),
			notes,
			userId: currentCloudUser()?.uid ?? null,
			workflow: this.detail.workflow,
			failCount: this.failCounts[phase.id] ?? 0,
			lastResults: this.lastResults[phase.id] ?? []
		};
	}

	#take(phase: string, result: SubmitResult): SubmitResult {
		this.warning = result.closed ? result.warning : null;
		this.failCounts = { ...this.failCounts, [phase]: result.failCount };
		if (!result.closed) {
			if (result.results.length > 0) this.lastResults = { ...this.lastResults, [phase]: result.results };
		} else if (result.workflow) this.detail.workflow = result.workflow;
		return result;
	}

	async validate(phase: { id: string; label: string }, notes: string, onChecking: () => void): Promise<SubmitResult> {
		return this.#take(phase.id, await validateAndSubmit(this.#phaseToSend(phase, notes), this.#deps(), onChecking));
	}

	async skip(phase: { id: string; label: string }, notes: string): Promise<SubmitResult> {
		return this.#take(phase.id, await skipValidation(this.#phaseToSend(phase, notes), this.#deps()));
	}

	async moveStatus(next: string): Promise<StatusChangeResult> {
		const result = await changeStatus(
			next,
			{
				phases: this.detail.phases.map((phase, index) => ({ id: phase.id, state: this.detail.states[index] })),
				photoIds: this.detail.photos.map((photo) => photo.id),
				checklistProgress: this.detail.checklist?.progress ?? null
			},
			{
				ids: this.ids,
				hasDatabase: isFirebaseInitialized,
				userId: () => currentCloudUser()?.uid ?? null,
				writeStatus: (status, byUserId) => moveJobStatus(getDb(), this.detail.id, status, { byUserId }),
				uploadCheck: this.#uploadCheck,
				escalate: this.#escalate
			}
		);
		if (result.status && this.detail.job) this.detail.job = { ...this.detail.job, status: result.status };
		return result;
	}

	close(): void {
		this.#closed = true;
		for (const cancel of this.#waits) cancel();
		this.#waits.clear();
	}
}
