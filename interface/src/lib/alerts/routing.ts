// Where a notification leads: the reference it carries, the screen that
// reference opens, and the one-line text its bar shows.

export const REF_ID_FIELDS = ['leadId', 'jobId', 'submissionId', 'from'] as const;
type RefIdField = (typeof REF_ID_FIELDS)[number];

export const NAMED_TARGETS: Record<string, string> = { people_new: '/people?owner=all&stages=new' };

export type NotificationRef = { kind: string; target?: string } & Partial<Record<RefIdField, string>>;

export type Route = { person: string } | { path: string };

const REF_ID = /^[A-Za-z0-9_-]{1,128}$/;

/** An id a reference may carry: letters, digits, "_" or "-", 1 to 128 of them. */
export const isRefId = (value: unknown): value is string => typeof value === 'string' && REF_ID.test(value);

/** A reference of `kind` with the valid fields of `extra`. */
export function makeRef(kind: string, extra: Record<string, unknown> = {}): NotificationRef {
	const ref: NotificationRef = { kind };
	for (const field of REF_ID_FIELDS) if (isRefId(extra[field])) ref[field] = extra[field];
	if (typeof extra.target === 'string' && Object.hasOwn(NAMED_TARGETS, extra.target)) ref.target = extra.target;
	return ref;
}

/** The reference a notification's extra data carries, or null without a text `kind`. */
export function refFromExtra(extra: unknown): NotificationRef | null {
	if (!extra || typeof extra !== 'object') return null;
	const data = extra as Record<string, unknown>;
	return typeof data.kind === 'string' ? makeRef(data.kind, data) : null;
}

/** One reference for several: their common kind (else empty), and the target when all share it. */
export function mergeRefs(refs: NotificationRef[]): NotificationRef {
	const kind = refs.length > 0 && refs.every((ref) => ref.kind === refs[0].kind) ? refs[0].kind : '';
	const target = refs[0]?.target;
	return target !== undefined && refs.every((ref) => ref.target === target) ? { kind, target } : { kind };
}

const withId = (base: string, id: string | undefined, prefix = '/') => (id ? `${base}${prefix}${encodeURIComponent(id)}` : base);

/** The screen a reference opens: a person by lead id, else a path. */
export function routeFor(ref: NotificationRef, seesPeople: boolean): Route {
	if (ref.leadId) return { person: ref.leadId };
	if (ref.target && Object.hasOwn(NAMED_TARGETS, ref.target)) return { path: NAMED_TARGETS[ref.target] };
	switch (ref.kind) {
		case 'new_lead':
			return { path: seesPeople ? '/people' : '/leads' };
		case 'customer_calling':
		case 'whatsapp_handover':
			return { path: '/activity' };
		case 'job_assigned':
		case 'phase_review':
			return { path: withId('/jobs', ref.jobId) };
		case 'form_returned':
			return { path: ref.submissionId ? withId('/forms/submissions', ref.submissionId) : '/forms' };
		case 'subcontractor_application':
			return { path: '/subcontractors' };
		case 'staff_message':
			return { path: withId('/colleagues', ref.from, '?with=') };
		default:
			return { path: '/dashboard' };
	}
}

export const WIDE_WINDOW = 1024;

/** "pane" when the people list (or, for those without People, the leads list) is open on a wide window. */
export function openMode(currentPath: string, wide: boolean, seesPeople: boolean): 'pane' | 'page' {
	return wide && currentPath === (seesPeople ? '/people' : '/leads') ? 'pane' : 'page';
}

// Blanks, dashes (also en and em dashes), colons, middle dots and bars.
const SEPARATORS = /^[\s\-\u2013\u2014:\u00b7|]+|[\s\-\u2013\u2014:\u00b7|]+$/g;

/** A text without the separators around it. */
export const trimSeparators = (text: string) => text.replace(SEPARATORS, '');

/** A title trimmed of separators, or of blanks only when nothing else would be left. */
export const trimTitle = (title: string) => trimSeparators(title) || title.trim();

/** "title: body" when both have words, else the one that has. */
export function bannerText(notice: { title: string; body: string }): string {
	const title = trimTitle(notice.title);
	const body = trimSeparators(notice.body);
	return title && body ? `${title}: ${body}` : title || body;
}
