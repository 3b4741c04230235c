// The files kept on a person: their kinds, the types the website keeps, and sizes.

export const FILE_KINDS = [
	{ key: 'plan', label: 'Plan' },
	{ key: 'photo', label: 'Photo' },
	{ key: 'document', label: 'Document' },
	{ key: 'quote', label: 'Quote' },
	{ key: 'report', label: 'Report' }
] as const;
export const fileKindLabel = (kind: string) => FILE_KINDS.find((k) => k.key === kind)?.label ?? 'File';

/** The accepted types, each with its extensions and what it counts as. */
export const ACCEPTED_TYPES = [
	{ type: 'application/pdf', extensions: ['pdf'], counts: 'document', preview: true },
	{ type: 'image/png', extensions: ['png'], counts: 'photo', preview: true },
	{ type: 'image/jpeg', extensions: ['jpg', 'jpeg'], counts: 'photo', preview: true },
	{ type: 'image/heic', extensions: ['heic'], counts: 'photo', preview: false },
	{ type: 'image/heif', extensions: ['heif'], counts: 'photo', preview: false },
	{ type: 'image/svg+xml', extensions: ['svg'], counts: 'plan', preview: false },
	{ type: 'image/vnd.dxf', extensions: ['dxf'], counts: 'plan', preview: false },
	{ type: 'application/dxf', extensions: [], counts: 'plan', preview: false },
	{ type: 'application/zip', extensions: ['zip'], counts: 'document', preview: false },
	{ type: 'application/msword', extensions: ['doc'], counts: 'document', preview: false },
	{
		type: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
		extensions: ['docx'],
		counts: 'document',
		preview: false
	},
	{ type: 'application/vnd.ms-excel', extensions: ['xls'], counts: 'document', preview: false },
	{
		type: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
		extensions: ['xlsx'],
		counts: 'document',
		preview: false
	}
] as const;

const ALIASES: Record<string, string> = {
	'image/jpg': 'image/jpeg',
	'image/pjpeg': 'image/jpeg',
	'image/x-dxf': 'image/vnd.dxf',
	'application/x-zip-compressed': 'application/zip',
	'application/x-zip': 'application/zip'
};

const accepted = (type: string) => ACCEPTED_TYPES.find((t) => t.type === type);

/** The standard accepted type from the browser's type (aliases mapped), else the name's extension; null when neither is kept. */
export function fileContentType(browserType: string | null | undefined, fileName: string): string | null {
	const given = (browserType ?? '').trim().toLowerCase();
	const standard = ALIASES[given] ?? given;
	if (accepted(standard)) return standard;
	const extension = /\.([^.]+)$/.exec(fileName)?.[1]?.toLowerCase() ?? '';
	return ACCEPTED_TYPES.find((t) => (t.extensions as readonly string[]).includes(extension))?.type ?? null;
}

/** Photo, plan or document, by content type. */
export const fileCountsAs = (contentType: string) => accepted(ALIASES[contentType] ?? contentType)?.counts ?? 'document';
export const canPreview = (contentType: string) => accepted(ALIASES[contentType] ?? contentType)?.preview ?? false;

/** The file picker's list, HEIC and HEIF left out. */
export const PICKER_ACCEPT = [
	'image/*',
	...ACCEPTED_TYPES.filter((t) => !t.type.startsWith('image/hei')).flatMap((t) => [t.type, ...t.extensions.map((e) => `.${e}`)])
].join(',');

/** The roof design a plan file belongs to, from an id "design-<id>". */
export function roofDesignOf(fileId: string): string | null {
	return /^design-([A-Za-z0-9_-]+)$/.exec(fileId)?.[1] ?? null;
}

export function fileSizeText(bytes: number): string {
	if (bytes < 1024) return `${bytes} bytes`;
	if (bytes < 1_048_576) return `${Math.round(bytes / 1024)} KB`;
	return `${(bytes / 1_048_576).toFixed(1)} MB`;
}
