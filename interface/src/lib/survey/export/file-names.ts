// The plan's export formats and the names its files take.

export type PlanFormat = 'pdf' | 'png' | 'svg';

export interface FormatRow {
	format: PlanFormat;
	label: string;
	note: string;
	contentType: string;
	extension: string;
}

export const PLAN_FORMATS: FormatRow[] = [
	{ format: 'pdf', label: 'PDF', note: 'One A4 page, opens anywhere', contentType: 'application/pdf', extension: 'pdf' },
	{ format: 'png', label: 'Image (PNG)', note: 'A picture of the plan', contentType: 'image/png', extension: 'png' },
	{ format: 'svg', label: 'Drawing (SVG)', note: 'Sharp at any size', contentType: 'image/svg+xml', extension: 'svg' }
];

// Characters no file system takes in a name, and control characters.
const UNSAFE = /[\\/:*?"<>|\p{Cc}]+/gu;

/** The survey's name as it heads the drawing: trimmed, "Survey" when empty. */
export function surveyTitle(name: string): string {
	return name.trim() || 'Survey';
}

/** "A/B: plan" → "A B plan plan.pdf". */
export function planFileName(surveyName: string, extension: string): string {
	const safe = surveyName.replace(UNSAFE, ' ').replace(/ +/g, ' ').trim();
	return `${safe || 'Survey'} plan.${extension}`;
}
