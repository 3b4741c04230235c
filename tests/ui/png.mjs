// Reads the pixels of an 8-bit RGB or RGBA PNG without interlacing, which is
// what WebDriver screenshots are.

import { inflateSync } from 'node:zlib';

function paeth(a, b, c) {
	const p = a + b - c;
	const pa = Math.abs(p - a);
	const pb = Math.abs(p - b);
	const pc = Math.abs(p - c);
	return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

/** {width, height, colour(x, y) → "#rrggbb"} of the PNG in `bytes`. */
export function readPng(bytes) {
	let width = 0;
	let height = 0;
	let channels = 0;
	const data = [];
	for (let offset = 8; offset < bytes.length; ) {
		const length = bytes.readUInt32BE(offset);
		const type = bytes.toString('latin1', offset + 4, offset + 8);
		const body = bytes.subarray(offset + 8, offset + 8 + length);
		if (type === 'IHDR') {
			width = body.readUInt32BE(0);
			height = body.readUInt32BE(4);
			channels = { 2: 3, 6: 4 }[body[9]];
			if (body[8] !== 8 || !channels || body[12] !== 0) throw new Error('unsupported PNG layout');
		}
		if (type === 'IDAT') data.push(body);
		offset += 12 + length;
	}
	const raw = inflateSync(Buffer.concat(data));
	const stride = width * channels;
	const pixels = Buffer.alloc(stride * height);
	for (let y = 0; y < height; y++) {
		const filter = raw[y * (stride + 1)];
		const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
		const out = pixels.subarray(y * stride, (y + 1) * stride);
		const above = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
		for (let i = 0; i < stride; i++) {
			const a = i >= channels ? out[i - channels] : 0;
			const b = above[i];
			const c = i >= channels ? above[i - channels] : 0;
			const predictor = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
			out[i] = (line[i] + predictor) & 0xff;
		}
	}
	return {
		width,
		height,
		colour(x, y) {
			const at = (y * width + x) * channels;
			return '#' + [...pixels.subarray(at, at + 3)].map((v) => v.toString(16).padStart(2, '0')).join('');
		}
	};
}
