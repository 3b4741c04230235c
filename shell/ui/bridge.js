// The page's half of the command bridge, injected before any page script
// into the top frame of the main window (and only on the app's own origin).
//
//   window.__SOLVARO__.invoke(name, args, body?) -> Promise of the JSON result; rejects with the message text.
//                                           `body`, raw bytes (an ArrayBuffer or a typed array), goes
//                                           beside the arguments to the commands that take one
//   window.__SOLVARO__.invokeBytes(name, args) -> Promise of a Uint8Array: the answer of a command that
//                                           answers in raw bytes (a file's content, a response body);
//                                           rejects with the message text
//   window.__SOLVARO__.listen(event, fn)    -> function that stops listening; fn({ event, payload })
//   window.__SOLVARO__.convertFileSrc(path) -> "asset://localhost/<percent-encoded path>"
//   window.__SOLVARO__.channel(fn)          -> a channel to pass as a command argument; fn(message) for
//                                              every message the command sends it, in order
//
// The secret below is filled in per run by the native side: calls without it
// (from any other frame) are refused there.
(() => {
  'use strict';
  const token = '__SOLVARO_BRIDGE_TOKEN__';
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.solvaro;
  if (!handler) return;
  const post = handler.postMessage.bind(handler);
  // Kept as they are now: a page script replacing them later sees no secret.
  const fetchBody = window.fetch.bind(window);
  const encode = encodeURIComponent;
  const listeners = new Map();
  const pending = new Map();
  // Call ids are unique to this load of the page: an answer to a call of an
  // earlier load, or one provoked by a message another frame forged, matches
  // no call of this one.
  const load = Array.from(crypto.getRandomValues(new Uint32Array(4)), (n) => n.toString(36)).join('');
  let nextId = 1;

  // A call posted to the app's own origin instead of as a message, its name
  // and arguments in headers: raw bytes beside it cross as the request's
  // body, and an answer in bytes comes back as the response's, never spelled
  // out as JSON text.
  function postCall(message, body, answer) {
    const headers = {
      'X-Solvaro-Token': message.token,
      'X-Solvaro-Call': message.id,
      'X-Solvaro-Command': encode(message.cmd),
      'X-Solvaro-Args': encode(message.args),
    };
    if (answer) headers['X-Solvaro-Answer'] = answer;
    return fetchBody(`${location.origin}/.bridge/call`, { method: 'POST', cache: 'no-store', headers, body });
  }

  // The request only delivers the call; its answer comes like any other's,
  // unless the request itself fails.
  function postWithBody(message, body) {
    postCall(message, body).then(
      async (response) => {
        if (!response.ok) reply(message.id, 'error', (await response.text()) || `Command ${message.cmd} failed`);
      },
      (e) => reply(message.id, 'error', String(e)),
    );
  }

  // A call answered in raw bytes goes the same way, without a body, and its
  // answer is the request's own: the bytes, or the failure's text.
  function invokeBytes(command, args) {
    const message = { token, id: `${load}.${nextId++}`, cmd: String(command), args: JSON.stringify(args === undefined ? {} : args) };
    return postCall(message, undefined, 'bytes').then(
      async (response) => {
        if (!response.ok) throw (await response.text()) || `Command ${message.cmd} failed`;
        return new Uint8Array(await response.arrayBuffer());
      },
      (e) => {
        throw String(e);
      },
    );
  }

  function invoke(command, args, body) {
    return new Promise((resolve, reject) => {
      const id = `${load}.${nextId++}`;
      const message = { token, id, cmd: String(command), args: JSON.stringify(args === undefined ? {} : args) };
      pending.set(id, { resolve, reject });
      try {
        if (body === undefined) post(message);
        else postWithBody(message, body);
      } catch (e) {
        pending.delete(id);
        reject(String(e));
      }
    });
  }

  // Called by the native side with the call's answer: status "ok" and the
  // JSON text, or status "error" and the message.
  function reply(id, status, text) {
    const call = pending.get(id);
    if (!call) return;
    pending.delete(id);
    if (status !== 'ok') return call.reject(text);
    try {
      call.resolve(JSON.parse(text));
    } catch (e) {
      call.reject(String(e));
    }
  }

  function listen(event, fn) {
    const name = String(event);
    if (!listeners.has(name)) listeners.set(name, new Set());
    const entry = (e) => fn(e);
    listeners.get(name).add(entry);
    return () => {
      const set = listeners.get(name);
      if (set) set.delete(entry);
    };
  }

  // Called by the native side with the event name and its JSON payload text.
  function deliver(event, payloadText) {
    const set = listeners.get(event);
    if (!set || set.size === 0) return;
    let payload;
    try {
      payload = JSON.parse(payloadText);
    } catch (e) {
      console.error('[bridge] event with a malformed payload:', event, e);
      return;
    }
    for (const fn of [...set]) {
      try {
        fn({ event, payload });
      } catch (e) {
        console.error('[bridge] listener of', event, 'failed:', e);
      }
    }
  }

  // Channel ids are this load's own, like call ids.
  const channels = new Map();
  let nextChannel = 1;

  function channel(fn) {
    const id = nextChannel++;
    channels.set(id, fn);
    return Object.freeze({ id, toJSON: () => `__CHANNEL__:${id}`, close: () => channels.delete(id) });
  }

  // Called by the native side with the channel id and the message's JSON text.
  function channelMessage(id, text) {
    const fn = channels.get(Number(id));
    if (!fn) return;
    let message;
    try {
      message = JSON.parse(text);
    } catch (e) {
      console.error('[bridge] channel message malformed:', e);
      return;
    }
    try {
      fn(message);
    } catch (e) {
      console.error('[bridge] channel listener failed:', e);
    }
  }

  function convertFileSrc(path, protocol = 'asset') {
    return `${protocol}://localhost/${encodeURIComponent(path)}`;
  }

  Object.defineProperty(window, '__SOLVARO__', {
    value: Object.freeze({
      invoke,
      invokeBytes,
      listen,
      channel,
      convertFileSrc,
      __reply: reply,
      __deliver: deliver,
      __channel: channelMessage,
    }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
