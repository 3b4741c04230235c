// Which files a person may be given, who may delete them, and the page's
// own record of which person each survey was sent to.

import { isOfficeRole } from '$lib/access/roles';
import { fileContentType, fileSizeText } from '../wording/person-files';

/** The most the website keeps: 25 MB. */
export const MAX_FILE_BYTES = 26_214_400;

/** Why a chosen file is refused, or null when it may be uploaded. */
export function fileRefusal(file: { name: string; type: string; size: number }): string | null {
	if (!fileContentType(file.type, file.name)) {
		return `${file.name} isn't a file the website keeps: it must be a photo (JPEG, PNG or HEIC), a PDF, a Word or Excel document, or a plan (SVG, DXF or ZIP)`;
	}
	if (file.size <= 0) return `${file.name} is empty`;
	if (file.size > MAX_FILE_BYTES) return `${file.name} is ${fileSizeText(file.size)}; the most a file can be is 25 MB`;
	return null;
}

export const canDeleteFile = (file: { createdBy: string | null }, viewer: { uid: string; role: string }) =>
	file.createdBy === viewer.uid || isOfficeRole(viewer.role);

export function fileAuthor(createdBy: string | null, viewerUid: string, staffName: (uid: string) => string | null, companyName: string): string {
	if (createdBy && createdBy === viewerUid) return 'You';
	return (createdBy && staffName(createdBy)) || `Someone at ${companyName}`;
}

export const SURVEY_PERSON_LINKS_KEY = 'kowa.surveyPersonLinks';

export interface SurveyPersonLink {
	personKey: string;
	name: string;
	at: string;
}

/** The links stored under the key; unreadable content counts as empty. */
export function readSurveyPersonLinks(stored: string | null): Record<string, SurveyPersonLink> {
	let parsed: unknown;
	try {
		parsed = JSON.parse(stored ?? '');
	} catch {
		return {};
	}
	if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed)) return {};
	const links: Record<string, SurveyPersonLink> = {};
	for (const [surveyId, value] of Object.entries(parsed)) {
		const v = value as Partial<SurveyPersonLink> | null;
		if (v && typeof v.personKey === 'string') {
			links[surveyId] = { personKey: v.personKey, name: typeof v.name === 'string' ? v.name : '', at: typeof v.at === 'string' ? v.at : '' };
		}
	}
	return links;
}

export function surveyPersonLink(storage: Pick<Storage, 'getItem'>, surveyId: string): SurveyPersonLink | null {
	return readSurveyPersonLinks(storage.getItem(SURVEY_PERSON_LINKS_KEY))[surveyId] ?? null;
}

export function linkSurveyToPerson(storage: Pick<Storage, 'getItem' | 'setItem'>, surveyId: string, link: SurveyPersonLink): void {
	const links = readSurveyPersonLinks(storage.getItem(SURVEY_PERSON_LINKS_KEY));
	links[surveyId] = link;
	storage.setItem(SURVEY_PERSON_LINKS_KEY, JSON.stringify(links));
}
