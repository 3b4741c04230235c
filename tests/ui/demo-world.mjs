// The demo world of `make demo`: one company with an office user, a field
// engineer and a subcontractor with a job to send in. Screens that need data
// to show add a few rows of their own here.

import { execFile } from 'node:child_process';
import { mkdir, rm, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { certificateRun, sentBoardCheck } from '../../interface/e2e/fake-website-automations.mjs';
import { salesRow } from '../../interface/e2e/fake-website-sales.mjs';
import { appointmentRequest } from '../../interface/e2e/fake-website-calendar.mjs';
import { colleague, hubCounts, hubView } from '../../interface/e2e/fake-website-hub.mjs';
import { inboxPerson } from '../../interface/e2e/fake-website-activity.mjs';
import { salesJob } from '../../interface/e2e/fake-website-pipeline.mjs';
import { makePng } from './png.mjs';

// Each a person, so the screens that greet or name him read as they would for real staff.
export const OFFICE = { uid: 'demo-office', name: 'Olivia Grant', email: 'olivia.grant@brightwell.test', password: 'office-demo-1', role: 'admin' };
export const FIELD = { uid: 'demo-field', name: 'Finn Walsh', email: 'finn.walsh@brightwell.test', password: 'field-demo-1', role: 'engineer' };
export const SUBCONTRACTOR = { uid: 'demo-sub', name: 'Dan Cole', email: 'dan@coleheating.test', password: 'sub-demo-1', role: 'subcontractor' };

/**
 * A cloud photo of BW-1042, drawn here and carried in its address: the web
 * view loads pictures itself, so a cloud host the fakes stand in for would
 * never answer it.
 * @param {'roof' | 'inverter'} subject
 */
function demoPhoto(subject) {
	const roof = (x, y) => {
		if (y < 40 + x / 4) return [150 + (y >> 1), 200 + (y >> 2), 240];
		// Two rows of panels on the tiles, their frames light.
		const panel = x > 30 && x < 130 && y > 76 && y < 110 && (x - 30) % 25 > 1 && (y - 76) % 17 > 1;
		return panel ? [25, 40, 90] : [120, 60, 50];
	};
	const inverter = (x, y) => {
		if (x > 50 && x < 110 && y > 20 && y < 100) return x > 65 && x < 95 && y > 35 && y < 50 ? [40, 160, 90] : [235, 235, 230];
		return [200, 180, 150];
	};
	const picture = makePng(160, 120, subject === 'roof' ? roof : inverter);
	return `data:image/png;base64,${picture.toString('base64')}`;
}

/**
 * The subcontractor's install day: Monday of this week in the UK, 08:00 to
 * 16:00 UTC, so his job always falls in the week his calendar opens on.
 */
const INSTALL_DAY = (() => {
	const today = new Date().toLocaleDateString('en-CA', { timeZone: 'Europe/London' });
	const monday = new Date(`${today}T08:00:00.000Z`);
	monday.setUTCDate(monday.getUTCDate() - ((monday.getUTCDay() + 6) % 7));
	return { start: monday.toISOString(), end: new Date(monday.getTime() + 8 * 3_600_000).toISOString() };
})();

/**
 * A job's workflow state as the website keeps it on the job: each phase the
 * office has seen, with its status, when and by whom it was sent in. A phase
 * unlocks once the phases before it are approved.
 * @param {string} jobId @param {Record<string, { status: string, submittedAt: string, submittedBy: string }>} [stages]
 */
function workflowState(jobId, stages = {}) {
	const seen = Object.entries(stages).at(-1);
	return {
		id: `ws_${jobId}`,
		status: 'active',
		currentStage: seen?.[0] ?? 'pre_install',
		currentStageStatus: seen?.[1].status ?? 'in_progress',
		stageExecutions: stages,
		lastUpdatedAt: seen?.[1].submittedAt ?? '2026-12-01T09:00:00.000Z'
	};
}

/** @type {import('./signed-in.mjs').World} */
export const DEMO_WORLD = {
	project: 'brightwell-demo',
	apiKey: 'AIzaSyFakeDemo0Web0Api0Key000000000000',
	// Its id is one the interface knows a web service for, so the website screens show.
	company: { id: 'solvaro', name: 'Brightwell Homes' },
	users: [OFFICE, FIELD, SUBCONTRACTOR],
	// The compliance library, its subcontractors and who has signed; leads already in the index (no
	// alert for them) and an office notice in the push feed.
	documents: {
		'complianceDocuments/demo-site-rules': {
			title: 'Site rules', description: 'How we work on customers’ homes', category: 'health-safety', tradeCategory: 'general',
			isActive: true, requiresAcknowledgment: true, version: 2, fileName: 'site-rules.pdf', fileUrl: '', uploadedAt: '2026-09-01T09:00:00.000Z'
		},
		'complianceDocuments/demo-gas': {
			title: 'Gas safety procedure', category: 'compliance', tradeCategory: 'trade_specific', requiredCapabilities: ['gas'],
			isActive: true, requiresAcknowledgment: true, fileUrl: 'https://files.brightwell.test/gas.pdf', fileName: 'gas.pdf', uploadedAt: '2026-09-03T09:00:00.000Z'
		},
		'complianceDocuments/demo-roof': {
			title: 'Working on roofs', category: 'training', tradeCategory: 'trade_specific', requiredTrades: ['solar'],
			isActive: false, requiresAcknowledgment: false, uploadedAt: '2026-08-20T09:00:00.000Z'
		},
		'subcontractors/demo-sub-1': { fullName: 'Priya Heat', trades: ['ashp'], approvalStatus: 'approved' },
		'subcontractors/demo-sub-2': { fullName: 'Tom Sparks', trade: 'Electrician', approvalStatus: 'approved' },
		'subcontractors/demo-sub-3': { companyName: 'Roofline Ltd', trade: 'roofer' },
		'users/demo-sub-1': { role: 'subcontractor', firstName: 'Priya', lastName: 'Heat', email: 'priya@heat.test', trade: 'ashp', approvalStatus: 'approved', completedJobs: 12 },
		'users/demo-sub-2': { role: 'subcontractor', firstName: 'Tom', lastName: 'Sparks', email: 'tom@sparks.test', trade: 'Electrician', approvalStatus: 'approved', completedJobs: 3 },
		'users/demo-sub-3': { role: 'contractor', firstName: 'Rhys', lastName: 'Roofline', email: 'rhys@roofline.test', trade: 'roofer', phone: '07700 900456' },
		'documentAcknowledgments/demo-ack-1': { userId: 'demo-sub-1', documentId: 'demo-gas', acknowledgedAt: '2026-09-04T10:00:00.000Z' },
		'documentAcknowledgments/demo-ack-2': { userId: 'demo-sub-2', documentId: 'demo-site-rules', acknowledgedAt: '2026-09-02T10:00:00.000Z' },
		// The field user's own papers on the documents screen; the site rules wait for his signature.
		'subcontractorDocuments/demo-field-cover': {
			subcontractorId: FIELD.uid, title: 'Public liability cover', category: 'insurance', fileName: 'cover.pdf', fileSize: 184320,
			mimeType: 'application/pdf', status: 'approved', uploadedAt: '2026-08-28T09:00:00.000Z'
		},
		'subcontractorDocuments/demo-field-cscs': {
			subcontractorId: FIELD.uid, title: 'CSCS card', category: 'safety_certificate', fileName: 'cscs.jpg', fileSize: 912000,
			mimeType: 'image/jpeg', status: 'pending', uploadedAt: '2026-09-10T09:00:00.000Z'
		},
		'lead_index/demo-lead-1': {
			ix: { listState: 'active' }, firstName: 'Hana', lastName: 'Hart', service: 'Solar', postcode: 'BR1 2AB', createdAt: '2026-12-01T10:00:00.000Z'
		},
		// The estimator presets the bill and unit rate from the lead's saved estimate; the lead's page
		// shows it with the site the website measured and where the lead stands in Vantory.
		'leads/demo-lead-1': {
			firstName: 'Hana', lastName: 'Hart', service: 'Solar', postcode: 'BR1 2AB', address: '21 Hayes Road, Bromley BR1 2AB',
			phone: '07700 900611', email: 'hana@example.com', createdAt: '2026-12-01T10:00:00.000Z',
			vantoryForwardStatus: 'sent', vantoryLeadNumber: 5120, vantoryForwardedAt: '2026-12-01T10:04:00.000Z',
			vantoryStage: { kind: 'lead', board: 'Sales', stage: 'Survey booked', outcome: 'in_progress', since: '2026-12-03T09:00:00.000Z' },
			rawData: {
				estimateStatus: 'checked', estimateSource: 'measured roof', annualBill: 1400, unitRatePence: 26.5, estimatePanels: 10, estimateKwp: 4.3,
				estimatePrice: 6900, estimatePriceBreakdown: 'panels 5200, scaffold 1700', latitude: 51.405, longitude: 0.016,
				systemSizeKwp: 4.3, panelCount: 10, solarRoofAreaM2: 41, solarMaxPanels: 16, orientation: 'South', shading: 'light', drive_human: '25 min'
			}
		},
		'lead_index/demo-lead-2': {
			ix: { listState: 'active' }, firstName: 'Ivo', lastName: 'Ince', service: 'Heat pump', postcode: 'BR4 9CD', createdAt: '2026-12-02T14:30:00.000Z'
		},
		'leads/demo-lead-2': { firstName: 'Ivo', lastName: 'Ince', service: 'Heat pump', postcode: 'BR4 9CD', status: 'first_call', createdAt: '2026-12-02T14:30:00.000Z' },
		// The customers list: one sold and on Vantory, one finished and archived.
		'customers/demo-customer-1': {
			contact: { fullName: 'Ella Ember', phone: '07700 900104', email: 'ella.ember@example.com' }, property: { address: '7 Orchard Row', postcode: 'BR1 4XY' },
			pipelineStage: 'won', leadIds: ['demo-lead-1'], createdAt: '2026-11-20T10:00:00.000Z',
			vantory: { contactId: 'V-2201', sales: [{ kind: 'job', jobNumber: '1042', jobType: 'Solar PV', stage: 'Survey booked', board: 'Installs', since: '2026-11-28T09:00:00.000Z' }] }
		},
		'customers/demo-customer-2': {
			contact: { fullName: 'Jon Jury', phone: '07700 900222' }, property: { address: '2 Elm Close', postcode: 'BR6 7XY' },
			pipelineStage: 'completed', createdAt: '2026-06-02T10:00:00.000Z', archivedAt: '2026-10-01T10:00:00.000Z', archiveReason: 'Job finished'
		},
		// The office's all-jobs screen and review queue: two jobs, one with a mid-install phase waiting,
		// and a certificate and an expense to decide.
		'jobs/demo-review-job-1': {
			reference: 'BW-1050', customerName: 'Grace Gale', address: '12 Station Street', postcode: 'BR3 1QA', status: 'in_progress',
			installationType: 'heat_pump', value: 11250, assignedSubcontractorId: 'demo-sub-1', createdAt: '2026-12-03T09:00:00.000Z',
			scheduledDate: '2026-12-18T08:00:00.000Z',
			workflowState: workflowState('demo-review-job-1', {
				pre_install: { status: 'approved', submittedAt: '2026-12-08T15:00:00.000Z', submittedBy: 'demo-sub-1' },
				mid_install: { status: 'submitted', submittedAt: '2026-12-10T09:30:00.000Z', submittedBy: 'demo-sub-1' }
			}),
			geminiAnalysis: { analyzed: true, recommendation: 'approve', confidence: 0.91, reason: 'Unit level, clearances met', analyzedAt: '2026-12-10T10:00:00.000Z', processingTimeMs: 840 }
		},
		'jobs/demo-review-job-2': {
			reference: 'BW-1051', customerName: 'Farid Finch', address: '3 Mill Lane', postcode: 'BR2 6PL', status: 'pending', installationType: 'solar',
			value: 7400, createdAt: '2026-12-04T09:00:00.000Z', workflowState: workflowState('demo-review-job-2')
		},
		'phase_submissions/demo-review-ps-1': {
			jobId: 'demo-review-job-1', phase: 'mid_install', status: 'submitted', submittedByName: 'Priya Heat', submittedAt: '2026-12-10T09:30:00.000Z',
			mediaFileIds: ['demo-m1', 'demo-m2', 'demo-m3']
		},
		'documents/demo-review-doc-1': {
			name: 'Commissioning certificate', type: 'certificate', reviewStatus: 'pending_review', submittedByName: 'Priya Heat', jobReference: 'BW-1050',
			submittedAt: '2026-12-11T12:00:00.000Z', url: 'https://files.brightwell.test/commissioning.pdf'
		},
		'expenses/demo-review-exp-1': {
			description: 'Copper pipe and fittings', amount: 64.2, category: 'materials', reviewStatus: 'pending_review', submittedByName: 'Tom Sparks',
			jobReference: 'BW-1050', submittedAt: '2026-12-11T15:00:00.000Z'
		},
		// The field user's jobs: one under way, one booked.
		'jobs/BW-1042': {
			reference: 'BW-1042', customerName: 'Ella Ember', installationType: 'solar', status: 'in_progress', address: '7 Orchard Row', postcode: 'BR1 4XY',
			customerPhone: '07700 900104', customerEmail: 'ella.ember@example.com', assignedSubcontractorId: FIELD.uid,
			scheduledDate: '2026-12-08T08:00:00.000Z', createdAt: '2026-11-20T09:00:00.000Z', notes: 'South-facing roof; battery in the garage.',
			workflowState: workflowState('BW-1042', { pre_install: { status: 'approved', submittedAt: '2026-12-01T10:20:00.000Z', submittedBy: FIELD.uid } })
		},
		'jobs/BW-1038': {
			reference: 'BW-1038', customerName: 'Farid Finch', installationType: 'heat_pump', status: 'scheduled', address: '3 Mill Lane', postcode: 'BR2 6PL',
			assignedSubcontractorId: FIELD.uid, scheduledDate: '2026-12-15T08:00:00.000Z', createdAt: '2026-11-25T09:00:00.000Z',
			workflowState: workflowState('BW-1038')
		},
		// The subcontractor's job: its phases go to the office through the photo check.
		'users/demo-sub': { role: 'subcontractor', firstName: 'Dan', lastName: 'Cole', email: SUBCONTRACTOR.email, trade: 'ashp', approvalStatus: 'approved', completedJobs: 5 },
		'subcontractors/demo-sub': { fullName: SUBCONTRACTOR.name, companyName: 'Cole Heating', trades: ['ashp'], approvalStatus: 'approved' },
		'jobs/BW-1046': {
			reference: 'BW-1046', customerName: 'Hugo Hill', installationType: 'heat_pump', status: 'in_progress', address: '9 Beech Walk', postcode: 'BR5 3HW',
			customerPhone: '07700 900146', assignedSubcontractorId: SUBCONTRACTOR.uid, scheduledDate: INSTALL_DAY.start,
			createdAt: '2026-12-01T09:00:00.000Z', notes: 'Unit on the side wall; the customer works from home.', workflowState: workflowState('BW-1046')
		},
		// His diary, the calendar a subcontractor sees: the install day of that job.
		'calendar_events/demo-sub-install': {
			title: 'Hugo Hill', eventType: 'installation', jobId: 'BW-1046', jobTitle: 'BW-1046', subcontractorId: SUBCONTRACTOR.uid, subcontractorName: SUBCONTRACTOR.name,
			customerName: 'Hugo Hill', customerPhone: '07700 900146', customerAddress: '9 Beech Walk, BR5 3HW', status: 'scheduled',
			startTime: { $ts: Date.parse(INSTALL_DAY.start) }, endTime: { $ts: Date.parse(INSTALL_DAY.end) }
		},
		'jobs/BW-1042/tasks/demo-book-labour': { name: 'Book Labour', kind: 'labour', status: 'done', priority: 'high', order: 1 },
		'jobs/BW-1042/tasks/demo-scaffold': { name: 'Scaffold', kind: 'scaffold', supplierKind: 'scaffold', status: 'todo', dueAt: '2026-12-05T09:00:00.000Z', order: 2 },
		// The gallery's cloud view of BW-1042: two of its photos the office already holds.
		'pending_uploads/demo-upload-1': {
			jobId: 'BW-1042', phase: 'pre_install', filename: 'SOLAR_PIC_P_20261201_101500.jpg', status: 'verified', createdAt: '2026-12-01T10:15:00.000Z',
			downloadUrl: demoPhoto('roof'), uploadedBy: FIELD.uid
		},
		'pending_uploads/demo-upload-2': {
			jobId: 'BW-1042', phase: 'mid_install', filename: 'SOLAR_PIC_M_20261202_141000.jpg', status: 'pending', createdAt: '2026-12-02T14:10:00.000Z',
			downloadUrl: demoPhoto('inverter'), uploadedBy: FIELD.uid
		},
		'push_feed/demo-office': {
			items: [{ id: 'demo-push-1', kind: 'staff_message', title: 'Team', body: 'Survey notes are in for 7 Orchard Row', at: '2026-12-02T15:00:00.000Z', data: { from: 'demo-field' } }]
		}
	},
	// The office's tasks for the field user: the first sync brings them to the top bar's bell.
	fakesDocuments: {
		'admin_tasks/demo-task-1': demoTask('photo_rejected', 'urgent', 'Retake the roof photo', 'The array is out of frame'),
		'admin_tasks/demo-task-2': demoTask('document_required', 'medium', 'Upload the commissioning certificate', null)
	}
};

function demoTask(taskType, priority, title, description) {
	const text = (value) => ({ stringValue: value });
	return {
		assignedTo: text(FIELD.uid),
		status: text('pending'),
		taskType: text(taskType),
		priority: text(priority),
		title: text(title),
		...(description ? { description: text(description) } : {}),
		jobId: text('BW-1042'),
		createdAt: text('2026-09-14T09:00:00Z')
	};
}

/**
 * The demo's website rows: test-results requests for the field user, one to
 * fill in with a board and a circuit over its limit, one already submitted;
 * three people of the sales side to find and attach a plan to; two
 * subcontractor applications, one waiting; the addresses, a customer
 * and a lead's house the roof designer finds; the blog's posts, the
 * training library and the colleagues of the team screen; what waits
 * for staff (the bell's rows, the communication counts, a text from an
 * unknown number); a linked phone and two leads to dial; and the shared
 * e-mail inbox with one person waiting and a to-do for the office.
 * @param {{
 *   testResults: ReturnType<typeof import('../../interface/e2e/fake-website-test-results.mjs').testResultsRoutes>,
 *   sales: ReturnType<typeof import('../../interface/e2e/fake-website-sales.mjs').salesRoutes>,
 *   people: ReturnType<typeof import('../../interface/e2e/fake-website-people.mjs').peopleRoutes>,
 *   subcontractors: ReturnType<typeof import('../../interface/e2e/fake-website-subcontractors.mjs').subcontractorRoutes>,
 *   calls: ReturnType<typeof import('../../interface/e2e/fake-website-calls.mjs').callRoutes>,
 *   forms: ReturnType<typeof import('../../interface/e2e/fake-website-forms.mjs').formsRoutes>,
 *   posts: ReturnType<typeof import('../../interface/e2e/fake-website-posts.mjs').postRoutes>,
 *   tutorials: ReturnType<typeof import('../../interface/e2e/fake-website-tutorials.mjs').tutorialRoutes>,
 *   hub: ReturnType<typeof import('../../interface/e2e/fake-website-hub.mjs').hubRoutes>,
 *   roof: ReturnType<typeof import('../../interface/e2e/fake-website-roof.mjs').roofRoutes>,
 *   pipeline: ReturnType<typeof import('../../interface/e2e/fake-website-pipeline.mjs').pipelineRoutes>,
 *   estimator: ReturnType<typeof import('../../interface/e2e/fake-website-estimator.mjs').estimatorRoutes>,
 *   reviews: ReturnType<typeof import('../../interface/e2e/fake-website-reviews.mjs').reviewRoutes>,
 *   automations: ReturnType<typeof import('../../interface/e2e/fake-website-automations.mjs').automationRoutes>,
 *   activity: ReturnType<typeof import('../../interface/e2e/fake-website-activity.mjs').activityRoutes>,
 *   calendar: ReturnType<typeof import('../../interface/e2e/fake-website-calendar.mjs').calendarRoutes>
 * }} website
 */
export function seedDemoWebsite(website) {
	seedDemoTeams(website.hub);
	website.sales.people.push(
		salesRow(104, { name: 'Ella Ember', postcode: 'BR1 4XY', address: '7 Orchard Row', email: 'ella.ember@example.com' }),
		salesRow(105, { name: 'Farid Finch', postcode: 'BR2 6PL', address: '3 Mill Lane', sales: { stage: 'connected' } }),
		salesRow(106, { name: 'Grace Gale', postcode: 'BR3 1QA', address: '12 Station Street', sales: { stage: 'survey_booked' } }),
		// The two leads already in the index (and in the dialler's queue) are people too.
		salesRow(611, {
			leadId: 'demo-lead-1', name: 'Hana Hart', postcode: 'BR1 2AB', address: '21 Hayes Road, Bromley', email: 'hana@example.com',
			source: 'google_ads', sourceLabel: 'Google Ads', arrivedAt: '2026-12-01T10:00:00.000Z', sales: { stage: 'survey_booked' }
		}),
		salesRow(612, {
			leadId: 'demo-lead-2', name: 'Ivo Ince', postcode: 'BR4 9CD', address: '', source: 'facebook_ads', sourceLabel: 'Facebook Ads',
			arrivedAt: '2026-12-02T14:30:00.000Z', owner: { uid: OFFICE.uid, name: OFFICE.name }
		})
	);
	// The people page: a lead waiting for a closer, a survey booked with the user, and a text template for a whole stage.
	website.people.pool.push({
		leadId: 'lead-107', personKey: 'm:07700900107', name: 'Holly Heath', appointment: { kind: 'virtual', at: '2026-12-18T10:00:00.000Z' },
		from: { name: OFFICE.name }, pooledAt: '2026-12-14T09:00:00.000Z', note: 'Wants a battery quote too', take: 'take'
	});
	website.people.surveys.push({
		leadId: 'lead-108', personKey: 'm:07700900108', name: 'Ian Ives', appointment: { kind: 'onsite', at: '2026-12-17T14:00:00.000Z' },
		owner: { name: OFFICE.name }, from: { name: OFFICE.name }, note: 'Side gate code 4411'
	});
	website.people.templates.push({ id: 'demo-bulk-1', name: 'Still interested?', channel: 'sms', body: 'Hi {first_name}, are you still looking at solar for your home?' });
	// Won sales on the jobs board, and a saved text template for the lead composer.
	website.pipeline.jobs.push(
		salesJob('BW-2001', { personKey: 'm:07700900104', personName: 'Ella Ember', address: '7 Orchard Row, Bromley BR1 4XY', installStage: 'book_install', items: [{ label: 'Solar panels', qty: 12, unitPrice: 450 }], price: 5400 }),
		salesJob('BW-2002', { personName: 'Grace Gale', address: '12 Station Street, Bromley BR3 1QA', installStage: 'deposit_survey' })
	);
	website.pipeline.sales.set('BW-2002', { saleId: 'sale-2002', address: '12 Station Street', postcode: 'BR3 1QA', measures: [{ type: 'solar' }, { type: 'ev_charger' }], fieldJobs: [] });
	website.pipeline.templates.push({ id: 'demo-tpl-1', name: 'Survey reminder', channel: 'sms', subject: '', body: 'Hi {name}, just a reminder of your survey tomorrow.' });
	// Calling: the office's phone is linked, and two leads wait in the dialler's queue.
	website.calls.phone = { ...website.calls.phone, phone: '07700 900321' };
	website.sales.calls.push(MISSED_CALL);
	website.sales.callStrip = callStrip();
	website.calls.queue.push(
		{ id: 'demo-lead-1', name: 'Hana Hart', status: 'new', postcode: 'BR1 2AB', sourceType: 'google_ads', owner: null },
		{ id: 'demo-lead-2', name: 'Ivo Ince', status: 'first_call', postcode: 'BR4 9CD', sourceType: 'facebook_ads', owner: { uid: OFFICE.uid, name: OFFICE.name } }
	);
	// Ella's conversation for the person panel (/people/m%3A07700900104).
	website.sales.events.set('m:07700900104', [
		{ id: 'demo-ella-1', type: 'lead.arrived', occurredAt: '2026-12-01T09:10:00.000Z', by: { kind: 'system' }, channel: 'web', body: 'Solar quote request' },
		{ id: 'demo-ella-2', type: 'call.out', occurredAt: '2026-12-01T10:02:00.000Z', by: { kind: 'person', uid: OFFICE.uid, name: OFFICE.name }, channel: 'call', outcome: 'answered', talkSec: 312 },
		{ id: 'demo-ella-3', type: 'message.in', occurredAt: '2026-12-01T12:40:00.000Z', by: { kind: 'customer' }, channel: 'sms', body: 'Thanks! Thursday morning works for the survey.' },
		{ id: 'demo-ella-4', type: 'note', occurredAt: '2026-12-01T12:45:00.000Z', by: { kind: 'person', uid: OFFICE.uid, name: OFFICE.name }, body: 'South-facing roof, wants a battery too.' }
	]);
	website.subcontractors.addApplication({
		submission: {
			companyName: 'Vale Heating Ltd', contactName: 'Owen Vale', email: 'owen@valeheating.test', phone: '07700 900789', trades: ['ashp', 'Plumber'],
			town: 'Bromley', postcode: 'BR1 2AB', vatRegistered: 'yes', vatNumber: 'GB123456789', publicLiabilityCover: '£5m',
			certifications: [{ type: 'gas_safe', reference: '556677', expiry: '2027-05-31' }, { type: 'mcs_certification' }]
		}
	});
	website.subcontractors.addApplication({ status: 'declined', reviewedBy: OFFICE.name, notes: 'No insurance documents', submission: { companyName: 'Quick Fix', contactName: 'Al Quick' } });
	for (const id of ['demo-sub-1', 'demo-sub-2', 'demo-sub-3']) website.subcontractors.known.add(id);
	website.estimator.leadAddress = '21 Hayes Road, Bromley BR1 2AB';
	// The mid-install phase of BW-1050 waits for the office; Priya's assignments reach her by e-mail.
	website.reviews.submissions.push({
		id: 'demo-review-ps-1', jobId: 'demo-review-job-1', phase: 'mid_install', status: 'submitted', submittedAt: '2026-12-10T09:30:00.000Z',
		mediaFileIds: ['demo-m1', 'demo-m2', 'demo-m3'], modelCheck: { suggestion: 'approve', passed: 3, total: 3, model: 'gemini-2.5-flash', checkedAt: '2026-12-10T09:31:00.000Z' },
		photoChecks: [{ photoId: 'demo-m1', passed: true, confidence: 0.94 }, { photoId: 'demo-m2', passed: true, confidence: 0.9 }, { photoId: 'demo-m3', passed: true, confidence: 0.88 }]
	});
	website.reviews.subcontractors['demo-sub-1'] = { name: 'Priya Heat', email: 'priya@heat.test' };
	website.reviews.subcontractors['demo-sub-2'] = { name: 'Tom Sparks' };
	website.reviews.subcontractors[SUBCONTRACTOR.uid] = { name: SUBCONTRACTOR.name, email: SUBCONTRACTOR.email };
	website.roof.subjects['demo-lead-1'] = { address: '21 Hayes Road, Bromley BR1 2AB', name: 'Hana Hart', lat: 51.3957412, lng: 0.0178623 };
	website.roof.customers.push({ id: 'demo-customer-1', name: 'Ella Ember', address: '7 Orchard Row', postcode: 'BR1 4XY' });
	website.roof.subjects['demo-customer-1'] = { address: '7 Orchard Row, Bromley BR1 4XY', name: 'Ella Ember', lat: 51.4012345, lng: 0.0201234 };
	const circuit = {
		id: 'c1', boardId: 'b1', number: '1', designation: 'Kitchen sockets', wiringType: 'A', liveCsa: '2.5', cpcCsa: '1.5',
		ocpdBs: '61009', ocpdType: 'B', ocpdRatingA: '32', ocpdKa: '6', rcdType: 'A', rcdIdnMa: '30', r1r2: '0.6',
		testVoltageV: '500', irLiveEarth: '>999', irLiveLive: '>999', polarity: 'yes', zs: '1.18', rcdTimeMs: '24'
	};
	website.testResults.add({
		id: 'tr-demo-1', jobNumber: 'BW-1042', address: '7 Orchard Row', postcode: 'BR1 4XY', jobType: 'Consumer unit change',
		assigneeUid: FIELD.uid, assigneeName: FIELD.name, issues: { errors: 1, warnings: 0 }, revision: 2,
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
		assigneeUid: FIELD.uid, assigneeName: FIELD.name, status: 'submitted', submittedAt: '2026-09-12T15:20:00.000Z', canEdit: false, canReopen: true
	});
	// The subcontractor's own request: the heat pump's new supply at BW-1046.
	website.testResults.add({
		id: 'tr-demo-3', kind: 'napit-meiwc', jobNumber: 'BW-1046', address: '9 Beech Walk', postcode: 'BR5 3HW', jobType: 'Heat pump supply',
		assigneeUid: SUBCONTRACTOR.uid, assigneeName: SUBCONTRACTOR.name
	});
	// Forms: one to fill in, and a sent one the office returned with a note.
	website.forms.addForm({
		id: 'site-check', title: 'Site check', description: 'Before work starts.',
		sections: [{ id: 'site', title: 'Site', fields: [
			{ id: 'meter', type: 'text', label: 'Meter serial', required: true },
			{ id: 'safe', type: 'checkbox', label: 'Area left safe', required: true },
			{ id: 'photos', type: 'photo', label: 'Photos of the meter', max: 3 }
		] }]
	});
	website.forms.addSubmission({
		id: 'sub-demo-1', formId: 'site-check', title: 'Site check', status: 'returned', clientId: '',
		submittedBy: FIELD.uid,
		subject: { kind: 'job', jobNumber: 'BW-1042', address: '7 Orchard Row' },
		answers: { site: { meter: 'E17Z 0451', safe: true } },
		review: { status: 'returned', note: 'The meter serial looks short: check it.', byName: 'Office', fieldNotes: [{ path: { section: 'site', field: 'meter' }, note: 'Check the digits' }] }
	});
	// A board check an electrician sent, waiting for the office's review.
	const boardCheck = sentBoardCheck();
	website.forms.addForm(boardCheck.definition);
	website.forms.addSubmission({
		...boardCheck.submission, subject: { kind: 'job', jobNumber: 'BW-1038', customerName: 'Farid Finch', address: '12 Quay Street', postcode: 'BR2 7QS' },
		submittedBy: 'demo-sub-1', submittedByName: 'Priya Heat'
	});
	// Certificates the website is making: one waiting for review, one held up, one done.
	website.automations.runs = [
		{ ...certificateRun(1), jobNumber: 'BW-1042', title: 'Solar PV and battery', address: '7 Orchard Row' },
		{ ...certificateRun(4), jobNumber: 'BW-1038', title: 'Air source heat pump', address: '12 Quay Street' },
		{ ...certificateRun(3), jobNumber: 'BW-1031', title: 'EV charger', address: '3 Mill Lane' }
	];
	// The blog: one live post, one draft with a photo; and the training library with a course to start with.
	website.posts.add('heat-pump-grants-2026', {
		frontmatter: { title: 'Heat pump grants in 2026', description: 'What the upgrade grant covers and how to apply.', category: 'Heat pumps', author: 'Brightwell Team', date: '2026-11-20', tags: ['grants', 'heat pumps'], featured: true },
		body: '# Heat pump grants in 2026\n\nThe upgrade grant covers most of the cost of an air source heat pump.\n',
		published: true,
		updatedAt: '2026-11-20T09:30:00.000Z'
	});
	website.posts.add('solar-in-winter', {
		frontmatter: { title: 'Do solar panels work in winter?', category: 'Solar', author: 'Brightwell Team', date: '2026-12-01' },
		body: '# Do solar panels work in winter?\n\nYes: cold, bright days suit them.\n',
		updatedAt: '2026-12-01T14:00:00.000Z'
	});
	website.posts.images.set('solar-in-winter', [{ alias: 'frosty-roof', url: 'https://cdn.brightwell.test/blog/frosty-roof.jpg', alt: 'Panels on a frosty roof' }]);
	website.tutorials.library = {
		tutorials: [
			{ id: 'tut-safety', title: 'Site safety walk-round', group: 'Getting started', description: 'What to check before work starts.', steps: [{ text: 'Find the stop tap and the consumer unit.' }, { text: 'Put the dust sheets down.', note: 'Every room you walk through.' }] },
			{ id: 'tut-app', title: 'Using the app on site', group: 'Getting started', video: { kind: 'youtube', youtubeId: 'aqz-KE-bpKQ' }, lengthSeconds: 596, watched: true },
			{ id: 'tut-trv', title: 'Fitting a TRV', group: 'Heat pumps', description: 'Thermostatic valves, step by step.', steps: [{ text: 'Drain the circuit down.' }, { text: 'Swap the valve head.' }, { text: 'Refill and bleed.' }] }
		],
		courses: [
			{ id: 'course-induction', title: 'New starter induction', description: 'Your first week.', startHere: true, stages: [{ title: 'Day one', tutorialIds: ['tut-safety', 'tut-app'] }, { title: 'On the tools', tutorialIds: ['tut-trv'] }] }
		]
	};
	// Quotes for the office's people, and the figures of the sales team.
	website.quotes.quotes.unshift(
		{ id: 'demo-q-1', customerName: 'Ella Ember', createdAt: '2026-12-03T10:00:00.000Z', createdByName: 'Sam Seller', status: 'viewed', notes: 'Battery fitted with the panels.', validUntil: '2027-01-02T10:00:00.000Z',
			lines: [{ description: 'Solar panel 430 W', quantity: 12, unitPrice: 185, total: 2220 }, { description: 'Battery 5 kWh', quantity: 1, unitPrice: 2150.5, total: 2150.5 }], total: 4370.5 },
		{ id: 'demo-q-2', customerName: 'Grace Gale', createdAt: '2026-12-01T14:00:00.000Z', createdByName: OFFICE.name, status: 'draft', notes: '', validUntil: '',
			lines: [{ description: 'Solar panel 430 W', quantity: 8, unitPrice: 185, total: 1480 }], total: 1480 }
	);
	website.quotes.analytics.team = [
		{ uid: 'demo-sales-1', name: 'Sam Seller', assigned: 9, contacted: 7, calls: 12, talkSec: 2520, messages: 5, surveysBooked: 2, won: 1, speedToFirstContactMs: 540_000 },
		{ uid: OFFICE.uid, name: OFFICE.name, assigned: 3, contacted: 3, calls: 4, talkSec: 600, messages: 2, surveysBooked: 1, won: 0, speedToFirstContactMs: 1_200_000 }
	];
	website.quotes.teamWork = [{ uid: 'demo-sales-1', name: 'Sam Seller', available: true, open: 6, waiting: 2, overdue: 1, contactedToday: 4 }];
	seedDemoActivity(website.activity);
	seedDemoCalendar(website.calendar);
}

/**
 * The office's one call waiting to be rung back, in its call log and its
 * inbox: what the Calls tab, the missed-calls chip and the bell's "Calls to
 * return" count. An hour and a half ago, so it is always today's.
 */
const MISSED_CALL = {
	id: 'demo-call-missed', at: new Date(Date.now() - 90 * 60_000).toISOString(), way: 'in', answered: false, seconds: 25, outcome: 'MISSED',
	number: '+447700900612', numberText: '07700 900612', who: { kind: 'rang', lines: ['Office'] },
	lead: { id: 'demo-lead-2', name: 'Ivo Ince', status: 'first_call' }, hasSummary: false, contactStop: false, returned: null
};

/** The Calls tab's figures of today and of the last seven days: that one missed call. */
function callStrip() {
	const figures = { callsIn: 1, callsOut: 0, answeredIn: 0, missedIn: 1, waiting: 1, rungBack: 0, talkSeconds: 0, medianRingBackSeconds: null };
	const now = new Date();
	const today = new Date(`${now.toLocaleDateString('en-CA', { timeZone: 'Europe/London' })}T00:00:00.000Z`);
	return {
		day: { from: today.toISOString(), to: now.toISOString(), figures },
		week: { from: new Date(now.getTime() - 7 * 86_400_000).toISOString(), to: now.toISOString(), figures },
		team: []
	};
}

/**
 * Each user's own team, as the website answers each colleague: the office
 * has a thread with the field engineer, his call summary and the hub's
 * counts and inbox; the engineer has the same thread from his side; the
 * subcontractor reaches the office and the engineer, and nothing waits.
 * @param {ReturnType<typeof import('../../interface/e2e/fake-website-hub.mjs').hubRoutes>} hub
 */
function seedDemoTeams(hub) {
	const note = (status) => ({ status, error: null, email: null, pending: false });
	const officeAndField = [
		{ id: 'demo-m-1', from: OFFICE.uid, fromName: OFFICE.name, to: FIELD.uid, text: 'Can you send the roof photos for BW-1042?', at: '2026-12-02T09:10:00.000Z', readAt: '2026-12-02T09:20:00.000Z', notify: note('sent') },
		{ id: 'demo-m-2', from: FIELD.uid, fromName: FIELD.name, to: OFFICE.uid, text: 'Survey notes are in for 7 Orchard Row; photos after lunch.', at: '2026-12-02T15:00:00.000Z', readAt: null, notify: note('sent') }
	];
	const firm = (replyTo) => ({ senders: [{ key: 'office', address: 'office@brightwell.test', name: 'Brightwell Homes' }], default: 'office', replyTo });
	const me = (user, extension) => ({ uid: user.uid, name: user.name, canCall: true, callWhy: '', extension });
	const office = colleague(OFFICE.uid, OFFICE.name, { role: 'admin', group: 'office', extension: '201', email: OFFICE.email });
	const field = colleague(FIELD.uid, FIELD.name, { role: 'engineer', group: 'engineers', extension: '207', email: FIELD.email });
	const sales = colleague('demo-sales-1', 'Sam Seller', { group: 'sales', extension: '205', email: 'sam@brightwell.test' });
	const subcontractor = (uid, name) =>
		colleague(uid, name, { role: 'subcontractor', group: 'subcontractors', email: null, callable: false, callWhy: 'Subcontractors are called on their own phones' });
	hub.users.set(
		OFFICE.uid,
		hubView({
			counts: hubCounts({
				comms: { conversations: 3, chips: { requests: 1, waiting: 1, missed: 1, texts: 1 }, calls: 1, emailInbox: 2, stamps: { conversations: 1 } },
				bell: {
					rows: [
						{ kind: 'teamMessages', label: 'Messages from the team', count: 1, threads: [{ id: 'demo-thread-1', with: { uid: FIELD.uid, name: FIELD.name }, lastText: 'Survey notes are in for 7 Orchard Row' }] },
						{ kind: 'callbacks', label: 'Calls to return', count: 1 },
						{ kind: 'inbox', label: 'Conversations waiting', count: 2, waiting: 1, href: '/admin/inbox?chip=requests' }
					]
				}
			}),
			inbox: {
				items: [
					{ id: MISSED_CALL.id, kind: 'call', from: MISSED_CALL.numberText, receivedAt: MISSED_CALL.at, matchedLeadId: MISSED_CALL.lead.id, matchedLeadName: MISSED_CALL.lead.name },
					{ id: 'demo-text-1', kind: 'text', from: '07700 900321', receivedAt: '2026-12-02T16:10:00.000Z', summary: 'Is Thursday still on?' }
				],
				waiting: { call: 1, text: 1, message: 0, total: 2 },
				stopsRead: false
			},
			me: me(OFFICE, '201'),
			people: [{ ...field, unread: 1, waitingOnMe: true }, sales, subcontractor('demo-sub-1', 'Priya Heat'), subcontractor(SUBCONTRACTOR.uid, SUBCONTRACTOR.name)],
			threads: new Map([[FIELD.uid, officeAndField]]),
			senders: firm(OFFICE.email),
			waiting: {
				count: 2,
				items: [
					{ kind: 'message', id: 'demo-w-1', at: '2026-12-02T15:00:00.000Z', with: { uid: FIELD.uid, name: FIELD.name }, text: 'Survey notes are in for 7 Orchard Row; photos after lunch.', unread: 1 },
					{
						kind: 'call', id: 'demo-call-1', at: '2026-12-01T11:30:00.000Z', with: { uid: 'demo-sales-1', name: 'Sam Seller' }, text: 'Battery upgrade for Ella Ember',
						points: ['She wants the battery fitted with the panels', 'Survey booked for next week'],
						actions: [{ index: 0, who: 'You', what: 'Send the revised quote', when: 'Friday', added: false }]
					}
				]
			}
		})
	);
	hub.users.set(
		FIELD.uid,
		hubView({ me: me(FIELD, '207'), people: [office, sales, subcontractor(SUBCONTRACTOR.uid, SUBCONTRACTOR.name)], threads: new Map([[OFFICE.uid, officeAndField]]), senders: firm(FIELD.email) })
	);
	hub.users.set(SUBCONTRACTOR.uid, hubView({ me: me(SUBCONTRACTOR, null), people: [office, field], senders: firm(SUBCONTRACTOR.email) }));
}

/**
 * This week on the calendar (around today, so the demo always has a week to
 * show): a survey, an install with a warning, a site visit, someone off, and
 * a customer's request to confirm.
 * @param {ReturnType<typeof import('../../interface/e2e/fake-website-calendar.mjs').calendarRoutes>} calendar
 */
function seedDemoCalendar(calendar) {
	const noon = new Date().setUTCHours(12, 0, 0, 0);
	const at = (hours) => new Date(noon + hours * 3_600_000).toISOString();
	calendar.caps = { sources: ['survey', 'install', 'visit', 'booking', 'todo'], salesOn: true };
	calendar.items.push(
		{ id: 'demo-cal-1', source: 'survey', type: 'home_survey', title: 'Hana Hart', startAt: at(-2), endAt: at(-1), withPeople: [{ uid: OFFICE.uid, name: OFFICE.name }], address: '21 Hayes Road, Bromley', postcode: 'BR1 2AB', lead: { id: 'demo-lead-1', personKey: 'm:07700900611' } },
		{ id: 'demo-cal-2', source: 'install', type: 'solar_install', title: 'Ella Ember', startAt: at(-4), endAt: at(4), withPeople: [{ uid: FIELD.uid, name: FIELD.name }], address: '7 Orchard Row', postcode: 'BR1 4XY', job: { id: 'BW-1042', number: '1042' }, warnings: ['Scaffold not booked'] },
		{ id: 'demo-cal-3', source: 'visit', title: 'Loft check', startAt: at(25), endAt: at(26), address: '3 Mill Lane', postcode: 'BR2 6PL' }
	);
	calendar.blocks.push({ id: 'demo-off-1', uid: FIELD.uid, name: FIELD.name, startAt: at(45), endAt: at(50), reason: 'Dentist' });
	calendar.requests.push(appointmentRequest('demo-req-1', { personKey: 'm:07700900105', name: 'Farid Finch', preferredAt: at(48), preferredText: 'Thursday afternoon' }));
}

/** @param {ReturnType<typeof import('../../interface/e2e/fake-website-activity.mjs').activityRoutes>} activity */
function seedDemoActivity(activity) {
	const key = 'e:ella.ember@example.com';
	activity.people = [
		inboxPerson(key, { name: 'Ella Ember', email: 'ella.ember@example.com', latestWords: 'Battery with the panels?', latestMs: Date.parse('2026-12-02T14:20:00.000Z'), waitingSinceMs: Date.parse('2026-12-02T14:20:00.000Z'), leadName: 'Ella Ember' }),
		inboxPerson('e:hello@spam.test', { email: 'hello@spam.test', latestWords: 'SEO for your website', state: 'likely_spam', screenSummary: 'Sells marketing' })
	];
	activity.threads.set(key, {
		...activity.people[0],
		latest: { subject: 'Battery with the panels?', source: 'email' },
		lead: { id: 'demo-lead-1', name: 'Ella Ember' },
		thread: [
			{ at: '2026-12-02T14:20:00.000Z', message: { id: 'demo-mail-1', source: 'email', mailbox: 'hello@brightwell.test', subject: 'Battery with the panels?', body: 'Hello, could the battery go in on the same day as the panels? Thanks, Ella', handled: false } },
			{ at: '2026-12-02T14:25:00.000Z', event: { id: 'demo-ev-1', kind: 'take', byName: 'Sam Seller' } }
		],
		canEmail: true,
		senders: [{ id: 'hello', label: 'Brightwell Homes', email: 'hello@brightwell.test' }],
		sender: 'hello',
		replying: []
	});
	activity.me = OFFICE.uid;
	activity.todos.set(OFFICE.uid, [{ id: 'demo-todo-1', what: 'Send Ella the revised battery quote', group: 'Quotes', uid: OFFICE.uid, dueAt: '2026-12-04T09:00:00.000Z', fromCall: true, leadId: 'demo-lead-1', leadName: 'Ella Ember' }]);
}

/** The field engineer's survey of Ella Ember's house, kept in the program's own data folder. */
export const DEMO_SURVEY = { name: '7 Orchard Row', room: 'Living room' };

/**
 * Writes the demo survey into the program's data folder `dataDir` through
 * solvaro-invoke (`invoke`), as the company's field engineer: a living room of
 * 4.2 × 3.6 m with a window and a radiator. The remembered identity the
 * commands need is removed again, so the program still starts signed out.
 * @param {string} invoke
 * @param {string} dataDir
 */
export async function seedDemoSurvey(invoke, dataDir) {
	await mkdir(dataDir, { recursive: true, mode: 0o700 });
	const identity = join(dataDir, 'offline_identity.json');
	const signedInAt = new Date().toISOString().replace(/\.\d+Z$/, '+00:00');
	await writeFile(
		identity,
		JSON.stringify({ tenant_id: DEMO_WORLD.company.id, user_id: FIELD.uid, user_email: FIELD.email, user_role: FIELD.role, signed_in_at: signedInAt }),
		{ mode: 0o600 }
	);
	const call = async (/** @type {string} */ command, /** @type {object} */ args) => {
		const { stdout } = await promisify(execFile)(invoke, ['--data-dir', dataDir, command, JSON.stringify(args)], {
			env: { ...process.env, ASAN_OPTIONS: 'detect_leaks=0' }
		});
		return JSON.parse(stdout);
	};
	try {
		const { id: surveyId } = await call('create_survey', { name: DEMO_SURVEY.name });
		const roomId = 'demo-living-room';
		await call('survey_stamp_room', { surveyId, roomId, name: DEMO_SURVEY.room, widthMm: 4200, depthMm: 3600 });
		await call('append_survey_ops', {
			surveyId,
			ops: [
				{ op: 'add_opening', room_id: roomId, wall_idx: 0, kind: 'window', offset_mm: 1500, width_mm: 1200, sill_mm: 900, head_mm: 2100, opening_id: 'demo-window' },
				{ op: 'add_emitter', room_id: roomId, wall_idx: 2, offset_mm: 1600, kind: 'panel_k2', width_mm: 1000, height_mm: 600, mount_mm: 150, emitter_id: 'demo-radiator' }
			]
		});
	} finally {
		await rm(identity, { force: true });
	}
}
