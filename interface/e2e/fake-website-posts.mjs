// The blog-post routes of the fake web service, with the website's rules: a
// slug is one decoded path segment; a save takes only {frontmatter, body}, a
// publish only a boolean `published`; a photo comes as a multipart form of
// exactly `file` (an image) and `slug`; front-matter keys the website does not
// know are stored and returned as they came.

const LIST = '/api/admin/posts';
const IMAGES = '/api/admin/posts/images';
const ONE = /^\/api\/admin\/posts\/([^/]+)$/;

const bad = (/** @type {string} */ message) => ({ status: 400, body: { error: 'bad_request', message } });
const sameKeys = (/** @type {object} */ value, /** @type {string[]} */ keys) => JSON.stringify(Object.keys(value).sort()) === JSON.stringify([...keys].sort());

export function postRoutes() {
	let serial = 0;
	const routes = {
		/** Posts by slug: {frontmatter, body, published, updatedAt, malformed}. */
		posts: /** @type {Map<string, { frontmatter: any, body: string, published: boolean, updatedAt: string, malformed?: boolean }>} */ (new Map()),
		/** Photos by slug. */
		images: /** @type {Map<string, { alias: string, url: string, alt: string }[]>} */ (new Map()),
		/** Every photo received: its slug, file name, type and bytes. */
		uploads: /** @type {{ slug: string, name: string, type: string, bytes: Buffer }[]} */ ([]),
		add(/** @type {string} */ slug, /** @type {Record<string, unknown>} */ fields = {}) {
			routes.posts.set(slug, {
				frontmatter: { title: slug, date: '2026-11-02' },
				body: `# ${slug}\n`,
				published: false,
				updatedAt: '2026-11-02T10:00:00.000Z',
				.../** @type {any} */ (fields)
			});
		},
		/**
		 * Answers a post request, or null when the path is none of ours.
		 * @param {{ method: string, path: string, headers: Record<string, string | string[] | undefined>, body: string, bytes: Buffer }} request
		 * @returns {Promise<null | { status: number, body?: unknown, drop?: boolean, bytes?: Buffer, contentType?: string }>}
		 */
		async handle({ method, path, headers, body, bytes }) {
			const url = new URL(path, 'http://127.0.0.1');
			const one = ONE.exec(url.pathname);
			if (url.pathname === IMAGES) {
				if (method === 'GET') return { status: 200, body: { images: routes.images.get(url.searchParams.get('slug') ?? '') ?? [] } };
				if (method !== 'POST') return { status: 405, body: { error: 'method' } };
				const type = String(headers['content-type'] ?? '');
				if (!type.startsWith('multipart/form-data')) return bad('a multipart form, please');
				const form = await new Request('http://127.0.0.1/', { method: 'POST', body: new Uint8Array(bytes), headers: { 'content-type': type } })
					.formData()
					.catch(() => null);
				if (!form || [...form.keys()].sort().join() !== 'file,slug') return bad('exactly file and slug');
				const file = form.get('file');
				const slug = form.get('slug');
				if (typeof file === 'string' || !file?.type.startsWith('image/') || typeof slug !== 'string') return bad('file must be an image');
				if (!routes.posts.has(slug)) return { status: 404, body: { error: 'not_found', message: 'Post not found' } };
				routes.uploads.push({ slug, name: file.name, type: file.type, bytes: Buffer.from(await file.arrayBuffer()) });
				const image = { alias: `photo-${++serial}`, url: `https://cdn.blog.test/${slug}/${serial}-${file.name}`, alt: '' };
				routes.images.set(slug, [...(routes.images.get(slug) ?? []), image]);
				return { status: 200, body: image };
			}
			if (url.pathname === LIST) {
				if (method === 'GET') {
					const posts = [...routes.posts].map(([slug, p]) => ({
						slug,
						title: p.frontmatter?.title ?? '',
						category: p.frontmatter?.category ?? '',
						author: p.frontmatter?.author ?? '',
						updatedAt: p.updatedAt,
						published: p.published,
						malformed: p.malformed ?? false
					}));
					return { status: 200, body: { posts } };
				}
				if (method !== 'POST') return { status: 405, body: { error: 'method' } };
				const sent = JSON.parse(body || '{}');
				if (!sameKeys(sent, ['slug', 'frontmatter', 'body']) || typeof sent.slug !== 'string' || !sent.slug) return bad('slug, frontmatter and body');
				if (routes.posts.has(sent.slug)) return { status: 409, body: { error: 'A post with that slug already exists' } };
				routes.posts.set(sent.slug, { frontmatter: sent.frontmatter, body: sent.body, published: false, updatedAt: new Date().toISOString() });
				return { status: 200, body: { ok: true } };
			}
			if (!one) return null;
			const slug = decodeURIComponent(one[1]);
			const post = routes.posts.get(slug);
			if (!post) return { status: 404, body: { error: 'not_found', message: 'Post not found' } };
			const sent = body ? JSON.parse(body) : {};
			if (method === 'GET') return { status: 200, body: { frontmatter: post.frontmatter, body: post.body, published: post.published } };
			if (method === 'PUT') {
				if (!sameKeys(sent, ['frontmatter', 'body']) || typeof sent.frontmatter !== 'object' || typeof sent.body !== 'string')
					return bad('only frontmatter and body');
				Object.assign(post, { frontmatter: sent.frontmatter, body: sent.body, updatedAt: new Date().toISOString() });
				return { status: 200, body: { ok: true } };
			}
			if (method === 'PATCH') {
				if (!sameKeys(sent, ['published']) || typeof sent.published !== 'boolean') return bad('only a boolean published');
				post.published = sent.published;
				return { status: 200, body: { ok: true } };
			}
			if (method === 'DELETE') {
				routes.posts.delete(slug);
				return { status: 200, body: { ok: true } };
			}
			return { status: 405, body: { error: 'method' } };
		}
	};
	return routes;
}
