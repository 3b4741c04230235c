// The native media records, as the command table's generated types give them.

export type {
	AnalysisResult,
	CompressionSettings,
	DetectedObject,
	MediaFile,
	MediaStats,
	StoredAnalysis as MediaAnalysisRecord,
	MediaUploadInputInput as MediaUploadInput
} from '$lib/native/commands.gen';

/** The gallery's filter: every member the page sets, always present. */
export interface MediaFilter {
	file_type: string | null;
	favorites_only: boolean;
	job_id: string | null;
	unassigned_only: boolean;
	search: string | null;
	limit: number | null;
	offset: number | null;
}
