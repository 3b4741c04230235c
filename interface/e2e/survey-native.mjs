// The survey commands of a browser test answered by the real program: one
// solvaro-invoke process answers them against one data folder signed in by a remembered
// identity, so the page receives the views the program really makes. A test
// scripts a command in the page with `__SOLVARO_MOCK__.answer` to override it.

import { InvokeProcess } from '../src/lib/survey/testing/invoke-process.js';

export const SURVEY_COMMANDS = [
	'list_surveys',
	'create_survey',
	'delete_survey',
	'set_survey_status',
	'get_survey_display',
	'append_survey_op',
	'append_survey_ops',
	'undo_survey_op',
	'redo_survey_ops',
	'survey_set_wall_length',
	'survey_next_wall_preview',
	'survey_slide_wall_preview',
	'survey_slide_wall',
	'survey_mirror_room',
	'survey_join_to_start',
	'survey_stamp_room',
	'survey_stamp_house',
	'survey_archetypes',
	'survey_hit_test',
	'survey_hit_wall',
	'survey_door_join',
	'survey_anchor_placement',
	'survey_set_fixture_size',
	'survey_turn_fixture',
	'survey_move_fixture',
	'survey_fixture_kinds',
	'survey_add_fixture',
	'survey_fixture_run_preview',
	'survey_add_fixture_run',
	'survey_wall_templates',
	'survey_roof_templates',
	'survey_heat_library',
	'survey_sheet_turn',
	'survey_laser_shot'
];

export class SurveyNative extends InvokeProcess {
	constructor() {
		super('survey-e2e-');
	}

	ok(command, args) {
		const answer = this.reply(command, args);
		if ('err' in answer) throw new Error(`${command}: ${answer.err}`);
		return answer.ok;
	}

	/** Answers the page's survey commands from this program. Call before the page's first navigation. */
	async serve(context, page) {
		await page.exposeFunction('__surveyNative', (command, args) => this.reply(command, args));
		await context.addInitScript((commands) => {
			const mock = window.__SOLVARO_MOCK__;
			for (const command of commands) {
				mock.answer(command, async (args) => {
					const answer = await window.__surveyNative(command, args ?? {});
					if ('err' in answer) throw answer.err;
					return answer.ok;
				});
			}
		}, SURVEY_COMMANDS);
	}
}
