// The demo world of `make demo`: one company with an office user and a field
// user. Screens that need data to show add a few rows of their own here.

import { salesRow } from '../../interface/e2e/fake-website-sales.mjs';

export const OFFICE = { uid: 'demo-office', email: 'office@brightwell.test', password: 'office-demo-1', role: 'admin' };
export const FIELD = { uid: 'demo-field', email: 'field@brightwell.test', password: 'field-demo-1', role: 'engineer' };

/** @type {import('./signed-in.mjs').World} */
export const DEMO_WORLD = {
	project: 'brightwell-demo',
	apiKey: 'AIzaSyFakeDemo0Web0Api0Key000000000000',
	// Its id is one the interface knows a web service for, so the website screens show.
	company: { id: 'solvaro', name: 'Brightwell Homes' },
	users: [OFFICE, FIELD]
};

/**
 * The demo's website rows: test-results requests for the field user, one to
 * fill in with a board and a circuit over its limit, one already submitted;
 * and three people of the sales side to find and attach a plan to.
 * @param {{
 *   testResults: ReturnType<typeof import('../../interface/e2e/fake-website-test-results.mjs').testResultsRoutes>,
 *   sales: ReturnType<typeof import('../../interface/e2e/fake-website-sales.mjs').salesRoutes>
 * }} website
 */
export function seedDemoWebsite(website) {
	website.sales.people.push(
		salesRow(104, { name: 'Ella Ember', postcode: 'BR1 4XY', address: '7 Orchard Row', email: 'ella.ember@example.com' }),
		salesRow(105, { name: 'Farid Finch', postcode: 'BR2 6PL', address: '3 Mill Lane', sales: { stage: 'connected' } }),
		salesRow(106, { name: 'Grace Gale', postcode: 'BR3 1QA', address: '12 Station Street', sales: { stage: 'survey_booked' } })
	);
	const circuit = {
		id: 'c1', boardId: 'b1', number: '1', designation: 'Kitchen sockets', wiringType: 'A', liveCsa: '2.5', cpcCsa: '1.5',
		ocpdBs: '61009', ocpdType: 'B', ocpdRatingA: '32', ocpdKa: '6', rcdType: 'A', rcdIdnMa: '30', r1r2: '0.6',
		testVoltageV: '500', irLiveEarth: '>999', irLiveLive: '>999', polarity: 'yes', zs: '1.18', rcdTimeMs: '24'
	};
	website.testResults.add({
		id: 'tr-demo-1', jobNumber: 'BW-1042', address: '7 Orchard Row', postcode: 'BR1 4XY', jobType: 'Consumer unit change',
		assigneeName: 'Field Demo', issues: { errors: 1, warnings: 0 }, revision: 2,
		values: {
			testDate: '2026-09-15',
			supply: { earthing: 'TN-C-S', phases: '1', polarityConfirmed: 'yes', ipfKa: '1.2', ze: '0.19', supplyDeviceBs: '1361', supplyDeviceRatingA: '100', mainSwitchLocation: 'Hall cupboard' },
			conductors: { earthingConductorCsa: '16', bondingConductorCsa: '10', supplyConductorCsa: '25' },
			boards: [{ id: 'b1', role: 'new', location: 'Hall cupboard', ways: '10', zdb: '0.21', spdType: 'T2', photoIds: [] }],
			circuits: [circuit]
		}
	});
	website.testResults.add({
		id: 'tr-demo-2', kind: 'napit-meiwc', jobNumber: 'BW-1038', address: '3 Mill Lane', postcode: 'BR2 6PL', jobType: 'Extra socket',
		assigneeName: 'Field Demo', status: 'submitted', submittedAt: '2026-09-12T15:20:00.000Z', canEdit: false, canReopen: true
	});
}
