// The website paths the screens call, written against the website base.

import { WEBSITE_BASE } from './client';

const api = (path: string) => `${WEBSITE_BASE}/api/solvaro/${path}`;

export const endpoints = {
	subcontractors: api('subcontractors'),
	subcontractorApproval: (id: string) => api(`subcontractors/${encodeURIComponent(id)}/approval`),
	applications: api('applications'),
	roofAnalyse: api('roof-designs/analyse'),
	roofDesigns: api('roof-designs'),
	roofDesign: (id: string) => api(`roof-designs/${encodeURIComponent(id)}`),
	customers: api('customers'),
	placesAutocomplete: api('places/autocomplete'),
	roofLocate: api('roof-designs/locate'),
	roofPlot: api('roof-designs/plot'),
	roofSatellite: api('places/satellite')
};
