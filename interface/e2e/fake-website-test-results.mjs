// The test-results routes of the fake web service: one record per request,
// with the website's rules: saves and submissions name the revision they
// were made on (409 when it is not the current one), nothing changes once
// submitted (423), a photo is taken only for a board already saved (400),
// and photos arrive as raw image bytes with their Content-Type. The office
// sees every request ("?mine=1": those assigned to the caller); anyone else
// only those assigned to him (`assigneeUid`; a request without one is
// everybody's).

import { createHash } from 'node:crypto';

const BASE = /^\/api\/solvaro\/test-results(?:\/([^/]+)(?:\/(photos|submit|reopen))?)?$/;

/** A request as the website would create it for a job. */
export function testResultsRecord(/** @type {Record<string, unknown>} */ fields = {}) {
	return {
		id: 'tr-1',
		kind: 'napit-eic',
		jobNumber: 'KW-1001',
		address: '12 Mill Lane',
		postcode: 'AB1 2CD',
		jobType: 'Rewire',
		assigneeName: 'Sam Sparks',
		status: 'draft',
		updatedAt: '2026-09-16T10:00:00.000Z',
		submittedAt: null,
		issues: null,
		revision: 1,
		values: { boards: [], circuits: [] },
		photos: [],
		check: {},
		faultNote: '',
		reopenReason: '',
		canEdit: true,
		canReopen: false,
		...fields
	};
}

export function testResultsRoutes() {
	const routes = {
		/** Records by id. */
		records: /** @type {Map<string, any>} */ (new Map()),
		/** Every photo stored: {id, recordId, boardId, contentType, sha256}. */
		photos: /** @type {{ id: string, recordId: string, boardId: string, contentType: string, sha256: string }[]} */ ([]),
		add(/** @type {Record<string, unknown>} */ fields = {}) {
			const record = testResultsRecord(fields);
			routes.records.set(record.id, record);
			return record;
		},
		/**
		 * Answers a test-results request, or null when the path is none of ours.
		 * @param {{ method: string, path: string, headers: Record<string, string | string[] | undefined>, body: string, bytes: Buffer, caller?: import('./fake-website.mjs').Caller | null }} request
		 * @returns {null | { status: number, body?: unknown, drop?: boolean, bytes?: Buffer, contentType?: string }}
		 */
		handle({ method, path, headers, body, bytes, caller }) {
			const url = new URL(path, 'http://127.0.0.1');
			const match = BASE.exec(url.pathname);
			if (!match) return null;
			const office = !caller || caller.office;
			const own = (/** @type {any} */ record) => !record.assigneeUid || record.assigneeUid === caller?.uid;
			if (!match[1]) {
				if (method !== 'GET') return { status: 405, body: { error: 'method' } };
				const mine = url.searchParams.get('mine') === '1' || !office;
				const items = [...routes.records.values()]
					.filter((record) => !caller || !mine || own(record))
					.map((record) => {
						const { values, photos, check, faultNote, reopenReason, canEdit, canReopen, revision, assigneeUid, ...item } = record;
						return item;
					});
				return { status: 200, body: { items } };
			}
			const record = routes.records.get(decodeURIComponent(match[1]));
			if (!record || !(office || own(record))) return { status: 404, body: { error: 'not_found' } };
			const sent = body ? JSON.parse(body) : null;
			const locked = record.status === 'submitted';
			switch (`${method} ${match[2] ?? ''}`) {
				case 'GET ':
					return { status: 200, body: record };
				case 'PUT ': {
					if (locked) return { status: 423, body: { error: 'locked' } };
					if (sent?.revision !== record.revision) return { status: 409, body: { error: 'stale', revision: record.revision } };
					record.values = sent.values;
					record.revision += 1;
					return { status: 200, body: { revision: record.revision } };
				}
				case 'POST photos': {
					if (locked) return { status: 423, body: { error: 'locked' } };
					const boardId = url.searchParams.get('board') ?? '';
					if (!(record.values.boards ?? []).some((/** @type {{ id: string }} */ b) => b.id === boardId)) {
						return { status: 400, body: { error: 'unknown_board' } };
					}
					const id = `photo-${routes.photos.length + 1}`;
					const contentType = String(headers['content-type'] ?? '');
					routes.photos.push({ id, recordId: record.id, boardId, contentType, sha256: createHash('sha256').update(bytes).digest('hex') });
					record.photos.push({ id, boardId });
					record.revision += 1;
					return { status: 200, body: { photo: { id }, revision: record.revision } };
				}
				case 'POST submit': {
					if (locked) return { status: 423, body: { error: 'locked' } };
					if (sent?.revision !== record.revision) return { status: 409, body: { error: 'stale' } };
					Object.assign(record, { status: 'submitted', faultNote: sent.faultNote ?? '', submittedAt: '2026-09-16T11:00:00.000Z', canEdit: false });
					return { status: 200, body: { check: record.check } };
				}
				case 'POST reopen':
					Object.assign(record, { status: 'reopened', reopenReason: sent?.reason ?? '', canEdit: true });
					return { status: 200, body: {} };
			}
			return { status: 405, body: { error: 'method' } };
		}
	};
	return routes;
}
