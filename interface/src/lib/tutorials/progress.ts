// How far the user is through a course: each tutorial counts once, however
// many stages name it.

import type { Course, Stage, Tutorial } from './records';

export interface Progress {
	ids: string[];
	done: number;
	total: number;
	next: string | null;
}

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

function progressOf(ids: string[], watched: (id: string) => boolean): Progress {
	const unique = [...new Set(ids)];
	const done = unique.filter(watched).length;
	return { ids: unique, done, total: unique.length, next: unique.find((id) => !watched(id)) ?? null };
}

/** A lookup of which tutorials are watched. */
export function watchedIn(tutorials: Tutorial[]): (id: string) => boolean {
	const watched = new Set(tutorials.filter((t) => t.watched).map((t) => t.id));
	return (id) => watched.has(id);
}

export const courseProgress = (course: Course, watched: (id: string) => boolean) =>
	progressOf(
		course.stages.flatMap((s) => s.tutorialIds),
		watched
	);

export const stageProgress = (stage: Stage, watched: (id: string) => boolean) => progressOf(stage.tutorialIds, watched);

export const finished = (progress: Progress) => progress.total > 0 && progress.done === progress.total;

/** "2 stages · 3 tutorials · 1 done", or "… · all done". */
export function courseSummary(course: Course, progress: Progress): string {
	const state = finished(progress) ? 'all done' : `${progress.done} done`;
	return `${plural(course.stages.length, 'stage', 'stages')} · ${plural(progress.total, 'tutorial', 'tutorials')} · ${state}`;
}

/** Done as a whole percentage of the total; 0 for an empty course. */
export const percent = (progress: Progress) => (progress.total === 0 ? 0 : Math.round((progress.done / progress.total) * 100));

/** The first course marked to start with, unless it is finished. */
export function startHere(courses: Course[], watched: (id: string) => boolean): Course | null {
	const course = courses.find((c) => c.startHere);
	return course && !finished(courseProgress(course, watched)) ? course : null;
}
