// Canonical JSON by the RFC 8785 rules as JavaScript itself gives them:
// keys sorted by UTF-16 code units (the default sort), everything else
// written by JSON.stringify. Reads one JSON document a line, writes one line each.
import { readFileSync } from 'node:fs';

const canonical = (v) => {
  if (Array.isArray(v)) return '[' + v.map(canonical).join(',') + ']';
  if (v !== null && typeof v === 'object')
    return '{' + Object.keys(v).sort().map((k) => JSON.stringify(k) + ':' + canonical(v[k])).join(',') + '}';
  return JSON.stringify(v);
};

const lines = readFileSync(process.argv[2], 'utf8').split('\n').filter((line) => line !== '');
process.stdout.write(lines.map((line) => canonical(JSON.parse(line)) + '\n').join(''));
