/** "ab***@domain": at most two characters of the local part stay readable. */
export function maskEmail(email: string): string {
	const at = email.indexOf('@');
	if (at <= 0) return '***';
	return `${email.slice(0, Math.min(2, at))}***${email.slice(at)}`;
}
