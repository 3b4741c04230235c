// Photos picked in the open dialog: the name a path carries and the title
// made of it, and the phone's content addresses that are read as bytes.

/** The extensions the "Images" filter offers. */
export const IMAGE_EXTENSIONS = ['jpg', 'jpeg', 'png', 'gif', 'webp', 'heic'];

/** The last segment after "/" or "\", or "photo.jpg" for a path that ends in one. */
export function pickedName(path: string): string {
	return path.split(/[/\\]/).pop() || 'photo.jpg';
}

/** The name without its extension; a name that is only an extension stays whole. */
export function pickedTitle(name: string): string {
	const dot = name.lastIndexOf('.');
	return dot > 0 ? name.slice(0, dot) : name;
}

/** A phone's content address: read through the file-system plugin, never opened by path. */
export const isContentAddress = (path: string) => path.startsWith('content://');
