// The plan's three files, drawn in the page: the SVG as text, the PNG of it
// drawn on a canvas, and a PDF around a JPEG of that canvas. Nothing is
// handed back unless every file was made.

import type { LengthUnit } from '../lengths';
import type { SurveyView } from '../types';
import { PLAN_FORMATS, planFileName, surveyTitle, type PlanFormat } from './file-names';
import { planPdf } from './plan-pdf';
import { planSvg } from './plan-svg';
import { drawPicture, encodePicture } from './raster';

export interface PlanFile {
	format: PlanFormat;
	fileName: string;
	contentType: string;
	bytes: Uint8Array;
}

export interface PlanFileOptions {
	unit: LengthUnit;
	now: Date;
	/** The branded firm's display name. */
	firm: string;
}

export const JPEG_QUALITY = 0.92;

/** The PDF, PNG and SVG of the survey's plan, or none when no room can be drawn. */
export async function buildPlanFiles(view: SurveyView, options: PlanFileOptions): Promise<PlanFile[]> {
	const drawing = planSvg(view, options);
	if (!drawing) return [];
	const picture = await drawPicture(drawing.svg, drawing.pageWidth, drawing.pageHeight);
	const png = await encodePicture(picture.canvas, 'image/png');
	const jpeg = await encodePicture(picture.canvas, 'image/jpeg', JPEG_QUALITY);
	const title = `${surveyTitle(view.meta.name)} plan`;
	const bytes: Record<PlanFormat, Uint8Array> = {
		pdf: planPdf(jpeg, picture.width, picture.height, { title, producer: `${options.firm} survey app` }),
		png,
		svg: new TextEncoder().encode(drawing.svg)
	};
	return PLAN_FORMATS.map((row) => ({
		format: row.format,
		fileName: planFileName(view.meta.name, row.extension),
		contentType: row.contentType,
		bytes: bytes[row.format]
	}));
}
