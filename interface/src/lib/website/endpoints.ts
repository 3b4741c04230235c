// The website paths the screens call, written against the website base.

import { WEBSITE_BASE } from './client';

const api = (path: string) => `${WEBSITE_BASE}/api/solvaro/${path}`;
const admin = (path: string) => `${WEBSITE_BASE}/api/admin/${path}`;
const lead = (id: string) => `leads/${encodeURIComponent(id)}`;

export const endpoints = {
	subcontractors: api('subcontractors'),
	subcontractorApproval: (id: string) => api(`subcontractors/${encodeURIComponent(id)}/approval`),
	applications: api('applications'),
	roofAnalyse: api('roof-designs/analyse'),
	roofDesigns: api('roof-designs'),
	roofDesign: (id: string) => api(`roof-designs/${encodeURIComponent(id)}`),
	customers: api('customers'),
	jobFiles: (id: string) => api(`jobs/${encodeURIComponent(id)}/files`),
	jobTasks: (id: string) => api(`jobs/${encodeURIComponent(id)}/tasks`),
	phaseCheck: (id: string, phase: string) => api(`jobs/${encodeURIComponent(id)}/phases/${encodeURIComponent(phase)}/validate`),
	placesAutocomplete: api('places/autocomplete'),
	roofLocate: api('roof-designs/locate'),
	roofPlot: api('roof-designs/plot'),
	roofSatellite: api('places/satellite'),
	roofLetter: (id: string) => api(`roof-designs/${encodeURIComponent(id)}/letter`),
	roofSunlight: (id: string) => api(`roof-designs/${encodeURIComponent(id)}/sunlight`),
	estimatorRoof: api('estimator/roof'),
	estimatorLayout: api('estimator/layout'),
	estimatorEstimate: api('estimator/estimate'),
	estimatorExport: api('estimator/export'),
	estimatorEmail: (savedId: string) => api(`estimator/saved/${encodeURIComponent(savedId)}/email`),
	leadEstimate: (id: string) => api(`${lead(id)}/estimate`),
	lead: (id: string) => api(lead(id)),
	leadActivities: (id: string) => api(`${lead(id)}/activities`),
	leadGoToCalls: (id: string) => api(`${lead(id)}/goto-calls`),
	leadEmail: (id: string) => api(`${lead(id)}/email`),
	leadSms: (id: string) => api(`${lead(id)}/sms`),
	leadSearch: api('leads/search'),
	messageTemplates: api('message-templates'),
	fieldJobs: (jobId: string) => api(`v2/jobs/${encodeURIComponent(jobId)}/field-jobs`),
	testResults: api('test-results'),
	testResult: (id: string) => api(`test-results/${encodeURIComponent(id)}`),
	testResultPhotos: (id: string, boardId: string) =>
		api(`test-results/${encodeURIComponent(id)}/photos?board=${encodeURIComponent(boardId)}`),
	testResultSubmit: (id: string) => api(`test-results/${encodeURIComponent(id)}/submit`),
	testResultReopen: (id: string) => api(`test-results/${encodeURIComponent(id)}/reopen`),
	forms: api('forms'),
	form: (id: string, version?: number) => api(`forms/${encodeURIComponent(id)}${version === undefined ? '' : `?version=${version}`}`),
	formSubmit: (id: string) => api(`forms/${encodeURIComponent(id)}/submissions`),
	formSubmissions: api('forms/submissions'),
	formSubmission: (id: string) => api(`forms/submissions/${encodeURIComponent(id)}`),
	formUploads: api('forms/uploads'),
	formJob: (number: string) => api(`forms/jobs?number=${encodeURIComponent(number)}`),
	posts: admin('posts'),
	post: (slug: string) => admin(`posts/${encodeURIComponent(slug)}`),
	postImages: admin('posts/images'),
	postImagesOf: (slug: string) => admin(`posts/images?slug=${encodeURIComponent(slug)}`),
	tutorials: api('v2/tutorials'),
	tutorialWatched: (id: string) => api(`v2/tutorials/${encodeURIComponent(id)}/watched`),
	hubCounts: api('v2/hub-counts'),
	calendar: (from: string, to: string) => api(`v2/calendar?from=${encodeURIComponent(from)}&to=${encodeURIComponent(to)}`),
	myTodos: api('v2/me/todos?state=open'),
	repTodos: (uid: string, state: string) => api(`v2/reps/${encodeURIComponent(uid)}/todos?state=${encodeURIComponent(state)}`),
	repTodo: (uid: string, id: string, action: 'move' | 'take') =>
		api(`v2/reps/${encodeURIComponent(uid)}/todos/${encodeURIComponent(id)}/${action}`),
	myTodoDone: (id: string) => api(`v2/me/todos/${encodeURIComponent(id)}/done`),
	emailInbox: (view: string, box: string | null) =>
		api(`v2/email-inbox?view=${encodeURIComponent(view)}${box ? `&box=${encodeURIComponent(box)}` : ''}`),
	emailThread: (key: string) => api(`v2/email-inbox/${encodeURIComponent(key)}`),
	emailReply: (key: string) => api(`v2/email-inbox/${encodeURIComponent(key)}/reply`),
	emailRead: (mailId: string) => api(`v2/email-inbox/emails/${encodeURIComponent(mailId)}`),
	activityFigures: (kind: 'summary' | 'profile' | 'team', period?: string) =>
		api(`activity/${kind}${period ? `?period=${encodeURIComponent(period)}` : ''}`),
	callInbox: api('inbox'),
	team: (path = '') => api(`team${path}`),
	phaseSubmissions: api('phase-submissions'),
	phaseReview: (jobId: string, phase: string) =>
		api(`jobs/${encodeURIComponent(jobId)}/phases/${encodeURIComponent(phase)}/review`),
	jobAssign: (jobId: string) => api(`jobs/${encodeURIComponent(jobId)}/assign`),
	leadSiteImage: (id: string, type: 'satellite' | 'streetview') =>
		admin(`${lead(id)}/survey-image?type=${encodeURIComponent(type)}`)
};
