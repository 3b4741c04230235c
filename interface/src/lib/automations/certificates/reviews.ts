// Certificate reviews as the website sends them, read strictly (sections and
// boxes must be lists, each box with a section and key), and the words of
// their stages and box states.

import { ukWhen } from '../when';
import { UnreadableAnswer } from './runs';
import { plural } from './wording';
import { fields, numOrNull, written, type Json } from '$lib/records/read';

export const REVIEW_STAGES: Record<string, string> = { waiting: 'Waiting for review', revising: 'With the M5', approved: 'Approved', sent_back: 'Rejected' };
export const STAGE_ORDER = ['waiting', 'revising', 'approved', 'sent_back'];
export const BOX_STATES: Record<string, string> = {
	not_entered: 'not in FastTest yet',
	differs: 'differs from the job',
	blank: 'the job doesn’t give it',
	constant: 'a default, not this job’s'
};
export const TO_TYPE_REASONS: Record<string, string> = {
	not_entered: 'not entered by the automation',
	by_hand: 'no automation for it yet',
	changed: 'changed by the reviewer'
};
export const UNSENT_STATES: Record<string, string> = { pending: 'Not sent yet', failed: "Didn't reach the M5", not_configured: 'Not sent' };

export interface Box {
	id: string;
	section: string;
	key: string;
	label: string;
	codes: string;
	type: string;
	value: string;
	hint: string;
	source: string;
	state: string;
	expected: string;
}

export interface Review {
	id: string;
	revision: number;
	stage: string;
	jobNumber: string;
	title: string;
	address: string;
	electrician: string;
	installDate: string;
	certificate: string;
	canDecide: boolean;
	correctionsBy: string;
	saved: { taken: boolean; revision: number; corrections: { section: string; key: string; to: string }[]; note: string } | null;
	sections: { title: string; boxes: Box[] }[];
	corrections: { section: string; key: string; from: string; to: string }[];
	correctionsNote: string;
	decidedBy: string;
	decidedAt: string;
	reason: string;
	readyToMaster: boolean;
	unsent: { eventId: string; state: string; error: string }[];
	toType: { section: string; key: string; label: string; value: string; why: string }[];
	issues: ReviewIssue[];
	otherNotes: string[];
	approvedRevision: number;
	reviewSeconds: number | null;
	awaitingRedraft: number | null;
	hasDraft: boolean;
	draftError: string;
	previews: { n: number; title: string }[];
	runId: string;
}

export interface ReviewIssue {
	kind: string;
	code: string;
	meaning: string;
	/** What it is about: its own words, else the fields it names. */
	about: string;
	values: string;
}

const list = (v: unknown): unknown[] => {
	if (v === undefined || v === null) return [];
	if (!Array.isArray(v)) throw new UnreadableAnswer();
	return v;
};
const num = (v: unknown) => {
	if (v === undefined || v === null) return 0;
	if (typeof v !== 'number') throw new UnreadableAnswer();
	return v;
};

function readBox(v: unknown): Box {
	const b = fields(v);
	if (typeof b.section !== 'string' || typeof b.key !== 'string' || !b.section || !b.key) throw new UnreadableAnswer();
	return {
		id: written(b.id) || `${b.section}.${b.key}`,
		section: b.section,
		key: b.key,
		label: written(b.label),
		codes: Array.isArray(b.codes) ? b.codes.map(written).join(', ') : written(b.codes),
		type: written(b.type) || 'text',
		value: written(b.value),
		hint: written(b.hint),
		source: written(b.source),
		state: written(b.state),
		expected: written(b.expected)
	};
}

/** Values as one line: a list joined, an object as "name: value" pairs. */
function valuesText(v: unknown): string {
	if (Array.isArray(v)) return v.map(written).filter(Boolean).join(', ');
	if (v && typeof v === 'object')
		return Object.entries(v as Json)
			.map(([k, x]) => `${k}: ${written(x)}`)
			.join('; ');
	return written(v);
}

function readIssue(v: unknown): ReviewIssue {
	const i = fields(v);
	return {
		kind: written(i.kind),
		code: written(i.code),
		meaning: written(i.meaning),
		about: written(i.about) || valuesText(i.fields),
		values: valuesText(i.values)
	};
}

const noteText = (v: unknown) => written(v) || written(fields(v).note) || written(fields(v).text) || written(fields(v).meaning);

const change = (v: unknown) => ({ section: written(fields(v).section), key: written(fields(v).key), to: written(fields(v).to) });

export function readReview(answer: unknown): Review {
	const r = fields(fields(answer).review ?? answer);
	const saved = r.saved ? fields(r.saved) : null;
	return {
		id: written(r.id),
		revision: num(r.revision),
		stage: written(r.stage),
		jobNumber: written(r.jobNumber),
		title: written(r.title),
		address: written(r.address),
		electrician: written(r.electrician),
		installDate: written(r.installDate),
		certificate: written(r.certificate),
		canDecide: r.canDecide === true,
		correctionsBy: written(r.correctionsBy),
		saved: saved
			? { taken: saved.taken === true, revision: num(saved.revision), corrections: list(saved.corrections).map(change), note: written(saved.note) }
			: null,
		sections: list(r.sections).map((s) => ({ title: written(fields(s).title), boxes: list(fields(s).boxes).map(readBox) })),
		corrections: list(r.corrections).map((c) => ({ ...change(c), from: written(fields(c).from) })),
		correctionsNote: written(r.correctionsNote),
		decidedBy: written(r.decidedBy),
		decidedAt: written(r.decidedAt),
		reason: written(r.reason),
		readyToMaster: r.readyToMaster === true,
		unsent: list(r.unsent).map((u) => ({ eventId: written(fields(u).eventId), state: written(fields(u).state), error: written(fields(u).error) })),
		toType: list(r.toType).map((t) => ({
			section: written(fields(t).section),
			key: written(fields(t).key),
			label: written(fields(t).label),
			value: written(fields(t).value),
			why: written(fields(t).why)
		})),
		issues: list(r.issues).map(readIssue),
		otherNotes: list(r.otherNotes).map(noteText).filter(Boolean),
		approvedRevision: numOrNull(r.approvedRevision) ?? 0,
		reviewSeconds: numOrNull(r.reviewSeconds),
		awaitingRedraft: numOrNull(r.awaitingRedraft),
		hasDraft: r.hasDraft !== false,
		draftError: written(r.draftError),
		previews: list(r.previews).map((p) => ({ n: num(fields(p).n), title: written(fields(p).title) })),
		runId: written(r.runId) || written(r.id)
	};
}

export interface ReviewItem {
	id: string;
	stage: string;
	jobNumber: string;
	title: string;
	address: string;
	electrician: string;
	revision: number;
	updatedAt: string;
	savedChanges: number;
	corrections: number;
	readyToMaster: boolean;
	decidedBy: string;
	decidedAt: string;
}

export function readReviewList(answer: unknown): ReviewItem[] {
	const items = fields(answer).items;
	if (!Array.isArray(items)) throw new UnreadableAnswer();
	return items.map((v) => {
		const i = fields(v);
		return {
			id: written(i.id),
			stage: written(i.stage),
			jobNumber: written(i.jobNumber),
			title: written(i.title),
			address: written(i.address),
			electrician: written(i.electrician),
			revision: num(i.revision),
			updatedAt: written(i.updatedAt),
			savedChanges: num(i.savedChanges),
			corrections: num(i.corrections),
			readyToMaster: i.readyToMaster === true,
			decidedBy: written(i.decidedBy),
			decidedAt: written(i.decidedAt)
		};
	});
}

/** The saved state of each box: its value, or the saved correction when it belongs to this revision and is not yet taken. */
export function savedValues(review: Review): Record<string, string> {
	const values: Record<string, string> = {};
	const boxes = review.sections.flatMap((s) => s.boxes);
	for (const box of boxes) values[box.id] = box.value;
	if (review.saved && !review.saved.taken && review.saved.revision === review.revision) {
		for (const c of review.saved.corrections) {
			const box = boxes.find((b) => b.section === c.section && b.key === c.key);
			if (box) values[box.id] = c.to;
		}
	}
	return values;
}

/** Why approval is blocked now, or null. */
export function approvalBlock(review: Review, unsavedChanges: number): string | null {
	if (unsavedChanges > 0 && review.correctionsBy === 'redraft') return 'Save your changes: the M5 puts them in the next draft';
	const saved = review.saved && !review.saved.taken ? review.saved.corrections.length : 0;
	if (review.correctionsBy === 'redraft' && saved > 0) return `${saved} saved change${saved === 1 ? '' : 's'} not yet in the certificate`;
	return null;
}

/** How long a review took: seconds under 90, else whole minutes. */
export const reviewedIn = (seconds: number) => (seconds < 90 ? `${Math.round(seconds)} seconds` : `${Math.round(seconds / 60)} minutes`);

/** The part of an address before "@". */
export const who = (email: string) => email.split('@')[0];

/** The text after an action: the failed hand-off to the M5 is said plainly. */
export function actionOutcome(answer: unknown, fallback: string): string {
	const a = fields(answer);
	if (a.sent === 'failed') return `${written(a.text) || 'Saved'}, but the message didn't reach the M5: send it again below.`;
	return written(a.text) || written(a.done) || fallback;
}

/** The lines under a review's stage: where it stands, and for an approved one who approved which draft. */
export function stageLines(r: Review): string[] {
	const pending = r.saved && !r.saved.taken ? r.saved.corrections.length : 0;
	const next = r.awaitingRedraft ?? r.revision + 1;
	if (r.stage === 'waiting') return ['Not mastered', `Draft ${r.revision} ready`, pending ? plural(pending, 'saved change') : ''].filter(Boolean);
	if (r.stage === 'revising') return [`Waiting for draft ${next}`, `${plural(pending, 'change')} to draft ${next}`];
	if (r.stage === 'sent_back') return [`Rejected by ${who(r.decidedBy)} ${ukWhen(r.decidedAt)}.`, r.reason].filter(Boolean);
	if (r.stage !== 'approved') return [];
	const state = r.readyToMaster
		? 'Ready to master'
		: pending && r.correctionsBy === 'redraft'
			? `${plural(pending, 'saved change')} not yet in the certificate`
			: r.corrections.length
				? `${plural(r.corrections.length, 'correction')} not applied`
				: '';
	const took = r.reviewSeconds !== null ? ` · reviewed in ${reviewedIn(r.reviewSeconds)}` : '';
	return [state, `Draft ${r.approvedRevision || r.revision} · ${who(r.decidedBy)} ${ukWhen(r.decidedAt)}${took}`].filter(Boolean);
}
