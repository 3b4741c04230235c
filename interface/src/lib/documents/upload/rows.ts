// The progress of files chosen for upload, one row each.

export interface UploadRow {
	key: number;
	name: string;
	/** Whole percent. */
	progress: number;
	status: 'uploading' | 'complete' | 'error';
	error: string;
}

let serial = 0;

export const uploadingRow = (name: string): UploadRow => ({ key: ++serial, name, progress: 0, status: 'uploading', error: '' });
export const failedRow = (name: string, error: string): UploadRow => ({ ...uploadingRow(name), status: 'error', error });
