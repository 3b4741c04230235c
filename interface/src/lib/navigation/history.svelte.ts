// The paths the user has visited in this window, for the back button of the
// screens. The window's own history cannot serve: it also holds redirects and
// the first page, and gives no way to go "up" from a deep link.

export type Direction = 'forward' | 'backward';

/** Where "back" leads from a deep link with no history: one level up. */
export function parentPath(path: string): string {
	const segments = path.split('/').filter(Boolean);
	if (segments.length <= 1) return '/dashboard';
	return '/' + segments.slice(0, -1).join('/');
}

export class NavigationHistory {
	paths = $state<string[]>([]);
	direction = $state<Direction>('forward');
	/** The signed-in user's landing screen: "/dashboard" leads there, so back from it goes nowhere. */
	home = $state('/dashboard');
	canGoBack = $derived(this.paths.length > 0 && this.paths[this.paths.length - 1] !== '/dashboard' && this.paths[this.paths.length - 1] !== this.home);

	/**
	 * @param navigate opens a path in the router
	 * @param currentPath the path the window shows now
	 */
	constructor(
		private readonly navigate: (path: string) => unknown,
		private readonly currentPath: () => string
	) {}

	initHistory(path: string): void {
		this.paths = [path];
	}

	/** A repeat of the last path records nothing: going back lands on the path it chose. */
	recordPath(path: string): void {
		if (this.paths[this.paths.length - 1] === path) return;
		this.direction = 'forward';
		this.paths = [...this.paths, path];
	}

	goBack(): void {
		this.direction = 'backward';
		if (this.paths.length > 1) {
			this.paths = this.paths.slice(0, -1);
			this.navigate(this.paths[this.paths.length - 1]);
			return;
		}
		const parent = parentPath(this.currentPath());
		this.paths = [parent];
		this.navigate(parent);
	}
}
