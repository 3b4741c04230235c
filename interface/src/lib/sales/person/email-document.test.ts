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
		expect(doc).toContain('img-src data: cid:');
	});

	// CSS reads escapes and comments before it reads a function's name, and
	// fetches through more than url().
	it.each([
		['an escaped letter', 'background:u\\rl(https://t.test/a.png)'],
		['a hex escape', 'background:\\75 rl(https://t.test/a.png)'],
		['a comment inside the name', 'background:ur/**/l(https://t.test/a.png)'],
		['image-set with a plain string', 'background-image:image-set("https://t.test/a.png" 1x)'],
		['a prefixed image-set', 'background-image:-webkit-image-set("https://t.test/a.png" 1x)']
	])('drops a style that fetches through %s, in an attribute or a style element', (_, css) => {
		const doc = emailDocument(`<p style='${css}'>Hi</p><style>p{${css}}</style><p style="color:red">Red</p>`);
		expect(doc).not.toContain('t.test');
		expect(doc).toContain('>Hi</p>');
		expect(doc).toContain('style="color:red"');
	});
});
