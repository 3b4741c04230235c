// Putting one chosen file on a person, shared by the Files tab and the
// e-mail composer: its content type and kind, its bytes, and the progress in
// whole percents. The file is checked (`fileRefusal`) before this is called.

import { salesApi } from '$lib/sales-data/api';
import type { PersonFile } from '$lib/sales-data/records';
import { fileContentType, fileCountsAs } from '$lib/sales-data/wording/person-files';

export async function uploadPersonFile(personKey: string, file: File, progress: (percent: number) => void): Promise<PersonFile> {
	const contentType = fileContentType(file.type, file.name) ?? 'application/octet-stream';
	const bytes = new Uint8Array(await file.arrayBuffer());
	return salesApi().uploadFile(personKey, { kind: fileCountsAs(contentType), name: file.name, contentType, size: file.size }, bytes, (sent, size) =>
		progress(size ? Math.round((sent / size) * 100) : 0)
	);
}
