// Who did something, as one word or name.

import type { Actor } from '../records';

export function actorText(actor: Pick<Actor, 'kind' | 'uid' | 'name'>, viewerUid: string | null, companyName: string): string {
	switch (actor.kind) {
		case 'person':
			if (viewerUid && actor.uid === viewerUid) return 'You';
			return actor.name || `Someone at ${companyName}`;
		case 'automation':
			return actor.name ? `Automation: ${actor.name}` : 'Automation';
		case 'assistant':
			return `${companyName} assistant`;
		case 'vantory':
			return actor.name ? `Vantory (${actor.name})` : 'Vantory';
		case 'customer':
			return 'Them';
		default:
			return 'System';
	}
}
