// What the export benchmark times: the drawing alone and the three files.
export { buildPlanFiles } from '../src/lib/survey/export/plan-files';
export { planSvg } from '../src/lib/survey/export/plan-svg';
