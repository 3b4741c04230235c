// "Something new arrived": pushes announce it, pollers listen and look again.

const listeners = new Set<() => void>();

export function onNews(listener: () => void): () => void {
	const own = () => listener();
	listeners.add(own);
	return () => listeners.delete(own);
}

export function announceNews(): void {
	for (const listener of [...listeners]) {
		try {
			listener();
		} catch (error) {
			console.error('[news] a listener failed:', error);
		}
	}
}
