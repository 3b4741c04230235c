import { describe, expect, it } from 'vitest';
import { emailDocument } from './email-document';

describe('emailDocument', () => {
	it('keeps text, links and inline images, and drops anything that would fetch from outside', () => {
		const doc = emailDocument(
			'<p style="background:url(https://t.test/bg.png)">Hi</p><img src="https://t.test/p.png" alt="p"><img src="data:image/png;base64,AA" alt="d"><a href="https://ok.test">link</a><link rel="stylesheet" href="https://t.test/s.css">'
		);
		expect(doc).not.toContain('t.test');
		expect(doc).toContain('data:image/png;base64,AA');
		expect(doc).toContain('href="https://ok.test"');
		expect(doc).toContain("img-src data: cid:");
	});
});
