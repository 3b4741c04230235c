// The demo world of `make demo`: one company with an office user and a field
// user. Screens that need data to show add a few rows of their own here.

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
