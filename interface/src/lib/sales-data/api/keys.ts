// The cache's keys for each read, how long each kind stays fresh, and which
// keys count as lists.

import { sentPeopleQuery, type PeopleQuery } from '../vocabulary';
import { cacheKey } from './paths';
import type { TimelineQuery } from './types';

const enc = encodeURIComponent;
const person = (key: string) => `people/${enc(key)}`;

export const salesKeys = {
	people: (query: PeopleQuery = {}) => cacheKey('people', sentPeopleQuery(query)),
	person,
	timeline: (key: string, q: TimelineQuery = {}) => cacheKey(`${person(key)}/timeline`, { before: q.before, channel: q.channel, limit: q.limit }),
	needsYou: (view: string) => cacheKey('needs-you', { view }),
	templates: (channel?: string, personKey?: string) => cacheKey('templates', { channel, personKey }),
	appointmentRequests: (status: string) => cacheKey('appointment-requests', { status }),
	callingRules: () => 'dialler/policy',
	analytics: (range: string, uid?: string) => cacheKey('analytics', { range, uid }),
	reps: () => 'reps',
	repActivity: (uid: string, before?: string) => cacheKey(`reps/${enc(uid)}/activity`, { before }),
	jobs: (stage?: string) => cacheKey('jobs', { stage }),
	emailBody: (key: string, eventId: string) => `${person(key)}/events/${enc(eventId)}/email`,
	files: (key: string) => `${person(key)}/files`,
	personJobs: (key: string) => `${person(key)}/jobs`,
	handoverPool: () => 'handover-pool',
	surveys: () => 'surveys'
};

const SECOND = 1000;
export const FRESH_MS = {
	list: 60 * SECOND,
	person: 30 * SECOND,
	files: 60 * SECOND,
	slow: 600 * SECOND,
	analytics: 300 * SECOND,
	never: Infinity
};

const bare = (key: string) => key.split('?')[0];
const startsAs = (key: string, path: string) => bare(key) === path;

export const is = {
	peopleList: (key: string) => startsAs(key, 'people'),
	needsYou: (key: string) => startsAs(key, 'needs-you'),
	jobsList: (key: string) => startsAs(key, 'jobs'),
	appointmentRequests: (key: string) => startsAs(key, 'appointment-requests'),
	repActivity: (key: string) => /^reps\/[^/]+\/activity$/.test(bare(key)),
	pool: (key: string) => startsAs(key, 'handover-pool'),
	surveys: (key: string) => startsAs(key, 'surveys'),
	templates: (key: string) => startsAs(key, 'templates'),
	reps: (key: string) => key === 'reps',
	fileList: (key: string) => /^people\/[^/]+\/files$/.test(key),
	person: (personKey: string) => (key: string) => key === person(personKey),
	/** The person and everything under it. */
	personAll: (personKey: string) => (key: string) => key === person(personKey) || key.startsWith(`${person(personKey)}/`),
	timelines: (personKey: string) => (key: string) => startsAs(key, `${person(personKey)}/timeline`),
	/** The first timeline page: neither a channel nor `before`. */
	firstTimeline: (personKey: string) => (key: string) => startsAs(key, `${person(personKey)}/timeline`) && !/[?&](channel|before)=/.test(key),
	personJobs: (personKey: string) => (key: string) => key === `${person(personKey)}/jobs`
};

export const isList = (key: string) =>
	is.peopleList(key) || is.needsYou(key) || is.jobsList(key) || is.appointmentRequests(key) || is.repActivity(key) || is.pool(key) || is.surveys(key);
