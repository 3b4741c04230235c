// Names of people as the sales screens shorten them. A letter is any
// Unicode letter, so "Zoë Hart" has a first name.

import { staffRoleText } from '../vocabulary';

const words = (name: string | null | undefined) => (name ?? '').trim().split(/\s+/).filter(Boolean);

/** The first word when it reads as a name, else nothing. */
export function firstName(name: string | null | undefined): string {
	const first = words(name)[0] ?? '';
	return /^\p{L}[\p{L}'’-]*$/u.test(first) ? first : '';
}

export function initials(name: string | null | undefined): string {
	return words(name)
		.slice(0, 2)
		.map((w) => [...w][0].toUpperCase())
		.join('');
}

/** "ann.smith@x.com" → "Ann". */
export function nameFromEmail(email: string): string {
	const local = email.split('@')[0].split(/[._-]/)[0];
	return local ? local[0].toUpperCase() + local.slice(1) : '';
}

/** "Ann S."; "A customer" when there is no name. */
export function shortDisplayName(name: string | null | undefined): string {
	const w = words(name);
	if (!w.length) return 'A customer';
	if (w.length === 1) return w[0];
	return `${w[0]} ${[...w[w.length - 1]][0]}.`;
}

export interface StaffMember {
	uid: string;
	name: string;
	role?: string | null;
	email?: string | null;
}

const sameName = (name: string) => name.trim().replace(/\s+/g, ' ').toLowerCase();

/** A staff label that tells apart people of one name by role, and by e-mail when roles do not. */
export function staffLabel(member: StaffMember, all: readonly StaffMember[]): string {
	const namesakes = all.filter((m) => sameName(m.name) === sameName(member.name));
	if (namesakes.length < 2) return member.name;
	const role = member.role ?? '';
	const shared = namesakes.filter((m) => (m.role ?? '') === role).length > 1;
	const parts = [member.name];
	if (role) parts.push(staffRoleText(role));
	if ((!role || shared) && member.email) parts.push(member.email);
	return parts.join(' · ');
}
