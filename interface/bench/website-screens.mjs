// The website's screens in Chromium, against the fake web service: the blog
// posts list of 1,000 posts (goal: first paint median at most 150 ms), and the
// tutorials library of 300 tutorials in 20 courses (goal: median at most
// 100 ms). First paint runs from opening the screen until its rows fill the
// window and are painted; the lists build their later rows a batch per frame
// after that, and the time until the last row is painted is reported beside it.
// Usage: node bench/website-screens.mjs (needs the built interface and ui-serve)

import { median } from './node-entry.mjs';
import { startFakeWebsite } from '../e2e/fake-website.mjs';
import { startHarness } from '../e2e/harness.mjs';
import { paintTimes, signedInPage } from './screen-paint.mjs';
import { declareGoals, goal } from './goals.mjs';

declareGoals([
	{ figure: 'website posts list, 1,000 posts first paint', limit: 150, unit: ' ms' },
	{ figure: 'website tutorials library, 300 tutorials first paint', limit: 100, unit: ' ms' }
]);

const RUNS = 7;

const website = await startFakeWebsite();
website.accept = () => true;
for (let i = 0; i < 1000; i++) {
	website.posts.add(`post-${i}`, {
		frontmatter: { title: `Post number ${i}`, category: ['Solar', 'Heat pumps', 'Grants'][i % 3], author: 'Office' },
		published: i % 4 === 0,
		updatedAt: `2026-${String(1 + (i % 12)).padStart(2, '0')}-1${i % 10}T10:00:00.000Z`
	});
}
const tutorials = Array.from({ length: 300 }, (_, i) => ({
	id: `t${i}`,
	title: `Tutorial ${i}`,
	group: `Group ${Math.floor(i / 15)}`,
	description: 'What to do, step by step.',
	watched: i % 3 === 0,
	...(i % 2
		? { video: { kind: 'youtube', youtubeId: `vid${String(i).padStart(8, '0')}` }, lengthSeconds: 60 + i }
		: { steps: [{ text: 'One' }, { text: 'Two' }] })
}));
const courses = Array.from({ length: 20 }, (_, c) => ({
	id: `c${c}`,
	title: `Course ${c}`,
	startHere: c === 0,
	stages: [0, 1, 2].map((s) => ({ title: `Stage ${s}`, tutorialIds: tutorials.slice(c * 15 + s * 5, c * 15 + s * 5 + 5).map((t) => t.id) }))
}));
website.tutorials.library = { tutorials, courses };

const harness = await startHarness();
try {
	/** Medians of first paint and last row painted over the runs, on one page. */
	async function firstPaint(role, path, selector, count) {
		const { context, page } = await signedInPage(harness, website, role);
		const samples = { first: [], all: [] };
		for (let run = 0; run < RUNS; run++) {
			const { first, all } = await paintTimes(page, path, selector, count);
			samples.first.push(first);
			samples.all.push(all);
		}
		await context.close();
		return { first: median(samples.first), all: median(samples.all) };
	}

	const posts = await firstPaint('admin', '/admin/posts', 'section[aria-label=Posts] li', 1000);
	console.log(
		`website posts list (Chromium): 1,000 posts first paint median ${posts.first.toFixed(1)} ms ${goal('website posts list, 1,000 posts first paint', posts.first)}, last row painted ${posts.all.toFixed(1)} ms`
	);
	const library = await firstPaint('engineer', '/tutorials', 'main li button', 320);
	console.log(
		`website tutorials library (Chromium): 300 tutorials in 20 courses first paint median ${library.first.toFixed(1)} ms ${goal('website tutorials library, 300 tutorials first paint', library.first)}, last row painted ${library.all.toFixed(1)} ms`
	);
} finally {
	await harness.close();
	await website.close();
}
