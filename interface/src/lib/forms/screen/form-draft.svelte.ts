// A form being filled in on this phone: the previews of its files, and its sending (marked to go, sent
// now, and sent by itself when signal comes back) with what the website or the phone said about it.
import type { ServerCheck } from '$lib/forms/client';
import type { DraftStore } from '$lib/forms/draft-store';
import type { Answers, FileRef, Submission } from '$lib/forms/engine';
import type { FieldPath, FormsOutbox } from '$lib/forms/outbox';
import { notSentText } from '$lib/forms/screens';
import type { OnlineSignal } from '$lib/offline/online';

interface Parts {
	drafts: DraftStore;
	outbox: FormsOutbox;
	/** The draft's id and its answers as they stand. */
	draft: () => { clientId: string; answers: Answers };
	keep: (next: Answers) => void;
	sent: (submission: Submission) => unknown;
}

export class FormDraft {
	previews = $state<Record<string, string>>({});
	sending = $state(false);
	serverCheck = $state.raw<ServerCheck | null>(null);
	message = $state('');
	showAll = $state(false);

	constructor(private readonly parts: Parts) {}

	addFiles = async (path: FieldPath, files: File[]) => {
		const { clientId, answers } = this.parts.draft();
		const added = await this.parts.outbox.addFiles(clientId, answers, path, files);
		this.previews = { ...this.previews, ...added.previews };
		this.parts.keep(added.answers);
	};

	removeFile = async (path: FieldPath, ref: FileRef) => {
		const held = { ...this.previews };
		this.parts.keep(await this.parts.outbox.removeFileAnswer(this.parts.draft().answers, path, ref, held));
		this.previews = held;
	};

	/** Starts a send: every problem shows and the last try's words go. False while one is going already. */
	start(): boolean {
		if (this.sending) return false;
		this.showAll = true;
		this.serverCheck = null;
		this.message = '';
		return true;
	}

	/** Keeps the answers, marks the draft to go and sends it. */
	async queue() {
		const { clientId, answers } = this.parts.draft();
		this.parts.keep(answers);
		const draft = this.parts.drafts.getDraft(clientId);
		if (draft) this.parts.drafts.setDraft({ ...draft, queued: true });
		await this.sendNow();
	}

	sendNow = async () => {
		const { clientId } = this.parts.draft();
		this.sending = true;
		try {
			const submission = await this.parts.outbox.sendDraft(clientId);
			if (submission) await this.parts.sent(submission);
		} catch (error) {
			this.serverCheck = this.parts.drafts.getDraft(clientId)?.serverCheck ?? null;
			this.message = notSentText(error);
		} finally {
			this.sending = false;
		}
	};

	/** Sends a draft marked to go when signal comes back, while `open` holds; answers how to stop. */
	resendWhenOnline(online: OnlineSignal, open: () => boolean = () => true) {
		return online.onOnline(() => open() && this.parts.drafts.getDraft(this.parts.draft().clientId)?.queued && !this.sending && void this.sendNow());
	}
}
