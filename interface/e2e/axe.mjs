// axe in Chromium for the screens' own browser tests: the serious and
// critical WCAG 2.1 AA violations on the page as it stands, one line each.

import { AxeBuilder } from '@axe-core/playwright';

export async function seriousViolations(page, include) {
	const builder = new AxeBuilder({ page }).withTags(['wcag2a', 'wcag2aa', 'wcag21aa']);
	if (include) builder.include(include);
	const { violations } = await builder.analyze();
	return violations
		.filter((v) => v.impact === 'serious' || v.impact === 'critical')
		.flatMap((v) => v.nodes.map((node) => `${v.id}: ${node.target.join(' ')} — ${node.failureSummary?.split('\n')[1]?.trim()}`));
}
