// What the main window's permission decisions know of its frames. Injected
// at document start into every frame, at any depth, in a world of its own
// ("solvaro-permissions") that the page's scripts can neither see nor change.
//
// Every frame makes itself known to the top frame before any script of its
// own runs, wherever its element sits: a closed shadow root, which the
// window's own list of frames does not reach, included. Those messages stop
// at the top frame, unseen by the page's listeners; one forged by the page
// can only count one frame more.
//
//   solvaroForeignFrames() -> Promise of the number of frames that could ask
//                             for a permission (top frame only)
(() => {
  'use strict';
  const MARK = 'solvaro:frame';
  if (window !== top) {
    top.postMessage(MARK, '*');
    return;
  }
  const known = new Set();
  const waiting = new Map();
  addEventListener(
    'message',
    (e) => {
      if (e.data === MARK && e.source && e.source !== window) known.add(e.source);
      else if (e.source === window && waiting.has(e.data)) waiting.get(e.data)();
      else return;
      e.stopImmediatePropagation();
    },
    true
  );
  // Every message posted before now has arrived once this one has: posted
  // messages keep their order.
  const settled = () => {
    const mark = `${MARK}:settled:${Math.random()}`;
    return new Promise((resolve) => {
      waiting.set(mark, () => {
        waiting.delete(mark);
        resolve();
      });
      postMessage(mark, '*');
    });
  };
  const readable = (win) => {
    try {
      return !!win.document;
    } catch {
      return false;
    }
  };
  // Frames of another origin (their document cannot be read from here): those
  // the window lists at any depth and those that made themselves known, less
  // those whose element, found through readable documents and open shadow
  // roots, sandboxes them without scripts. One in a closed shadow root cannot
  // be found, and counts.
  globalThis.solvaroForeignFrames = async () => {
    await settled();
    const frames = new Set();
    const listed = (win) => {
      for (let i = 0; i < win.length; i++) readable(win[i]) ? listed(win[i]) : frames.add(win[i]);
    };
    listed(window);
    for (const win of known) {
      if (win.closed) known.delete(win);
      else if (!readable(win)) frames.add(win);
    }
    const scriptless = new Set();
    const look = (root) => {
      for (const e of root.querySelectorAll('*')) {
        if (e.shadowRoot) look(e.shadowRoot);
        if (!e.contentWindow || (e.localName !== 'iframe' && e.localName !== 'frame')) continue;
        if (e.localName === 'iframe' && e.hasAttribute('sandbox') && !e.sandbox.contains('allow-scripts')) scriptless.add(e.contentWindow);
        if (readable(e.contentWindow)) look(e.contentWindow.document);
      }
    };
    look(document);
    return [...frames].filter((win) => !scriptless.has(win)).length;
  };
})();
