// Fails when the folders under a root (src/lib) import each other in a
// cycle. A folder is a top-level directory under the root; an edge is any
// import, export-from or dynamic import of a .ts, .js or .svelte file that
// leads from one folder into another ("$lib/..." or a relative path).
// Usage: node scripts/folder-cycles.mjs [root]

import { readFileSync, statSync } from 'node:fs';
import { dirname, join, relative, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { sourceFiles } from './source-files.mjs';

const SOURCE = /\.(ts|js|mjs|svelte)$/;
const SPECIFIER = /(?:\bimport|\bexport)\s*(?:type\s+)?(?:[\w*{}\s,$]+?\s+from\s+)?['"]([^'"]+)['"]|\bimport\s*\(\s*['"]([^'"]+)['"]\s*\)/g;

/** The top-level folder under `root` that `path` is or lies in, or null. */
function folderOf(root, path) {
	const [first, ...rest] = relative(root, path).split(sep);
	if (!first || first === '..') return null;
	return rest.length > 0 || statSync(join(root, first), { throwIfNoEntry: false })?.isDirectory() ? first : null;
}

/** Map from folder to the folders it imports, each with one file that shows it. */
export function folderGraph(root) {
	root = resolve(root);
	/** @type {Map<string, Map<string, string>>} */
	const graph = new Map();
	for (const file of sourceFiles(root, SOURCE)) {
		const from = folderOf(root, file);
		if (!from) continue;
		if (!graph.has(from)) graph.set(from, new Map());
		for (const match of readFileSync(file, 'utf8').matchAll(SPECIFIER)) {
			const specifier = match[1] ?? match[2];
			let target = null;
			if (specifier.startsWith('$lib/')) target = join(root, specifier.slice(5));
			else if (specifier.startsWith('.')) target = resolve(dirname(file), specifier);
			const to = target && folderOf(root, target);
			if (to && to !== from && !graph.get(from).has(to)) graph.get(from).set(to, relative(root, file));
		}
	}
	return graph;
}

/** The strongly connected groups of more than one folder (Tarjan), each sorted. */
export function cycles(graph) {
	let next = 0;
	const index = new Map();
	const low = new Map();
	const stack = [];
	const onStack = new Set();
	const found = [];
	const visit = (node) => {
		index.set(node, next);
		low.set(node, next++);
		stack.push(node);
		onStack.add(node);
		for (const to of graph.get(node)?.keys() ?? []) {
			if (!index.has(to)) {
				visit(to);
				low.set(node, Math.min(low.get(node), low.get(to)));
			} else if (onStack.has(to)) low.set(node, Math.min(low.get(node), index.get(to)));
		}
		if (low.get(node) !== index.get(node)) return;
		const group = [];
		let member;
		do {
			member = stack.pop();
			onStack.delete(member);
			group.push(member);
		} while (member !== node);
		if (group.length > 1) found.push(group.sort());
	};
	for (const node of [...graph.keys()].sort()) if (!index.has(node)) visit(node);
	return found;
}

/** Every import between two folders of one cycle, as "a → b", with a file that makes it. */
export function cycleEdges(graph) {
	const edges = new Map();
	for (const group of cycles(graph))
		for (const from of group) for (const [to, file] of graph.get(from) ?? []) if (group.includes(to)) edges.set(`${from} → ${to}`, file);
	return edges;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
	const [root = 'src/lib'] = process.argv.slice(2);
	const edges = [...cycleEdges(folderGraph(root))].map(([edge, file]) => `${edge} (${file})`);
	if (edges.length) {
		console.error(`Imports that close a cycle between the folders of ${root}:\n  ${edges.join('\n  ')}`);
		process.exit(1);
	}
}
