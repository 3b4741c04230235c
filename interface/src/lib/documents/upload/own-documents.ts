// A subcontractor's own documents (insurance, certificates, licences): the
// file goes to storage under his uid and category, then a record of it to
// the document store for the office to check.

import { currentCloudUser, cloud, collectionName, getDb, getFirebaseStorage, isFirebaseInitialized, isStorageInitialized } from '$lib/cloud/firebase';
import type { CloudUpload, UploadProgress } from '$lib/cloud/port';

export const DOCUMENT_CATEGORIES = [
	{ id: 'insurance', label: 'Insurance', description: 'Public liability, employer’s liability or professional indemnity cover' },
	{ id: 'certification', label: 'Certification', description: 'Scheme memberships and certificates, such as MCS, NICEIC or Gas Safe' },
	{ id: 'qualification', label: 'Qualification', description: 'Training and qualifications for your trade' },
	{ id: 'license', label: 'Licence', description: 'Licences such as a waste carrier licence' },
	{ id: 'safety_certificate', label: 'Safety certificate', description: 'Health and safety cards and certificates, such as CSCS' },
	{ id: 'tax_document', label: 'Tax document', description: 'UTR, CIS or VAT registration' },
	{ id: 'other', label: 'Other', description: 'Anything else the office has asked for' }
] as const;

export type DocumentCategory = (typeof DOCUMENT_CATEGORIES)[number]['id'];

export const ACCEPTED_DOCUMENT_TYPES = [
	'application/pdf',
	'image/jpeg',
	'image/png',
	'image/webp',
	'application/msword',
	'application/vnd.openxmlformats-officedocument.wordprocessingml.document'
];

/** The screens' limit: one byte under 10 MiB. */
export const SCREEN_DOCUMENT_LIMIT = 10_485_759;
const VALIDATOR_DEFAULT_LIMIT = 10_485_760;

export function validateDocumentFile(
	file: { size: number; type: string },
	{ maxSizeBytes = VALIDATOR_DEFAULT_LIMIT, allowedTypes = [] as string[] } = {}
): { valid: boolean; error?: string } {
	if (file.size > maxSizeBytes) {
		return { valid: false, error: `File too large. Maximum size is ${Math.round(maxSizeBytes / 1_048_576)}MB` };
	}
	if (allowedTypes.length > 0 && !allowedTypes.includes(file.type)) {
		return { valid: false, error: `File type not allowed. Allowed types: ${allowedTypes.join(', ')}` };
	}
	return { valid: true };
}

/** The upload time and the name with every character but letters, digits, "." and "-" as "_". */
export const stampedName = (name: string, at: number) => `${at}_${name.replace(/[^A-Za-z0-9.-]/g, '_')}`;

export interface DocumentMeta {
	userId: string;
	userEmail?: string;
	userName?: string;
	companyName?: string;
	trade?: string;
	category: string;
	title?: string;
	expiryDate?: string | null;
	metadata?: Record<string, string> | null;
}

export type UploadOutcome = { success: true; documentId: string; fileUrl: string; storagePath: string } | { success: false; error: string };

export interface DocumentUpload {
	task: CloudUpload | null;
	promise: Promise<UploadOutcome>;
}

const messageOr = (error: unknown, fallback: string) => (error as Error)?.message || fallback;
const failed = (error: string): DocumentUpload => ({ task: null, promise: Promise.resolve({ success: false, error }) });

export function uploadSubcontractorDocument(
	file: File,
	meta: DocumentMeta,
	onProgress?: (progress: UploadProgress & { progress: number }) => void,
	now: () => number = Date.now
): DocumentUpload {
	if (!isFirebaseInitialized() || !isStorageInitialized()) return failed('Firebase not initialized');
	// The path is the signed-in user's own folder and a known category, whatever the caller passed.
	if (meta.userId !== currentCloudUser()?.uid || !DOCUMENT_CATEGORIES.some((c) => c.id === meta.category)) {
		return failed('Upload failed');
	}
	const storagePath = `subcontractor-documents/${meta.userId}/${meta.category}/${stampedName(file.name, now())}`;
	const task = cloud().uploadResumable(getFirebaseStorage(), storagePath, file, {
		contentType: file.type,
		customMetadata: { ...meta.metadata, userId: meta.userId, category: meta.category, originalName: file.name }
	});
	task.onProgress((p) => onProgress?.({ ...p, progress: p.totalBytes > 0 ? (p.bytesTransferred / p.totalBytes) * 100 : 0 }));
	const promise = (async (): Promise<UploadOutcome> => {
		try {
			await task.done;
		} catch (error) {
			return { success: false, error: messageOr(error, 'Upload failed') };
		}
		try {
			const fileUrl = await cloud().downloadUrl(getFirebaseStorage(), storagePath);
			const documentId = await cloud().addDoc(getDb(), collectionName('subcontractorDocuments'), {
				subcontractorId: meta.userId,
				userId: meta.userId,
				email: meta.userEmail ?? '',
				userEmail: meta.userEmail ?? '',
				name: meta.userName ?? '',
				company: meta.companyName ?? '',
				trade: meta.trade ?? '',
				documentType: meta.category,
				category: meta.category,
				title: meta.title || file.name,
				fileName: file.name,
				fileUrl,
				storagePath,
				fileSize: file.size,
				mimeType: file.type,
				uploadedAt: cloud().serverTimestamp(),
				expiryDate: meta.expiryDate ?? null,
				status: 'pending',
				metadata: meta.metadata ?? null
			});
			return { success: true, documentId, fileUrl, storagePath };
		} catch (error) {
			return { success: false, error: messageOr(error, 'Failed to create document record') };
		}
	})();
	return { task, promise };
}
