// Which picked files a post may take as photos, by their name.

export const PHOTO_FILTER = { name: 'Images', extensions: ['jpg', 'jpeg', 'png', 'webp', 'gif'] };
export const WRONG_PHOTO_TEXT = 'A photo must be a JPEG, PNG, WebP or GIF image.';

const TYPES: Record<string, string> = { jpg: 'image/jpeg', jpeg: 'image/jpeg', png: 'image/png', webp: 'image/webp', gif: 'image/gif' };

/** The file's name and type for a picked path; null when it is not one of the four image kinds. */
export function photoFile(path: string): { name: string; type: string } | null {
	const name = path.split(/[\\/]/).pop() ?? '';
	const type = TYPES[/\.([^.]+)$/.exec(name)?.[1]?.toLowerCase() ?? ''];
	return name && type ? { name, type } : null;
}
