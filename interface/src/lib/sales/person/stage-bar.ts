// The stage bar of the Details tab: which stage buttons show, which act, and their tooltips.

import { isOpenStage, stageLabel } from '$lib/sales-data/vocabulary';

/** What the stage pill and the stage bar are given: the stage, and the writes they may ask for. */
export interface StageControls {
	stage: string;
	closedReason: string | null;
	archivedHere: boolean;
	locked: boolean;
	busy: boolean;
	/** Answers whether the change went through. */
	onstage: (body: Record<string, unknown>, key?: string) => Promise<boolean>;
	onarchive: (body: { reason: string; note?: string }) => Promise<boolean>;
	onreactivate: () => void;
}

export interface StageButton {
	stage: string;
	label: string;
	/** `current` marks where it is; `action` asks for the change; `dim` does nothing. */
	role: 'current' | 'action' | 'dim';
	tip: string;
}

const SETS_ITSELF: Record<string, string> = {
	new: 'Where an enquiry starts. Reopen brings a closed one back here.',
	connected: 'Sets itself when you speak to them or they reply.',
	survey_booked: 'Sets itself when a survey is booked.',
	quoted: 'Sets itself when a quote is sent.',
	no_response: 'Sets itself when nobody could be reached in time.',
	sold_on: 'Set when the enquiry is passed on.'
};

const ACTION_TIPS: Record<string, string> = {
	won: 'Mark it Won: the quote is accepted and a job starts.',
	lost: 'Mark it Lost, with the reason.',
	cancelled: 'Mark it Cancelled, with the reason.'
};

export function stageButtons(stage: string): StageButton[] {
	const shown = ['new', 'connected', 'survey_booked', 'quoted', 'won', 'lost'];
	if (['no_response', 'cancelled', 'sold_on'].includes(stage)) shown.push(stage);
	if (stage === 'won') shown.push('cancelled');
	const open = isOpenStage(stage);
	return shown.map((s) => {
		const acts = (open && (s === 'won' || s === 'lost')) || (stage === 'won' && s === 'cancelled');
		let tip: string;
		if (s === stage) tip = 'Where this enquiry is now.';
		else if (acts) tip = ACTION_TIPS[s];
		else if (s === 'won' || s === 'lost') tip = 'Reopen the enquiry first.';
		else tip = SETS_ITSELF[s] ?? 'Sets itself.';
		return { stage: s, label: stageLabel(s), role: s === stage ? 'current' : acts ? 'action' : 'dim', tip };
	});
}

/** Reactivate, Reopen and Archive beside the stages; archive and reactivate only without a lock owner. */
export function stageExtras(stage: string, archivedHere: boolean, locked: boolean): { id: 'reactivate' | 'reopen' | 'archive'; label: string; tip: string }[] {
	const extras: { id: 'reactivate' | 'reopen' | 'archive'; label: string; tip: string }[] = [];
	if (archivedHere && !locked) extras.push({ id: 'reactivate', label: 'Reactivate', tip: 'Reactivate: back on the lists, at New' });
	if (['lost', 'no_response', 'cancelled'].includes(stage)) extras.push({ id: 'reopen', label: 'Reopen', tip: 'Reopen: the enquiry starts again at New' });
	if (!archivedHere && !locked) extras.push({ id: 'archive', label: 'Archive', tip: 'Archive: a duplicate, spam, not one to work' });
	return extras;
}
