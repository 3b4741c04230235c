// The group chip each user last chose, kept on this device.

const key = (uid: string) => `team-chip:${uid}`;

export function rememberedChip(uid: string): string | null {
	try {
		return localStorage.getItem(key(uid));
	} catch {
		return null;
	}
}

export function rememberChip(uid: string, chip: string): void {
	try {
		localStorage.setItem(key(uid), chip);
	} catch {
		// A full or refused store only forgets the choice.
	}
}
