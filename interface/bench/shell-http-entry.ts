// What the HTTP plugin benchmarks run in the real window: the page's own way to the shell's HTTP plugin.
export { http } from '../src/lib/native/http';
