import { describe, expect, it } from 'vitest';
import { readCallLogRow } from '../records';
import { figureTiles } from '../wording/call-log';
import { callFigures, callMatches, callResults, median, pageSize, returnedCalls, weekRange } from './call-log';
import { fileRefusal, MAX_FILE_BYTES, readSurveyPersonLinks } from './person-files';

const call = (id: string, at: string, way: string, answered: boolean, numberKey: string | null, seconds = 0) =>
	readCallLogRow({ id, at, way, answered, numberKey, seconds, outcome: answered ? 'NORMAL' : 'MISSED', number: numberKey ? `0${numberKey}` : '' });

describe('the call log', () => {
	const calls = [
		call('m1', '2026-09-16T09:00:00Z', 'in', false, '7700900001'),
		call('r1', '2026-09-16T09:10:00Z', 'out', true, '7700900001', 60),
		call('m2', '2026-09-16T10:00:00Z', 'in', false, '7700900002'),
		call('g2', '2026-09-16T10:05:00Z', 'in', true, '7700900002', 30),
		call('m3', '2026-09-16T11:00:00Z', 'in', false, '7700900003'),
		call('o4', '2026-09-16T11:30:00Z', 'out', false, '7700900004'),
		call('t4', '2026-09-16T11:40:00Z', 'in', false, '7700900004'),
		call('m5', '2026-09-16T12:00:00Z', 'in', false, '7700900005'),
		call('r5', '2026-09-16T12:30:00Z', 'out', false, '7700900005'),
		call('w', '2026-09-16T12:40:00Z', 'in', false, null),
		call('i', '2026-09-16T12:50:00Z', 'internal', false, '7700900006')
	];
	const returned = returnedCalls(calls);

	it('marks each missed call by the first later call on its number', () => {
		expect(Object.fromEntries([...returned].map(([id, r]) => [id, r.how]))).toEqual({
			m1: 'rang_back',
			m2: 'got_through',
			o4: 'they_rang',
			m5: 'rang_back'
		});
		expect(calls.map((c) => callResults(c, returned.get(c.id)).join('+'))).toEqual([
			'missed+rungback',
			'answered',
			'missed',
			'answered',
			'missed+waiting',
			'missed',
			'missed+waiting',
			'missed+rungback',
			'missed',
			'missed',
			''
		]);
	});

	it('counts the figures with the median ring-back', () => {
		const figures = callFigures(calls, returned);
		expect(figures).toEqual({ callsIn: 7, callsOut: 3, answeredIn: 1, missedIn: 6, waiting: 2, rungBack: 2, talkSeconds: 90, medianRingBackSeconds: 1200 });
		expect(figureTiles(figures).map((t) => `${t.title}: ${t.value}`)).toEqual([
			'Calls in: 7',
			'Calls out: 3',
			'Answered: 1 of 7',
			'Missed: 6 of 7',
			'Waiting for a ring back: 2',
			'Talk time: 1 m 30 s',
			'Median ring back: 20 m 00 s'
		]);
		expect(figureTiles(callFigures([], new Map())).at(-1)?.value).toBe('–');
	});

	it.each([
		[[], null],
		[[5], 5],
		[[9, 1, 4], 4],
		[[1, 2, 4, 10], 3],
		[[1, 2], 2]
	])('the median of %j is %j', (values, middle) => expect(median(values)).toBe(middle));

	it('searches by name or four digits, 44 read as 0', () => {
		const row = readCallLogRow({ number: '+44 7700 900123', lead: { name: 'Ann Smith' } });
		expect(['smith', '07700', '447700', '900', ''].map((q) => callMatches(row, q))).toEqual([true, true, true, false, true]);
		expect([pageSize(undefined), pageSize(0), pageSize(500), pageSize(20.7)]).toEqual([50, 1, 100, 20]);
	});

	it('spans the seven UK days that end today', () => {
		const [from, to] = weekRange(Date.parse('2026-03-31T10:00:00Z'));
		expect([new Date(from).toISOString(), new Date(to).toISOString()]).toEqual(['2026-03-25T00:00:00.000Z', '2026-03-31T23:00:00.000Z']);
	});
});

describe('person files', () => {
	it.each([
		[{ name: 'plan.svg', type: '', size: 10 }, null],
		[{ name: 'photo', type: 'image/pjpeg', size: MAX_FILE_BYTES }, null],
		[{ name: 'big.pdf', type: 'application/pdf', size: MAX_FILE_BYTES + 1 }, 'big.pdf is 25.0 MB; the most a file can be is 25 MB'],
		[{ name: 'empty.pdf', type: 'application/pdf', size: 0 }, 'empty.pdf is empty'],
		[
			{ name: 'notes.txt', type: 'text/plain', size: 10 },
			"notes.txt isn't a file the website keeps: it must be a photo (JPEG, PNG or HEIC), a PDF, a Word or Excel document, or a plan (SVG, DXF or ZIP)"
		]
	])('%j: %j', (file, refusal) => expect(fileRefusal(file)).toBe(refusal));

	it('reads survey links, unreadable content as empty', () => {
		expect(readSurveyPersonLinks('{"s1":{"personKey":"p","name":"Ann","at":"t"},"s2":3}')).toEqual({ s1: { personKey: 'p', name: 'Ann', at: 't' } });
		expect([readSurveyPersonLinks(null), readSurveyPersonLinks('[1]'), readSurveyPersonLinks('{')]).toEqual([{}, {}, {}]);
	});
});
