// The name an e-mail to a colleague is sent under: the same while the sender,
// subject and text stay the same, so a second press is known as the same
// e-mail; a new one as soon as any of them changes.

export interface EmailDraft {
	/** What the name was drawn for: the sender, the trimmed subject and text. */
	key: string;
	draft: string;
}

export function draftFor(
	previous: EmailDraft | null,
	from: string,
	subject: string,
	text: string,
	newName: () => string = () => crypto.randomUUID()
): EmailDraft {
	const key = JSON.stringify([from, subject.trim(), text.trim()]);
	return previous?.key === key ? previous : { key, draft: newName() };
}
