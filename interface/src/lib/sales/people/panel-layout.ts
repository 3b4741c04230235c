// How the person panel stands beside the list: the user's `personPanel`
// choice, read once per user; anything unreadable is Tall.

export type PanelLayout = 'tall' | 'standard';

const read = new Map<string, Promise<PanelLayout>>();

export function panelLayout(uid: string, getUser: () => Promise<Record<string, unknown> | null>): Promise<PanelLayout> {
	let layout = read.get(uid);
	if (!layout) {
		layout = getUser().then(
			(user) => (user?.personPanel === 'standard' ? 'standard' : 'tall'),
			(error) => {
				console.warn('[People] Panel layout not read; using Tall:', error);
				return 'tall' as const;
			}
		);
		read.set(uid, layout);
	}
	return layout;
}
