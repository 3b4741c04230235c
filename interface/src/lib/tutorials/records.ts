// The office's tutorials and courses as the website sends them, read
// guarded: an entry that breaks a rule is dropped, never shown half-read.

import { isFiniteNumber, isObject, items, text } from '$lib/records/read';

export type TutorialVideo = { kind: 'youtube'; youtubeId: string } | { kind: 'file'; url: string };

export interface StepImage {
	url: string;
	alt: string;
	kind: 'gif' | 'image';
	width?: number;
	height?: number;
}

export interface Step {
	text: string;
	note?: string;
	image: StepImage | null;
}

export interface Tutorial {
	id: string;
	title: string;
	slug: string;
	description: string;
	group: string;
	order: number;
	lengthSeconds: number | null;
	video: TutorialVideo | null;
	steps: Step[];
	watched: boolean;
}

export interface Stage {
	title: string;
	description: string;
	tutorialIds: string[];
}

export interface Course {
	id: string;
	title: string;
	description: string;
	stages: Stage[];
	startHere: boolean;
}

export interface Library {
	tutorials: Tutorial[];
	courses: Course[];
}

export const EMPTY_LIBRARY: Library = { tutorials: [], courses: [] };

const isSecure = (v: unknown): v is string => typeof v === 'string' && v.startsWith('https://');

const YOUTUBE_ID = /^[A-Za-z0-9_-]{6,20}$/;

export function readVideo(value: unknown): TutorialVideo | null {
	if (!isObject(value)) return null;
	if (value.kind === 'youtube' && typeof value.youtubeId === 'string' && YOUTUBE_ID.test(value.youtubeId)) {
		return { kind: 'youtube', youtubeId: value.youtubeId };
	}
	if (value.kind === 'file' && isSecure(value.url)) return { kind: 'file', url: value.url };
	return null;
}

export function readStepImage(value: unknown): StepImage | null {
	if (!isObject(value) || !isSecure(value.url)) return null;
	const image: StepImage = { url: value.url, alt: text(value.alt), kind: value.kind === 'gif' ? 'gif' : 'image' };
	if (isFiniteNumber(value.width) && isFiniteNumber(value.height) && value.width > 0 && value.height > 0) {
		image.width = value.width;
		image.height = value.height;
	}
	return image;
}

function readStep(value: unknown): Step | null {
	if (!isObject(value) || typeof value.text !== 'string') return null;
	const step: Step = { text: value.text, image: readStepImage(value.image) };
	if (typeof value.note === 'string' && value.note !== '') step.note = value.note;
	return step;
}

export function readTutorial(value: unknown): Tutorial | null {
	if (!isObject(value) || typeof value.id !== 'string' || value.id === '' || typeof value.title !== 'string') return null;
	return {
		id: value.id,
		title: value.title,
		slug: text(value.slug),
		description: text(value.description),
		group: text(value.group),
		order: isFiniteNumber(value.order) ? value.order : 0,
		lengthSeconds: isFiniteNumber(value.lengthSeconds) && value.lengthSeconds > 0 ? value.lengthSeconds : null,
		video: readVideo(value.video),
		steps: items(value.steps)
			.map(readStep)
			.filter((s): s is Step => s !== null),
		watched: value.watched === true
	};
}

function readCourse(value: unknown, known: Set<string>): Course | null {
	if (!isObject(value) || typeof value.id !== 'string' || value.id === '') return null;
	return {
		id: value.id,
		title: text(value.title),
		description: text(value.description),
		stages: items(value.stages)
			.filter(isObject)
			.map((stage) => ({
				title: text(stage.title),
				description: text(stage.description),
				tutorialIds: items(stage.tutorialIds).filter((id): id is string => typeof id === 'string' && known.has(id))
			})),
		startHere: value.startHere === true
	};
}

/** The library of an answer; courses name only tutorials that are in it. */
export function readLibrary(answer: unknown): Library {
	const fields = isObject(answer) ? answer : {};
	const tutorials = items(fields.tutorials)
		.map(readTutorial)
		.filter((t): t is Tutorial => t !== null);
	const known = new Set(tutorials.map((t) => t.id));
	const courses = items(fields.courses)
		.map((c) => readCourse(c, known))
		.filter((c): c is Course => c !== null);
	return { tutorials, courses };
}

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

/** "2 steps" for a tutorial without video, "2:05" for one with; '' when nothing is known. */
export function lengthLabel(tutorial: Tutorial): string {
	if (!tutorial.video) return tutorial.steps.length > 0 ? plural(tutorial.steps.length, 'step', 'steps') : '';
	if (tutorial.lengthSeconds === null) return '';
	const seconds = Math.round(tutorial.lengthSeconds);
	return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}

/** Whether opening the tutorial needs addresses that may have expired: a file video or a step picture. */
export const usesFiles = (tutorial: Tutorial) => tutorial.video?.kind === 'file' || tutorial.steps.some((s) => s.image !== null);

/** Runs of tutorials with the same group, in the order received. */
export function groupRuns(tutorials: Tutorial[]): { group: string; tutorials: Tutorial[] }[] {
	const runs: { group: string; tutorials: Tutorial[] }[] = [];
	for (const tutorial of tutorials) {
		const last = runs.at(-1);
		if (last && last.group === tutorial.group) last.tutorials.push(tutorial);
		else runs.push({ group: tutorial.group, tutorials: [tutorial] });
	}
	return runs;
}
