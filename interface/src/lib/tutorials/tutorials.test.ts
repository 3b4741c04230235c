import { describe, expect, it } from 'vitest';
import { groupRuns, lengthLabel, readLibrary, readTutorial, type Tutorial } from './records';
import { courseProgress, courseSummary, percent, startHere, watchedIn } from './progress';
import { embedUrl, playerEnded, EMBED_ORIGIN } from './player-messages';
import { tutorialsClient } from './client';

const tutorial = (fields: Record<string, unknown>) => readTutorial({ id: 't', title: 'T', ...fields }) as Tutorial;

describe('tutorial rules', () => {
	it.each([
		['a YouTube id', { kind: 'youtube', youtubeId: 'dQw4w9WgXcQ' }, { kind: 'youtube', youtubeId: 'dQw4w9WgXcQ' }],
		['a dotted YouTube id', { kind: 'youtube', youtubeId: 'dQw4w.WgXcQ' }, null],
		['a short YouTube id', { kind: 'youtube', youtubeId: 'abc' }, null],
		['an https file', { kind: 'file', url: 'https://cdn.test/a.mp4' }, { kind: 'file', url: 'https://cdn.test/a.mp4' }],
		['an http file', { kind: 'file', url: 'http://cdn.test/a.mp4' }, null]
	])('%s', (_, video, read) => {
		expect(tutorial({ video }).video).toEqual(read);
	});

	it.each([
		['both sizes above 0', { width: 640, height: 480 }, { width: 640, height: 480 }],
		['a zero height', { width: 640, height: 0 }, {}],
		['one size only', { width: 640 }, {}],
		['sizes as text', { width: '640', height: '480' }, {}]
	])('a step picture with %s', (_, sizes, kept) => {
		const [step] = tutorial({ steps: [{ text: 'One', image: { url: 'https://cdn.test/1.gif', kind: 'gif', ...sizes } }] }).steps;
		expect(step.image).toEqual({ url: 'https://cdn.test/1.gif', alt: '', kind: 'gif', ...kept });
	});

	it('drops tutorials and steps that break the rules, and reads the rest with defaults', () => {
		const { tutorials } = readLibrary({
			tutorials: [
				{ id: '', title: 'No id' },
				{ id: 'x' },
				'junk',
				{
					id: 'a',
					title: 'A',
					order: '3',
					lengthSeconds: -5,
					watched: 'yes',
					steps: [{ text: 'One', note: '', image: { url: 'http://x' } }, { note: 'no text' }]
				}
			]
		});
		expect(tutorials).toEqual([
			{
				id: 'a',
				title: 'A',
				slug: '',
				description: '',
				group: '',
				order: 0,
				lengthSeconds: null,
				video: null,
				steps: [{ text: 'One', image: null }],
				watched: false
			}
		]);
	});

	it.each([
		[{ steps: [{ text: 'a' }, { text: 'b' }] }, '2 steps'],
		[{ steps: [{ text: 'a' }] }, '1 step'],
		[{}, ''],
		[{ video: { kind: 'youtube', youtubeId: 'dQw4w9WgXcQ' }, lengthSeconds: 124.6 }, '2:05'],
		[{ video: { kind: 'youtube', youtubeId: 'dQw4w9WgXcQ' } }, '']
	])('length label of %j is %j', (fields, label) => {
		expect(lengthLabel(tutorial(fields))).toBe(label);
	});

	it('groups runs of the same group in the order received', () => {
		const runs = groupRuns(['Basics', 'Basics', '', 'Basics'].map((group, i) => tutorial({ id: `t${i}`, group })));
		expect(runs.map((r) => [r.group, r.tutorials.map((t) => t.id)])).toEqual([
			['Basics', ['t0', 't1']],
			['', ['t2']],
			['Basics', ['t3']]
		]);
	});
});

describe('course progress', () => {
	const library = readLibrary({
		tutorials: [
			{ id: 'a', title: 'A', watched: true },
			{ id: 'b', title: 'B' },
			{ id: 'c', title: 'C' }
		],
		courses: [
			{
				id: 'k',
				title: 'Basics',
				startHere: true,
				stages: [
					{ title: 'One', tutorialIds: ['a', 'b', 'ghost'] },
					{ title: 'Two', tutorialIds: ['b', 'c'] }
				]
			},
			{ id: 'empty', title: 'Empty', stages: [] }
		]
	});
	const [course, empty] = library.courses;

	it('counts a tutorial in two stages once and ignores unknown ids', () => {
		const progress = courseProgress(course, watchedIn(library.tutorials));
		expect(progress).toEqual({ ids: ['a', 'b', 'c'], done: 1, total: 3, next: 'b' });
		expect(courseSummary(course, progress)).toBe('2 stages · 3 tutorials · 1 done');
		expect(percent(progress)).toBe(33);
	});

	it('says all done only when there is something done', () => {
		const all = () => true;
		expect(courseSummary(course, courseProgress(course, all))).toBe('2 stages · 3 tutorials · all done');
		const none = courseProgress(empty, all);
		expect(courseSummary(empty, none)).toBe('0 stages · 0 tutorials · 0 done');
		expect(percent(none)).toBe(0);
	});

	it('offers the start-here course until it is finished', () => {
		expect(startHere(library.courses, watchedIn(library.tutorials))?.id).toBe('k');
		expect(startHere(library.courses, () => true)).toBeNull();
	});
});

describe('player messages', () => {
	it('addresses the privacy-enhanced player', () => {
		expect(embedUrl('dQw4w9WgXcQ')).toBe('https://www.youtube-nocookie.com/embed/dQw4w9WgXcQ?enablejsapi=1&rel=0&playsinline=1');
	});

	it.each([
		['a state change to 0 as text', EMBED_ORIGIN, '{"event":"onStateChange","info":0}', true],
		['a state change to 0 as an object', EMBED_ORIGIN, { event: 'onStateChange', info: 0 }, true],
		['a state change to playing', EMBED_ORIGIN, { event: 'onStateChange', info: 1 }, false],
		['an info delivery with playerState 0', EMBED_ORIGIN, '{"event":"infoDelivery","info":{"playerState":0,"currentTime":12}}', true],
		['an info delivery with a bare 0', EMBED_ORIGIN, { event: 'infoDelivery', info: 0 }, false],
		['an info delivery without a state', EMBED_ORIGIN, { event: 'infoDelivery', info: { currentTime: 3 } }, false],
		['text that is no JSON', EMBED_ORIGIN, 'ended', false],
		['another origin', 'https://www.youtube.com', { event: 'onStateChange', info: 0 }, false],
		['the page itself', 'https://evil.test', '{"event":"onStateChange","info":0}', false]
	])('%s', (_, origin, data, ended) => {
		expect(playerEnded(origin, data)).toBe(ended);
	});
});

describe('tutorials client', () => {
	const client = (status: number, body: string) => tutorialsClient(async () => new Response(body, { status }));

	it('reads a 404 as an empty library and another failure as its text', async () => {
		expect(await client(404, '').read()).toEqual({ tutorials: [], courses: [] });
		await expect(client(500, '{"error":"Library offline"}').read()).rejects.toThrow('Library offline');
		await expect(client(502, 'gateway').read()).rejects.toThrow('Request failed: 502');
	});

	it('encodes the id of a watched mark', async () => {
		const urls: string[] = [];
		await tutorialsClient(async (url) => (urls.push(url), new Response('{}'))).markWatched('a/b');
		expect(urls[0]).toMatch(/\/api\/solvaro\/v2\/tutorials\/a%2Fb\/watched$/);
	});
});
