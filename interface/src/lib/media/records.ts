// The native media records as the media and analysis commands write them.

export interface DetectedObject {
	label: string;
	confidence: number;
	box_2d: number[];
	[member: string]: unknown;
}

export interface AnalysisResult {
	profile: string;
	success: boolean;
	error?: string | null;
	suggested_file_type?: string | null;
	caption?: string | null;
	suggested_tags?: string[] | null;
	extracted_text?: string | null;
	detected_objects?: DetectedObject[] | null;
	segmented_objects?: unknown[] | null;
	image_width?: number | null;
	image_height?: number | null;
	raw_response?: string | null;
	quality_assessment?: Record<string, unknown> | null;
	relevance_assessment?: Record<string, unknown> | null;
	overlay_metadata?: Record<string, unknown> | null;
	model_used?: string | null;
}

export interface MediaAnalysisRecord {
	id: string;
	media_file_id: string;
	profile: string;
	analysis_data: Partial<AnalysisResult> | null;
	[member: string]: unknown;
}

export interface MediaFile {
	id: string;
	filename: string;
	original_filename?: string | null;
	file_type: string;
	tags?: string | null;
	job_id?: string | null;
	phase?: string | null;
	cloud_filename?: string | null;
	[member: string]: unknown;
}

export interface MediaFilter {
	file_type: string | null;
	favorites_only: boolean;
	job_id: string | null;
	search: string | null;
	limit: number | null;
	offset: number | null;
}

export interface MediaUploadInput {
	[member: string]: unknown;
}

export interface CompressionSettings {
	enabled: boolean;
	quality: number;
}
