// Client rendering only: the native side serves one static page for every path.
export const prerender = false;
export const ssr = false;
