// What the main window's permission decisions know of its frames. Injected
// at document start into every frame, at any depth, in a world of its own
// ("solvaro-permissions") that the page's scripts can neither see nor change.
//
// Every frame makes itself known to the top frame before any script of its
// own runs, wherever its element sits: a closed shadow root, which the
// window's own list of frames does not reach, included. It also says whether
// its document runs scripts, as the engine decided when it loaded: the
// element's sandbox may have changed since, and its tokens are read without
// regard to case. Those messages stop at the top frame, unseen by the page's
// listeners; one forged by the page can only count one frame more, or mark
// one as running scripts: none makes a frame count as scriptless.
//
//   solvaroForeignFrames() -> Promise of the number of frames that could ask
//                             for a permission (top frame only)
(() => {
  'use strict';
  const MARK = 'solvaro:frame';
  const SCRIPTED = 'solvaro:frame:scripts';
  if (window !== top) {
    // With scripts on, the parser reads a noscript's content as text; in
    // doubt, scripts run.
    let scripts = true;
    try {
      const probe = document.createElement('div');
      probe.innerHTML = '<noscript><i></i></noscript>';
      scripts = !probe.querySelector('i');
    } catch {}
    top.postMessage(scripts ? SCRIPTED : MARK, '*');
    return;
  }
  const known = new Set();
  const scripted = new Set();
  const waiting = new Map();
  addEventListener(
    'message',
    (e) => {
      if ((e.data === MARK || e.data === SCRIPTED) && e.source && e.source !== window) {
        known.add(e.source);
        if (e.data === SCRIPTED) scripted.add(e.source);
      } else if (e.source === window && waiting.has(e.data)) waiting.get(e.data)();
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
  // roots, sandboxes them without scripts, unless the frame said it runs
  // them. One in a closed shadow root cannot be found, and counts.
  globalThis.solvaroForeignFrames = async () => {
    await settled();
    const frames = new Set();
    const listed = (win) => {
      for (let i = 0; i < win.length; i++) readable(win[i]) ? listed(win[i]) : frames.add(win[i]);
    };
    listed(window);
    for (const win of known) {
      if (win.closed) {
        known.delete(win);
        scripted.delete(win);
      } else if (!readable(win)) frames.add(win);
    }
    const scriptless = new Set();
    // The engine reads sandbox tokens without regard to case: "Allow-Scripts" lets scripts run.
    const allowsScripts = (frame) => [...frame.sandbox].some((token) => token.toLowerCase() === 'allow-scripts');
    const look = (root) => {
      for (const e of root.querySelectorAll('*')) {
        if (e.shadowRoot) look(e.shadowRoot);
        if (!e.contentWindow || (e.localName !== 'iframe' && e.localName !== 'frame')) continue;
        if (e.localName === 'iframe' && e.hasAttribute('sandbox') && !allowsScripts(e) && !scripted.has(e.contentWindow)) {
          scriptless.add(e.contentWindow);
        }
        if (readable(e.contentWindow)) look(e.contentWindow.document);
      }
    };
    look(document);
    return [...frames].filter((win) => !scriptless.has(win)).length;
  };
})();
