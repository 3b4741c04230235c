// The files added to a form being filled in: their previews on this phone, and the answers they change.
import type { Answers, FileRef } from '$lib/forms/engine';
import type { FieldPath, FormsOutbox } from '$lib/forms/outbox';

export class DraftFiles {
	previews = $state<Record<string, string>>({});

	constructor(
		private readonly outbox: FormsOutbox,
		private readonly draft: () => { clientId: string; answers: Answers },
		private readonly keep: (next: Answers) => void
	) {}

	add = async (path: FieldPath, files: File[]) => {
		const { clientId, answers } = this.draft();
		const added = await this.outbox.addFiles(clientId, answers, path, files);
		this.previews = { ...this.previews, ...added.previews };
		this.keep(added.answers);
	};

	remove = async (path: FieldPath, ref: FileRef) => {
		const held = { ...this.previews };
		this.keep(await this.outbox.removeFileAnswer(this.draft().answers, path, ref, held));
		this.previews = held;
	};
}
