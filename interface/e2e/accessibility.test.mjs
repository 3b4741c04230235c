// Every built screen checked by axe in Chromium, light and dark: no serious
// or critical violation (contrast, names of buttons and fields, labels). Where
// a screen names its primary action, Tab reaches it and shows the focus ring.
//
// A newly built screen adds its row to SCREENS.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { seriousViolations } from './axe.mjs';
import { startHarness } from './harness.mjs';
import { clientGo, nativeSession, signedIn } from './native-session.mjs';
import { SurveyNative } from './survey-native.mjs';
import { startFakeWebsite } from './fake-website.mjs';
import { inboxPerson } from './fake-website-activity.mjs';
import { colleague } from './fake-website-hub.mjs';
import { appointmentRequest } from './fake-website-calendar.mjs';
import { salesJob } from './fake-website-pipeline.mjs';
import { sentBoardCheck } from './fake-website-automations.mjs';
import { CUSTOMERS, LEADS } from './pipeline-fixtures.mjs';
import { authSession, cloudScript, firebaseConfig, mediaFile, morvelDirect, PASSWORD } from '../src/lib/native/mock-replies.js';

const heading = (name) => (page) => page.getByRole('heading', { name, exact: typeof name === 'string' }).first();
const mainHeading = (page) => page.locator('main h1, main h2').first();

/** The plan editor with `name` chosen on its tool strip; `shows` marks the tool's panel, if it has one. */
const tool = (name, shows) => ({
	act: async (page) => {
		await page.locator('.editor').waitFor();
		await page.locator('.toolstrip').getByRole('tab', { name, exact: true }).click();
	},
	ready: shows ?? ((page) => page.locator('.toolstrip').getByRole('tab', { name, exact: true, selected: true }))
});

/** The office's world for the admin screens: a document, a person, an account waiting for approval. */
const OFFICE_DOCUMENTS = {
	'complianceDocuments/d1': { title: 'Site rules', isActive: true, fileUrl: '', tradeCategory: 'trade_specific' },
	'complianceDocuments/d2': { title: 'Ladders', description: 'Before any work at height', isActive: true, fileUrl: '', tradeCategory: 'general' },
	'subcontractorDocuments/up1': {
		subcontractorId: 'u-engineer',
		title: 'Public liability',
		fileSize: 20480,
		status: 'approved',
		uploadedAt: '2026-03-01T10:00:00.000Z'
	},
	'subcontractors/s1': { fullName: 'Priya Heat', trade: 'ashp', approvalStatus: 'approved' },
	'users/s1': { role: 'subcontractor', firstName: 'Priya', lastName: 'Heat', email: 'priya@heat.test', approvalStatus: 'pending' },
	'jobs/job-axe-1': {
		reference: 'BW-2001',
		customerName: 'Ella Ember',
		address: '7 Orchard Row',
		postcode: 'BR1 4XY',
		status: 'ready_for_certificate',
		value: 8200,
		installationType: 'solar',
		createdAt: '2026-12-01T09:00:00.000Z',
		scheduledDate: '2026-12-20T09:00:00.000Z',
		geminiAnalysis: { analyzed: true, recommendation: 'manual_review', confidence: 0.62, reason: 'Roof edge out of frame', issues: ['Blurred label'] }
	},
	'jobs/job-axe-2': {
		reference: 'BW-2002',
		customerName: 'Farid Finch',
		status: 'certificate_issued',
		installationType: 'heat_pump',
		createdAt: '2026-11-20T09:00:00.000Z'
	},
	'phase_submissions/ps-axe-1': {
		jobId: 'job-axe-1',
		phase: 'mid_install',
		status: 'submitted',
		submittedByName: 'Priya Heat',
		submittedAt: '2026-12-10T09:00:00.000Z',
		mediaFileIds: ['m1']
	},
	'documents/doc-axe-1': {
		name: 'Gas certificate',
		type: 'certificate',
		reviewStatus: 'pending_review',
		submittedByName: 'Priya Heat',
		jobReference: 'BW-2001',
		url: 'https://files.test/gas.pdf'
	},
	'expenses/exp-axe-1': { description: 'Copper pipe', amount: 42.5, category: 'materials', reviewStatus: 'pending_review', submittedByName: 'Priya Heat' },
	'jobs/J1': {
		customerName: 'Ada Lovelace',
		installationType: 'solar',
		status: 'in_progress',
		address: '3 Mill Lane',
		postcode: 'QQ1 1AA',
		customerPhone: '07700 900123',
		notes: 'Dog in garden'
	},
	...LEADS,
	...CUSTOMERS
};

/** The company's web service for the role pages: a blog and a training library. */
async function officeWebsite() {
	const website = await startFakeWebsite();
	website.accept = () => true;
	website.posts.add('grants', { frontmatter: { title: 'Heat pump grants', category: 'Heat pumps', author: 'Office', tags: ['grants'] }, published: true });
	website.posts.add('winter-solar', { frontmatter: { title: 'Solar in winter' } });
	website.posts.images.set('winter-solar', [{ alias: 'roof', url: 'https://cdn.blog.test/roof.png', alt: 'Roof' }]);
	website.tutorials.library = {
		tutorials: [
			{
				id: 'trv',
				title: 'Fitting a TRV',
				group: 'Heat pumps',
				description: 'Step by step.',
				steps: [{ text: 'Drain down', note: 'Hand tight' }, { text: 'Refill' }]
			},
			{ id: 'app', title: 'Using the app', video: { kind: 'youtube', youtubeId: 'aqz-KE-bpKQ' }, lengthSeconds: 96, watched: true }
		],
		courses: [{ id: 'start', title: 'Induction', startHere: true, stages: [{ title: 'Day one', tutorialIds: ['trv', 'app'] }] }]
	};
	const boardCheck = sentBoardCheck();
	website.forms.addForm(boardCheck.definition);
	website.forms.addSubmission(boardCheck.submission);
	// A test-results record with a reading outside its limit, so its red and amber are read too.
	website.testResults.add({
		id: 'tr-axe-1',
		jobNumber: 'BW-2001',
		address: '7 Orchard Row',
		postcode: 'BR1 4XY',
		jobType: 'Consumer unit change',
		revision: 1,
		values: {
			testDate: '2026-12-10',
			supply: { earthing: 'TN-C-S', ze: '0.2' },
			boards: [{ id: 'b1', role: 'new', location: 'Hall' }],
			circuits: [{ id: 'c1', boardId: 'b1', number: '1', designation: 'Sockets', ocpdBs: '60898', ocpdType: 'B', ocpdRatingA: '32', zs: '2.9' }]
		}
	});
	website.pipeline.jobs.push(
		salesJob('JOB-7', { items: [{ label: 'Panels', qty: 10, unitPrice: 400 }], price: 4000 }),
		salesJob('JOB-8', { installStage: 'installed' })
	);
	website.reviews.submissions.push({
		id: 'ps-axe-1',
		jobId: 'job-axe-1',
		phase: 'mid_install',
		status: 'submitted',
		submittedAt: '2026-12-10T09:00:00.000Z',
		mediaFileIds: ['m1'],
		modelCheck: { suggestion: 'check', passed: 1, total: 2, model: 'gemini' },
		photoChecks: [{ photoId: 'm1', passed: false, issues: ['Dark'], confidence: 0.4 }]
	});
	// The calendar's week: cards of several kinds (one missed, so dimmed) and a request to confirm.
	const noon = new Date().setUTCHours(12, 0, 0, 0);
	const at = (hours) => new Date(noon + hours * 3_600_000).toISOString();
	website.calendar.caps = { me: 'u-sales', sources: ['survey', 'install'], salesOn: true };
	website.calendar.items.push(
		{
			id: 'cal-1',
			source: 'survey',
			type: 'home_survey',
			title: 'Hart survey',
			startAt: at(-3),
			endAt: at(-2),
			withPeople: [{ uid: 'u-sales', name: 'Sal Sales' }],
			postcode: 'br1 2ab'
		},
		{ id: 'cal-2', source: 'install', type: 'loft_install', title: 'Loft', startAt: at(-3), endAt: at(0), status: 'missed', warnings: ['No access'] },
		{ id: 'cal-3', source: 'install', type: 'ventilation_install', title: 'Fans', startAt: at(1), endAt: at(3), allDay: false }
	);
	website.calendar.requests.push(appointmentRequest('req-axe', { name: 'Hana Hart', preferredAt: at(24) }));
	website.hub.people = [
		colleague('ann', 'Ann Able', { unread: 2, waitingOnMe: true }),
		colleague('bob', 'Bob Brick', { role: 'engineer', group: 'engineers', email: null, callable: false, callWhy: 'No phone line' })
	];
	website.hub.waiting = {
		count: 1,
		items: [
			{
				kind: 'call',
				id: 'c1',
				at: '2026-12-14T10:00:00.000Z',
				with: { uid: 'ann', name: 'Ann Able' },
				text: 'Quote',
				points: ['Wants a battery'],
				actions: [{ index: 0, who: 'You', what: 'Send the quote', when: 'Friday', added: false }]
			}
		]
	};
	website.hub.threads.set('ann', [
		{
			id: 'm1',
			from: 'ann',
			fromName: 'Ann Able',
			to: 'u-me',
			text: 'Morning!',
			at: '2026-12-14T09:00:00.000Z',
			readAt: null,
			notify: { status: 'sent', error: null, email: null, pending: false }
		},
		{
			id: 'm2',
			from: 'u-me',
			fromName: 'Jo Bloggs',
			to: 'ann',
			text: 'Hi Ann',
			at: '2026-12-14T09:05:00.000Z',
			readAt: null,
			notify: { status: 'failed', error: null, email: { status: 'skipped', error: null }, pending: false }
		}
	]);
	const ann = inboxPerson('e:ann@home.test', {
		name: 'Ann Lee',
		email: 'ann@home.test',
		latestWords: 'Quote for a heat pump',
		waitingSinceMs: Date.now() - 40 * 60_000
	});
	website.activity.people = [ann];
	website.activity.threads.set(ann.key, {
		...ann,
		latest: { subject: 'Quote', source: 'email' },
		thread: [
			{
				at: '2026-12-14T09:00:00.000Z',
				message: { id: 'mail-1', source: 'email', mailbox: 'hello@acme.test', subject: 'Quote', body: 'Is the cylinder included?' }
			}
		],
		canEmail: true,
		senders: [{ id: 'hello', label: 'Hello', email: 'hello@acme.test' }]
	});
	const call = (id, fields) => ({
		id,
		at: '2026-12-14T09:30:00.000Z',
		way: 'in',
		answered: true,
		seconds: 95,
		number: '+447700900222',
		numberText: '07700 900222',
		who: { kind: 'person', key: 'u-sales', name: 'Sal Sales' },
		lead: null,
		...fields
	});
	website.sales.calls = [
		call('call-axe-1', { lead: { id: 'lead-axe', name: 'Hana Hart', stage: 'connected' }, hasSummary: true }),
		call('call-axe-2', { answered: false, contactStop: true, returned: { at: '2026-12-14T10:00:00.000Z', how: 'rung_back' } }),
		call('call-axe-3', { way: 'out', answered: false })
	];
	return website;
}

const TERMS_ACCEPTED = { termsAccepted: JSON.stringify({ version: '1', acceptedAt: '2024-01-01T00:00:00Z' }) };

/**
 * One row a screen: `path` (":survey" is the test survey), `signedOut` for
 * the sign-in pages (`storage` seeds the page's local storage, signed out or with a role), `ready` the element that shows the screen has drawn,
 * `act` what to do on it first, `primary` the name of its primary action;
 * `role` opens it in a page of its own signed in with that role, `documents`
 * adding to the office's world and `commands` answering native commands for that row only.
 */
const SCREENS = [
	{ screen: 'terms', path: '/', signedOut: true, ready: heading('Welcome'), primary: 'Continue' },
	{ screen: 'sign-in', path: '/', signedOut: true, storage: TERMS_ACCEPTED, ready: heading(/^(Sign In|Welcome back)$/), primary: 'Sign In' },
	{ screen: 'reset', path: '/forgot-password', signedOut: true, ready: heading('Forgot your password?'), primary: 'Send Reset Link' },
	{ screen: 'code sign-in', path: '/sign-in-with-code', signedOut: true, ready: heading('Passwordless Sign In'), primary: 'Send Code' },
	{ screen: 'dashboard', path: '/dashboard', ready: heading('Activity'), primary: 'Refresh activity' },
	{ screen: 'settings', path: '/settings', ready: (page) => page.getByRole('button', { name: /^Version/ }) },
	{ screen: 'theme settings', path: '/settings/theme', ready: mainHeading },
	{ screen: 'laser settings', path: '/settings/laser', ready: mainHeading },
	{ screen: 'media settings', path: '/settings/media', ready: mainHeading },
	{ screen: 'notification settings', path: '/settings/notifications', ready: mainHeading },
	{ screen: 'privacy settings', path: '/settings/privacy', ready: mainHeading },
	{ screen: 'dock settings', path: '/settings/dock', ready: mainHeading },
	{ screen: 'debug settings', path: '/settings/debug', ready: mainHeading },
	{ screen: 'survey list', path: '/surveys', ready: (page) => page.getByRole('link', { name: /^Axe/ }).first(), primary: 'New' },
	{ screen: 'plan editor', path: '/surveys/:survey', ready: (page) => page.locator('.editor') },
	{ screen: 'plan editor, openings', path: '/surveys/:survey', ...tool('Openings', heading('Add an opening')) },
	{ screen: 'plan editor, fittings', path: '/surveys/:survey', ...tool('Fittings') },
	{ screen: 'plan editor, room', path: '/surveys/:survey', ...tool('Room', heading('Room')) },
	{ screen: 'heat panel', path: '/surveys/:survey', ...tool('Heat', heading('Heat loss')) },
	{
		screen: 'document library',
		path: '/admin/documents',
		role: 'admin',
		ready: (page) => page.getByRole('checkbox', { name: 'Select Site rules' }),
		primary: 'New document'
	},
	{
		screen: 'document library, a document open',
		path: '/admin/documents',
		role: 'admin',
		act: (page) => page.getByRole('button', { name: /^Site rules/ }).click(),
		ready: (page) => page.getByRole('heading', { name: 'Signatures' })
	},
	{ screen: 'documents', path: '/documents', role: 'engineer', ready: heading('Ladders'), primary: 'Read and sign' },
	{
		screen: 'documents, reading one to sign',
		path: '/documents',
		role: 'engineer',
		act: (page) => page.getByRole('button', { name: 'Read and sign' }).click(),
		ready: (page) => page.getByRole('dialog', { name: 'Ladders' }).getByRole('button', { name: "I've read and agree" })
	},
	{
		screen: 'documents, sending one',
		path: '/documents',
		role: 'engineer',
		act: async (page) => {
			await page.getByRole('tab', { name: /^Uploads/ }).click();
			await page.getByRole('button', { name: /^Insurance/ }).click();
		},
		ready: (page) => page.getByText('Max file size: 10MB per file')
	},
	{ screen: 'camera', path: '/camera', role: 'engineer', ready: heading('Stamp Settings') },
	{ screen: 'awaiting approval', path: '/awaiting-approval', role: 'subcontractor', ready: heading("We're reviewing your account"), primary: 'Choose file' },
	{ screen: 'photo gallery', path: '/photos', role: 'admin', ready: (page) => page.getByText('No photos found'), primary: 'Add Photo' },
	{ screen: 'upload', path: '/upload', role: 'admin', ready: heading('SELECT DOCUMENT TYPE') },
	{
		screen: 'upload, a category chosen',
		path: '/upload',
		role: 'admin',
		act: (page) => page.getByRole('button', { name: /^Compliance Photos/ }).click(),
		ready: heading('Tips for Compliance Photos'),
		primary: 'Back to categories'
	},
	{ screen: 'subcontractors', path: '/subcontractors', role: 'admin', ready: (page) => page.getByRole('button', { name: /Priya Heat/ }) },
	{ screen: 'subcontractor accounts', path: '/settings/subcontractors', role: 'admin', ready: heading('PENDING APPROVAL (1)') },
	{ screen: 'add a subcontractor', path: '/settings/subcontractors/add', role: 'admin', ready: mainHeading, primary: 'Create Account' },
	{ screen: 'dialler', path: '/dialler', role: 'sales', ready: heading('Dialler'), primary: 'Keypad' },
	{ screen: 'dialler phone', path: '/settings/dialler', role: 'sales', ready: heading('Dialler phone') },
	{ screen: 'calling rules', path: '/settings/calling-rules', role: 'super_admin', ready: heading('Calling rules') },
	{
		screen: 'notification bell, open',
		path: '/settings',
		role: 'admin',
		act: (page) => page.getByRole('button', { name: /^Notifications/ }).click(),
		// Whatever the office sources answer, the card settles on its rows or its foot line.
		ready: (page) => {
			const card = page.getByRole('region', { name: 'Notifications' });
			return card
				.getByText(/^(Nothing waiting\.|Couldn't check)/)
				.or(card.locator('button.row'))
				.first();
		}
	},
	{
		screen: 'automations, sales rules',
		path: '/automations?tab=rules',
		role: 'super_admin',
		ready: (page) => page.getByText('Still interested?').first(),
		primary: 'New rule'
	},
	{ screen: 'automations, certificate runs', path: '/automations?tab=certificates', role: 'admin', ready: (page) => page.getByText('J-1001').first() },
	{ screen: 'automations, a certificate review', path: '/automations?tab=reviews&review=run-1', role: 'admin', ready: heading('J-1001 · Solar PV install 1') },
	{
		screen: 'automations, certificate templates',
		path: '/automations?tab=certificate_templates',
		role: 'admin',
		ready: (page) => page.getByText('Covers Solar PV').first()
	},
	{
		screen: 'automations, a sent form under review',
		path: '/automations?tab=forms',
		role: 'admin',
		act: (page) => page.getByRole('button', { name: 'Board check' }).click(),
		ready: (page) => page.getByText('Say what needs changing first')
	},
	{
		screen: 'automations, the form editor',
		path: '/automations?tab=form_editor',
		role: 'super_admin',
		act: (page) => page.getByRole('listitem').filter({ hasText: 'Heat pump commissioning' }).getByRole('button', { name: 'Edit' }).click(),
		ready: (page) => page.getByText('Check: no problems.')
	},
	{ screen: 'blog posts', path: '/admin/posts', role: 'admin', ready: (page) => page.getByRole('button', { name: /^Solar in winter/ }), primary: 'New Post' },
	{
		screen: 'blog posts, a post open',
		path: '/admin/posts',
		role: 'admin',
		act: (page) => page.getByRole('button', { name: /^Solar in winter/ }).click(),
		ready: (page) => page.getByRole('button', { name: /^Insert roof/ })
	},
	{ screen: 'new post', path: '/admin/posts/new', role: 'admin', ready: heading('New Post') },
	{
		screen: 'tutorials, a course open',
		path: '/tutorials',
		role: 'engineer',
		act: (page) => page.getByRole('region', { name: 'Start here' }).getByRole('button', { name: 'Continue' }).click(),
		ready: (page) => page.getByRole('article', { name: 'Induction' }),
		primary: 'Continue'
	},
	{
		screen: 'tutorials, a tutorial open',
		path: '/tutorials',
		role: 'engineer',
		act: (page) => page.getByRole('button', { name: /^Fitting a TRV/ }).click(),
		ready: (page) => page.getByRole('button', { name: 'Mark as done' })
	},
	{ screen: 'roof designer', path: '/roof', role: 'sales', ready: (page) => page.locator('#main').getByRole('heading', { name: 'Roof designer' }) },
	{ screen: 'roof design, no property', path: '/roof/design', role: 'sales', ready: (page) => page.getByText('Pick a lead, a customer or an address first.') },
	{ screen: 'roof locate, no property', path: '/roof/locate', role: 'sales', ready: (page) => page.getByText('Pick a lead, a customer or an address first.') },
	{ screen: 'roof estimate, no lead', path: '/roof/estimate', role: 'sales', ready: (page) => page.getByText('Open the estimator from a lead.') },
	{
		screen: 'roof design, the sunlight shown',
		path: '/roof/design?address=14%20Elm%20Close&lat=50.8512345&lng=-1.1798765&house=detached',
		role: 'sales',
		act: async (page) => {
			await page.getByRole('tab', { name: 'Sunlight' }).click();
			await page.getByRole('button', { name: 'Both', exact: true }).click();
		},
		ready: (page) => page.getByText('Point at a panel, or tap it, for its own sunlight', { exact: false })
	},
	{
		screen: 'person, sample data',
		path: '/people/m%3A7700900100?tab=details',
		role: 'admin',
		storage: { 'kowa-sales-api': 'fixtures' },
		ready: (page) => page.getByRole('heading', { name: 'Contact and status' })
	},
	{
		screen: 'person, a contact message whose e-mail failed',
		path: '/people/m%3A7700900102',
		role: 'admin',
		storage: { 'kowa-sales-api': 'fixtures' },
		ready: (page) => page.getByRole('button', { name: 'Resend email' })
	},
	{
		screen: 'people, sample data',
		path: '/people?owner=all',
		role: 'admin',
		storage: { 'kowa-sales-api': 'fixtures' },
		ready: (page) => page.getByRole('list', { name: 'People' })
	},
	{
		screen: 'people board, sample data',
		path: '/people?view=board&owner=all',
		role: 'admin',
		storage: { 'kowa-sales-api': 'fixtures' },
		ready: (page) => page.getByRole('region', { name: 'Connected' })
	},
	{
		screen: 'person, booking a hand-over',
		path: '/people/m%3A7700900100',
		role: 'admin',
		storage: { 'kowa-sales-api': 'fixtures' },
		act: (page) => page.getByRole('button', { name: 'Book appointment' }).click(),
		ready: (page) => page.getByRole('dialog', { name: /^Book an appointment for/ })
	},
	{ screen: 'calendar, week', path: '/calendar', role: 'sales', ready: (page) => page.getByRole('button', { name: /Hart survey/ }) },
	{
		screen: 'calendar, month',
		path: '/calendar',
		role: 'sales',
		storage: { 'kowa.calendar.view': 'month' },
		ready: (page) => page.getByRole('grid', { name: 'Month' }).getByRole('button', { name: /Hart survey/ })
	},
	{
		screen: 'calendar, a request to confirm',
		path: '/calendar',
		role: 'sales',
		act: (page) => page.getByRole('button', { name: "Confirm Hana Hart's appointment" }).click(),
		ready: (page) => page.getByRole('dialog', { name: "Confirm Hana Hart's appointment" }).getByLabel("The confirmation they're sent"),
		primary: 'Confirm'
	},
	{ screen: 'colleagues', path: '/colleagues', role: 'sales', ready: (page) => page.getByText('You: Send the quote (Friday)') },
	{
		screen: 'colleagues, a thread open',
		path: '/colleagues?with=ann',
		role: 'sales',
		ready: (page) => page.getByText('Push failed · not emailed: they had already read it')
	},
	{ screen: 'leads', path: '/leads?owner=all', role: 'admin', ready: (page) => page.getByRole('link', { name: /Ann Lee/ }), primary: 'Keypad' },
	{
		screen: 'leads board',
		path: '/leads?owner=all',
		role: 'admin',
		act: (page) => page.getByRole('button', { name: 'Board' }).click(),
		ready: (page) => page.getByRole('button', { name: 'Move to next stage' }).first()
	},
	{
		screen: 'lead open beside the list',
		path: '/leads?owner=all',
		role: 'admin',
		act: (page) => page.getByRole('link', { name: /Ann Lee/ }).click(),
		ready: (page) => page.getByRole('complementary', { name: 'Lead' }).getByText('No activity yet — log the first call.')
	},
	{ screen: 'customers', path: '/customers', role: 'admin', ready: (page) => page.getByRole('link', { name: /Cara Vale/ }) },
	{
		screen: 'customer',
		path: '/customers/C1',
		role: 'admin',
		ready: (page) => page.getByText('Read only. Edit customers on the website admin.', { exact: false })
	},
	{
		screen: 'sales jobs, a job open',
		path: '/sales-jobs',
		role: 'admin',
		act: async (page) =>
			page
				.getByRole('button', { name: /Customer JOB-7/ })
				.first()
				.click(),
		ready: (page) => page.getByRole('button', { name: 'Create the installation job' }),
		primary: 'Create the installation job'
	},
	{ screen: 'all jobs', path: '/admin/jobs', role: 'admin', ready: (page) => page.getByRole('button', { name: /^Job #BW-2001/ }) },
	{
		screen: 'all jobs, a job open',
		path: '/admin/jobs?job=job-axe-1',
		role: 'admin',
		ready: (page) => page.getByRole('dialog', { name: 'Job Details' }).getByRole('button', { name: 'Approve' }),
		primary: 'Approve'
	},
	{
		screen: 'review queue',
		path: '/admin/submissions',
		role: 'admin',
		ready: (page) => page.getByRole('button', { name: /^Mid Install/ }),
		primary: 'Approve'
	},
	{
		screen: 'review queue, a phase open',
		path: '/admin/submissions',
		role: 'admin',
		act: (page) => page.getByRole('button', { name: /^Mid Install/ }).click(),
		ready: (page) => page.getByRole('dialog', { name: 'Phase Submission' }).getByText('AI Validation Results')
	},
	{
		screen: 'admin actions test',
		path: '/admin/test-admin',
		role: 'admin',
		storage: { devToolsEnabled: '1' },
		ready: heading('Admin Actions Test'),
		primary: 'Run All Admin Tests'
	},
	{
		screen: 'storage permission test',
		path: '/admin/test-storage',
		role: 'admin',
		storage: { devToolsEnabled: '1' },
		ready: heading('Storage Paths to Test (9)')
	},
	{
		screen: 'permission tests',
		path: '/settings/permissions-test',
		role: 'admin',
		storage: { devToolsEnabled: '1' },
		ready: heading('HOW TO READ RESULTS'),
		primary: 'Firestore'
	},
	{ screen: 'jobs', path: '/jobs', role: 'engineer', ready: (page) => page.getByRole('link', { name: /^Ada Lovelace/ }), primary: 'Active (1)' },
	{
		screen: 'jobs, one open beside the list',
		path: '/jobs',
		role: 'engineer',
		act: (page) => page.getByRole('link', { name: /^Ada Lovelace/ }).click(),
		ready: (page) => page.getByRole('complementary', { name: 'Job details' }).getByText('Dog in garden')
	},
	{
		screen: 'job detail',
		path: '/jobs/J1',
		role: 'engineer',
		ready: (page) => page.getByText('This job names no customer or enquiry, so there are no files to show.')
	},
	{
		screen: 'job detail, photos',
		path: '/jobs/J1?tab=photos',
		role: 'engineer',
		ready: (page) => page.getByText('No pre install photos yet'),
		primary: 'Take Photo'
	},
	{ screen: 'job detail, checklist', path: '/jobs/J1?tab=checklist', role: 'engineer', ready: (page) => page.getByText('Checklist Tips') },
	{
		screen: 'job detail, submit dialog',
		path: '/jobs/J1?tab=checklist',
		role: 'subcontractor',
		documents: {
			'users/u-subcontractor': { role: 'subcontractor', approvalStatus: 'approved' },
			'jobs/J1': { ...OFFICE_DOCUMENTS['jobs/J1'], assignedSubcontractorId: 'u-subcontractor' }
		},
		commands: { list_media_files: { ok: [mediaFile({ id: 'm1', job_id: 'J1', phase: 'pre_install', file_type: 'compliance', title: 'Roof' })] } },
		act: async (page) => page.getByRole('button', { name: 'Submit Pre Install for Review' }).click(),
		ready: (page) => page.getByRole('dialog', { name: 'Submit for Review' }),
		primary: 'Validate & Submit'
	},
	{ screen: 'workflows', path: '/workflows', role: 'admin', ready: (page) => page.getByText('No active workflows') },
	{
		screen: 'activity, an e-mail thread',
		path: '/activity?tab=email-inbox&person=e%3Aann%40home.test',
		role: 'sales',
		ready: (page) => page.getByRole('region', { name: 'Thread' }).getByText('Is the cylinder included?')
	},
	{
		screen: 'activity, conversations on sample data',
		path: '/activity',
		role: 'admin',
		storage: { 'kowa-sales-api': 'fixtures' },
		ready: (page) => page.getByRole('group', { name: 'Show' })
	},
	{ screen: 'activity, calls', path: '/activity?tab=calls', role: 'sales', ready: (page) => page.getByText('That is every call.') },
	{
		screen: 'people, dialler on sample data',
		path: '/people?view=dialler&owner=all',
		role: 'admin',
		storage: { 'kowa-sales-api': 'fixtures' },
		ready: (page) => page.getByRole('group', { name: 'Which list to call' })
	},
	{ screen: 'subcontractor created', path: '/settings/subcontractors/success?name=Priya&email=priya%40heat.test', role: 'admin', ready: mainHeading },
	{ screen: 'quotes', path: '/quotes', role: 'sales', ready: (page) => page.getByRole('button', { name: /^Ann Lee/ }), primary: 'New quote' },
	{
		screen: 'quote editor',
		path: '/quotes',
		role: 'sales',
		act: (page) => page.getByRole('button', { name: 'New quote' }).click(),
		ready: (page) => page.getByText('Lines show here as they are added.')
	},
	{
		screen: 'saved quote',
		path: '/quotes',
		role: 'sales',
		act: (page) => page.getByRole('button', { name: /^Ann Lee/ }).click(),
		ready: (page) => page.getByRole('img', { name: 'Page 1 of 1' })
	},
	{ screen: 'product list', path: '/quotes/products', role: 'admin', ready: heading('Large systems'), primary: 'Add product' },
	{ screen: 'analytics', path: '/analytics', role: 'sales', ready: (page) => page.getByText('Sam Reed (you)') },
	{
		screen: 'analytics, charts',
		path: '/analytics',
		role: 'admin',
		storage: { 'kowa.analytics.view': 'charts' },
		ready: (page) => page.getByRole('img', { name: /Use the arrow keys/ })
	},
	{ screen: 'rep page', path: '/team/u-sales', role: 'admin', ready: (page) => page.getByText('Given to them') },
	{ screen: 'forms', path: '/forms', role: 'engineer', ready: (page) => page.getByRole('link', { name: /^Board check/ }).first() },
	{ screen: 'forms, filling one in', path: '/forms/board-check', role: 'engineer', ready: heading('Which job is it for?'), primary: 'Find' },
	{ screen: 'forms, one sent', path: '/forms/submissions/sub-board-1', role: 'engineer', ready: (page) => page.getByLabel('Location').first() },
	{ screen: 'test results', path: '/test-results', role: 'engineer', ready: (page) => page.getByRole('link', { name: /^BW-2001 ·/ }) },
	{ screen: 'test results, a record', path: '/test-results/tr-axe-1', role: 'engineer', ready: heading('Supply and earthing') }
];

const rolePageKey = ({ role, storage, documents, commands }) => JSON.stringify([role, storage, documents, commands]);

/** The rows, those that share a role page together in the place of their first; the rest stay where they are. */
function byRolePage(rows) {
	const groups = new Map();
	for (const row of rows) {
		const key = row.role ? rolePageKey(row) : Symbol(row.screen);
		groups.set(key, [...(groups.get(key) ?? []), row]);
	}
	return [...groups.values()].flat();
}

/** Tabs from the top of the page until `name` has focus; fails if it never does or shows no ring. */
async function tabTo(page, name) {
	await page.evaluate(() => document.activeElement instanceof HTMLElement && document.activeElement.blur());
	for (let i = 0; i < 40; i++) {
		await page.keyboard.press('Tab');
		const focused = await page.evaluate(() => {
			const el = document.activeElement;
			if (!el || el === document.body) return null;
			const style = getComputedStyle(el);
			return {
				name: (el.getAttribute('aria-label') ?? el.textContent ?? '').trim(),
				ring: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2
			};
		});
		if (focused?.name === name) {
			assert.ok(focused.ring, `${name} shows a focus ring`);
			return;
		}
	}
	assert.fail(`${name} is not reached with Tab`);
}

// Screens fade in, from the next frame on, and a part that arrives later fades
// in again: axe reads colours once nothing has faded for two looks running.
async function fadesSettled(page) {
	const quiet = () =>
		new Promise((done) =>
			requestAnimationFrame(() =>
				requestAnimationFrame(() =>
					done(document.getAnimations().every((a) => a.playState !== 'running' || a.effect?.getComputedTiming().iterations === Infinity))
				)
			)
		);
	const until = Date.now() + 30_000;
	for (let looks = 0; looks < 2 && Date.now() < until;) looks = (await page.evaluate(quiet)) ? looks + 1 : 0;
}

// CI runs each scheme as its own test, side by side.
const colorSchemes = process.env.SOLVARO_AXE_SCHEME ? [process.env.SOLVARO_AXE_SCHEME] : ['light', 'dark'];

for (const colorScheme of colorSchemes) {
	describe(`accessibility, ${colorScheme}`, () => {
		let harness;
		let native;
		let surveyId;
		let session;
		let website;
		before(async () => {
			harness = await startHarness();
			website = await officeWebsite();
			native = new SurveyNative();
			surveyId = native.ok('create_survey', { name: 'Axe' }).id;
			native.ok('survey_stamp_room', { surveyId, roomId: 'r1', name: 'Lounge', widthMm: 4000, depthMm: 3000 });
		});
		after(async () => {
			await session?.context.close();
			await leaveRolePage();
			await harness?.close();
			await website?.close();
			native?.close();
		});

		/** One signed-in page for the whole mode, moved from screen to screen as the page's own links do. */
		async function signedInPage() {
			if (session) return session.page;
			const { context, page } = await harness.newPage({
				colorScheme,
				...signedIn(authSession('engineer')),
				bridge: { commands: { 'plugin:app|version': { ok: '1.1.0' } } }
			});
			await native.serve(context, page);
			await page.goto(harness.origin + '/');
			await page.waitForURL(harness.origin + '/dashboard');
			session = { context, page };
			return page;
		}

		/**
		 * One page for the rows of a role and seed, in turn, moved from screen
		 * to screen as the page's own links do. It is loaded afresh where the
		 * last row opened something on it, or where the router would keep the
		 * screen it shows; a row that fails leaves the next a new page.
		 */
		let shared;
		async function rolePage(row, to) {
			const { role, storage, documents, commands } = row;
			const key = rolePageKey(row);
			if (shared?.key !== key) {
				await leaveRolePage();
				const own = authSession(role);
				const cloud = cloudScript([role], {
					documents: { ...OFFICE_DOCUMENTS, [`users/${own.user_id}`]: { role }, ...documents },
					restoredUser: { uid: own.user_id, email: own.user_email }
				});
				const { context, page } = await harness.newPage({
					colorScheme,
					...signedIn(own, { cloud, storage }),
					bridge: { http: { 'https://morvelenergy.co.uk': website.origin }, commands },
					reachable: [website.origin]
				});
				shared = { key, context, page, reload: true };
			}
			const { page } = shared;
			if (shared.reload || new URL(page.url()).pathname === new URL(to, harness.origin).pathname) {
				await page.goto(harness.origin + '/');
				await page.waitForURL(/\/(activity|dashboard|awaiting-approval)$/);
			}
			shared.reload = false;
			await clientGo(page, to);
			return page;
		}

		async function leaveRolePage() {
			await shared?.context.close();
			shared = undefined;
		}

		for (const { screen, path, signedOut, storage, role, documents, commands, ready, act, primary } of byRolePage(SCREENS)) {
			it(screen, async () => {
				const to = path.replace(':survey', () => surveyId);
				let context;
				let page;
				try {
					if (signedOut) {
						({ context, page } = await harness.newPage({
							colorScheme,
							native: nativeSession,
							nativeArg: { sessions: [authSession('engineer')], password: PASSWORD, config: firebaseConfig, companies: [morvelDirect] },
							cloud: cloudScript(['engineer']),
							storage
						}));
						await page.goto(harness.origin + to);
					} else if (role) {
						page = await rolePage({ role, storage, documents, commands }, to);
						if (act) shared.reload = true;
					} else {
						page = await signedInPage();
						await clientGo(page, to);
					}
					await act?.(page);
					await ready(page).waitFor();
					await fadesSettled(page);
					assert.deepEqual(await seriousViolations(page), [], to);
					if (primary) await tabTo(page, primary);
				} catch (error) {
					if (role) await leaveRolePage();
					throw error;
				} finally {
					await context?.close();
				}
			});
		}
	});
}
