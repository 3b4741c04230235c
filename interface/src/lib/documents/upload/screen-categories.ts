// The categories of the upload screen: what each takes, its size note and
// the tips for a good copy. The screen keeps nothing; documents are sent from
// the documents screen and photos through the camera and the gallery.

export interface UploadCategory {
	id: string;
	name: string;
	description: string;
	accepted: readonly string[];
	sizeNote: string;
	required: boolean;
}

const IMAGES = ['image/jpeg', 'image/png'];

export const UPLOAD_CATEGORIES: readonly UploadCategory[] = [
	{
		id: 'photos',
		name: 'Compliance Photos',
		description: 'Installation photos for MCS compliance and job verification',
		accepted: [...IMAGES, 'image/heic'],
		sizeNote: '20MB per file',
		required: true
	},
	{
		id: 'certificates',
		name: 'Certifications',
		description: 'Professional certifications and qualifications',
		accepted: ['application/pdf', ...IMAGES],
		sizeNote: '10MB per file',
		required: true
	},
	{
		id: 'identity',
		name: 'ID Documents',
		description: 'Passport, driving license, or right to work documents',
		accepted: ['application/pdf', ...IMAGES],
		sizeNote: '5MB per file',
		required: true
	},
	{
		id: 'invoices',
		name: 'Invoices',
		description: 'Invoices and payment requests for completed work',
		accepted: ['application/pdf', ...IMAGES],
		sizeNote: '5MB per file',
		required: false
	},
	{
		id: 'warranty',
		name: 'Warranty Documents',
		description: 'Product warranty cards and manufacturer documentation',
		accepted: ['application/pdf'],
		sizeNote: '10MB per file',
		required: false
	},
	{
		id: 'other',
		name: 'Other Documents',
		description: 'Any other supporting documentation',
		accepted: ['application/pdf', ...IMAGES, 'application/msword'],
		sizeNote: '10MB per file',
		required: false
	}
];

const TIPS: Record<string, readonly string[]> = {
	photos: ['• Ensure good lighting and clear focus', '• Include all required angles (front, side, label shots)', '• Capture serial numbers clearly'],
	certificates: ['• Upload full certificate, not cropped versions', '• Ensure expiry dates are visible', '• Include front and back if applicable'],
	identity: ['• All text must be clearly readable', '• No glare or reflections on the document', '• Include both sides of the document']
};
const GENERAL_TIPS = ['• Ensure documents are complete and legible', '• Use PDF format when possible for best quality'];

export const tipsFor = (id: string): readonly string[] => TIPS[id] ?? GENERAL_TIPS;

/** "Accepted formats: JPEG, PNG, HEIC": each type's sub-type in capitals. */
export const acceptedFormats = (types: readonly string[]) =>
	`Accepted formats: ${types.map((type) => type.slice(type.indexOf('/') + 1).toUpperCase()).join(', ')}`;

/** Files chosen here are not sent anywhere, and each row says where to send them. */
export const NOT_STORED = 'Not stored here: send documents from Documents.';
