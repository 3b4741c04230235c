/*
 * Runs a small HTTP server on the loopback address for one browser return and reports the result
 * to the page as an event. Two threads take part: the listener thread runs every socket and timer
 * handler, and the waiter thread blocks on a CallbackHandOver, the object they share. A connection
 * goes from accept through serve, answer and reply to drain, and gives its slot back through
 * finished. When the listener's loop ends for whatever reason it closes the hand-over, so the
 * waiter needn't sit out its full time.
 */
#include "solvaro/auth/oauth/loopback_listener.hpp"

#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include <asio.hpp>

#include "core/base/utf8.hpp"
#include "core/json/writer.hpp"

namespace solvaro::auth {

// These literals are joined into the pages at compile time. BODY_STYLE is a complete rule, while
// the card, text, paragraph and brand pieces leave their braces open so that each page can add its
// own colours and close them. The #undef lines must stay below the last page.
#define FONT "font-family:-apple-system,BlinkMacSystemFont,'Segoe UI',system-ui,sans-serif;"
#define BODY_STYLE                                                                         \
  "body{margin:0;min-height:100vh;display:flex;align-items:center;justify-content:center;" \
  FONT "color:#fff;background:linear-gradient(135deg,#0b1f14 0%,#123524 50%,#0b1f14 100%)}"
#define CARD_STYLE "text-align:center;padding:3rem 2.5rem;background:rgba(255,255,255,.04);border-radius:1.25rem;max-width:26rem;"
#define TEXT_STYLE "h1{margin:0 0 .5rem;font-size:1.35rem;font-weight:650"
#define PARAGRAPH_STYLE "p{margin:0;font-size:.95rem;line-height:1.5;"
#define BRAND_STYLE ".brand{margin-top:2rem;font-size:.75rem;letter-spacing:.14em;text-transform:uppercase;"

// There is no Content-Length, so the browser knows the page is complete only when the sending side
// closes, which reply() does right after the write.
const std::string_view kSuccessResponse =
    "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
    "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Signed in — Morvel Direct</title><style>"
    "*{box-sizing:border-box}" BODY_STYLE ".card{" CARD_STYLE
    "border:1px solid rgba(34,197,94,.25);box-shadow:0 20px 60px rgba(0,0,0,.35)}"
    ".mark{width:64px;height:64px;border-radius:9999px;background:#22c55e;margin:0 auto 1.5rem;display:flex;"
    "align-items:center;justify-content:center}"
    ".mark svg{width:34px;height:34px;stroke:#062b16;stroke-width:3.5;fill:none;stroke-linecap:round;"
    "stroke-linejoin:round}" TEXT_STYLE ";letter-spacing:-.01em}" PARAGRAPH_STYLE "color:#a7f3c4}" BRAND_STYLE
    "color:rgba(167,243,196,.55)}</style></head><body><div class=\"card\"><div class=\"mark\">"
    "<svg viewBox=\"0 0 24 24\"><path d=\"M4 12.5l5.5 5.5L20 7\"/></svg></div><h1>Signed in</h1>"
    "<p>You can close this window and return to Solvaro.</p><div class=\"brand\">Morvel Direct</div></div>"
    "</body></html>";

const std::string_view kFailureResponse =
    "HTTP/1.1 400 Bad Request\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
    "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Sign-in failed — Morvel Direct</title>"
    "<style>" BODY_STYLE ".card{" CARD_STYLE "border:1px solid rgba(239,68,68,.3)}" TEXT_STYLE "}" PARAGRAPH_STYLE
    "color:#fca5a5}" BRAND_STYLE "color:rgba(255,255,255,.35)}</style></head><body><div class=\"card\">"
    "<h1>Sign-in didn't complete</h1><p>Google didn't return an authorization code. Close this window and try "
    "again in the app.</p><div class=\"brand\">Morvel Direct</div></div></body></html>";

// Content-Length counts the nine characters of "Not Found" and must change with that text.
const std::string_view kNotFoundResponse =
    "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 9\r\n"
    "Connection: close\r\n\r\nNot Found";

#undef FONT
#undef BODY_STYLE
#undef CARD_STYLE
#undef TEXT_STYLE
#undef PARAGRAPH_STYLE
#undef BRAND_STYLE

// A callback is dropped after close() or while an earlier one is still held. Notifying after the
// lock is released spares the woken thread a wait on the mutex.
void CallbackHandOver::send(OAuthCallback callback) {
  {
    std::lock_guard lock(mutex_);
    if (closed_ || callback_) return;
    callback_ = std::move(callback);
  }
  changed_.notify_all();
}

// A callback already held stays in place, so a send followed at once by a close is still
// delivered.
void CallbackHandOver::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

std::optional<OAuthCallback> CallbackHandOver::receive_until(std::chrono::steady_clock::time_point deadline,
                                                             std::stop_token stop) {
  std::unique_lock lock(mutex_);
  // The predicate is tested before sleeping, so a callback sent before the waiter got here isn't
  // missed.
  changed_.wait_until(lock, stop, deadline, [this] { return closed_ || callback_.has_value(); });
  // A stop request wins even over a callback that is ready. Otherwise the exchange yields the
  // callback, or nothing after a close or the deadline.
  if (stop.stop_requested()) return std::nullopt;
  return std::exchange(callback_, std::nullopt);
}

namespace {

using asio::ip::tcp;

// The request line is read to its line feed or this many bytes.
constexpr std::size_t kRequestLimit = 4096;
// A failed accept is tried again after this pause.
constexpr std::chrono::milliseconds kAcceptPause{100};
// After a page that does not end the wait, the peer gets this long to close
// first (so the page is not lost to a reset), not the whole read time-out:
// a stray must not hold one of the few connection slots.
constexpr std::chrono::milliseconds kStrayLinger{250};

// Each pending handler holds a shared_ptr to its connection, which keeps the socket, timer and
// buffer alive until the last handler is done. The buffer serves first for the request, then for
// the bytes dropped by drain().
struct Connection {
  Connection(tcp::socket s, asio::io_context& io) : socket(std::move(s)), timer(io) {}
  tcp::socket socket;
  asio::steady_timer timer;
  std::string bytes;
};

// Everything the listener thread owns; its handlers run on that thread only.
class Listener {
 public:
  Listener(const ListenerTimes& times, std::string expected_state,
           std::shared_ptr<CallbackHandOver> hand_over)
      : times_(times), expected_state_(std::move(expected_state)), hand_over_(std::move(hand_over)) {}

  // Port 0 lets the system choose, and the real number is read back once the socket is listening.
  // Browsers that connect before run() starts therefore wait in the queue. After the first error
  // the remaining steps are skipped.
  std::error_code bind(std::uint16_t& port) {
    std::error_code error;
    const tcp::endpoint loopback(asio::ip::address_v4::loopback(), 0);
    acceptor_.open(loopback.protocol(), error);
    if (!error) acceptor_.bind(loopback, error);
    if (!error) acceptor_.listen(asio::socket_base::max_listen_connections, error);
    if (!error) port = acceptor_.local_endpoint(error).port();
    return error;
  }

  void run(std::stop_token stop_token) {
    deadline_.expires_after(times_.deadline);
    deadline_.async_wait([this](std::error_code error) {
      if (!error) stop();
    });
    accept();
    {
      // The stop request arrives on another thread, so it only calls io_.stop(), which may be
      // called from any thread, and leaves the acceptor alone. A request made before this line
      // takes effect at once, and run() then returns without serving.
      const std::stop_callback stopping(stop_token, [this] { io_.stop(); });
      io_.run();
    }
    hand_over_->close();  // no callback will come now
  }

 private:
  void stop() {
    std::error_code ignored;
    // Closing here frees the port now instead of when the Listener is destroyed.
    acceptor_.close(ignored);
    io_.stop();
  }

  // `accepting_` is true from here until a connection is taken, through
  // the pause after a failed accept too.
  void accept() {
    accepting_ = true;
    acceptor_.async_accept([this](std::error_code error, tcp::socket socket) {
      // Closing the acceptor completes the waiting accept with an error. Without this test that
      // error would start the retry timer.
      if (!acceptor_.is_open()) return;
      if (error) {
        // The pause keeps a lasting failure, such as too few file descriptors, from turning into a
        // busy loop.
        retry_.expires_after(kAcceptPause);
        retry_.async_wait([this](std::error_code aborted) {
          if (!aborted) accept();
        });
        return;
      }
      accepting_ = false;
      ++open_;
      serve(std::make_shared<Connection>(std::move(socket), io_));
      // The 64th connection brings open_ to 64 and no further accept is started; finished() starts
      // it again when a slot comes free.
      if (open_ < kMaxConnections) accept();
    });
  }

  // A connection is done with: its slot is free again.
  void finished() {
    // This must run exactly once for each connection: a second call could take the unsigned count
    // below zero, and a missing one would lose a slot for good. The accepting_ test prevents two
    // accepts at the same time.
    --open_;
    if (!accepting_ && acceptor_.is_open()) accept();
  }

  // A connection has the request time-out from its accept for its whole
  // request line, however it trickles in; running out closes it.
  void serve(const std::shared_ptr<Connection>& connection) {
    close_after(connection, times_.request_timeout);
    asio::async_read_until(connection->socket, asio::dynamic_buffer(connection->bytes, kRequestLimit), '\n',
                           [this, connection](std::error_code error, std::size_t) {
                             connection->timer.cancel();
                             // A peer that closed its sending side, or a full buffer without a
                             // line feed, still counts as read, and answer() judges what arrived.
                             // Other errors, such as the time-out closing the socket, drop the
                             // connection without a page.
                             const bool read = !error || error == asio::error::eof || error == asio::error::not_found;
                             if (read && !answered_) {
                               answer(connection);
                             } else {
                               finished();
                             }
                           });
  }

  // (Re)sets the connection's one timer: a later call replaces the earlier time-out.
  static void close_after(const std::shared_ptr<Connection>& connection, std::chrono::milliseconds timeout) {
    connection->timer.expires_after(timeout);
    connection->timer.async_wait([connection](std::error_code error) {
      // Closing the socket makes the pending read or write end with an error, and the handlers
      // that follow free the slot, so the timer doesn't call finished() itself.
      if (!error) connection->socket.close(error);
    });
  }

  // Only the sign-in's own state ends the wait: any other request, a
  // callback with another state among them, is answered and the wait goes on.
  void answer(const std::shared_ptr<Connection>& connection) {
    // Invalid bytes are replaced first because the code and state taken from this text go into a
    // JSON payload later.
    const std::string text = core::replace_invalid_utf8(connection->bytes);
    if (!is_callback_request(text)) {
      reply(
          connection, kNotFoundResponse, kStrayLinger, [] {}, [] {});
      return;
    }
    auto query = read_callback_query(text);
    if (!query || query->state != expected_state_) {
      reply(
          connection, kFailureResponse, kStrayLinger, [] {}, [] {});
      return;
    }
    // The flag and the closed acceptor are set before the reply, so no other request can win while
    // this page is being written.
    answered_ = true;
    std::error_code ignored;
    acceptor_.close(ignored);
    std::optional<OAuthCallback> callback;
    // The right state without a code still ends the wait: the failure page is sent, nothing is
    // handed over, and the close in run() tells the waiter.
    if (query->code) callback = OAuthCallback{*std::move(query->code), std::move(query->state)};
    const std::string_view page = callback ? kSuccessResponse : kFailureResponse;
    // The callback is handed over as soon as the write ends, so the app can go on while the
    // browser reads. The loop stops only after the drain, which puts send() ahead of the close()
    // in run().
    reply(
        connection, page, times_.answer_linger,
        [this, callback = std::move(callback)]() mutable {
          if (callback) hand_over_->send(*std::move(callback));
        },
        [this] { stop(); });
  }

  // Writes the whole response (a failed write changes nothing), then
  // `written`; then reads and drops what the peer still sends until it
  // closes or `linger` passes, so that closing does not reset the
  // connection before the browser has read the page; then `closed`.
  template <class Written, class Closed>
  void reply(const std::shared_ptr<Connection>& connection, std::string_view response,
             std::chrono::milliseconds linger, Written written, Closed closed) {
    // asio doesn't copy the buffer, so the response must outlive the write; the constants passed
    // here last as long as the program.
    asio::async_write(connection->socket, asio::buffer(response.data(), response.size()),
                      [this, connection, linger, written = std::move(written), closed = std::move(closed)](
                          std::error_code, std::size_t) mutable {
                        written();
                        std::error_code ignored;
                        connection->socket.shutdown(tcp::socket::shutdown_send, ignored);
                        close_after(connection, linger);
                        drain(connection, std::move(closed));
                      });
  }

  // Reads into the same buffer until the peer closes or the timer closes the socket. The timer
  // isn't reset between reads, so a peer that keeps sending is still cut off after the linger
  // time. finished() comes before closed() because the latter may stop the loop.
  template <class Closed>
  void drain(const std::shared_ptr<Connection>& connection, Closed closed) {
    connection->bytes.resize(kRequestLimit);
    connection->socket.async_read_some(
        asio::buffer(connection->bytes),
        [this, connection, closed = std::move(closed)](std::error_code error, std::size_t) mutable {
          if (!error) {
            drain(connection, std::move(closed));
            return;
          }
          connection->timer.cancel();
          std::error_code ignored;
          connection->socket.close(ignored);
          finished();
          closed();
        });
  }

  ListenerTimes times_;
  std::string expected_state_;
  std::shared_ptr<CallbackHandOver> hand_over_;
  asio::io_context io_;  // declared before the objects that use it, so it ends last
  tcp::acceptor acceptor_{io_};
  asio::steady_timer deadline_{io_};
  asio::steady_timer retry_{io_};
  bool answered_ = false;
  bool accepting_ = false;
  std::size_t open_ = 0;  // connections being served
};

// Turns the exception for a thread that can't be created into a Result. jthread passes its own
// stop token to the body.
template <class Body>
core::Result<std::jthread> spawn(Body body) {
  try {
    return std::jthread(std::move(body));
  } catch (const std::system_error&) {
    return core::fail("failed to spawn thread");
  }
}

// The fixed pieces hold no quotes around the values, because append_string writes them: code "ab"
// and state "xy" give {"code":"ab","state":"xy"}.
std::string callback_payload(const OAuthCallback& callback) {
  std::string payload = R"({"code":)";
  core::json::append_string(payload, callback.code);
  payload += R"(,"state":)";
  core::json::append_string(payload, callback.state);
  payload += '}';
  return payload;
}

}  // namespace

core::Result<StartedListener> start_callback_listener(const ListenerTimes& times,
                                                      std::string expected_state) {
  StartedListener started{.port = 0, .hand_over = std::make_shared<CallbackHandOver>(), .thread = {}};
  auto listener = std::make_shared<Listener>(times, std::move(expected_state), started.hand_over);
  // Binding runs on the caller's thread, so a socket error is returned directly and the port is
  // known before the thread starts.
  if (const std::error_code error = listener->bind(started.port)) return core::fail(error.message());
  // The thread's body shares ownership of the Listener, so it lives on after this function
  // returns.
  started.thread = TRY(spawn([listener](std::stop_token stop) { listener->run(std::move(stop)); }));
  return started;
}

void wait_for_callback(CallbackHandOver& hand_over, std::chrono::milliseconds wait, const EventRelay& events,
                       std::stop_token stop) {
  if (auto callback = hand_over.receive_until(std::chrono::steady_clock::now() + wait, stop)) {
    // Once a callback has been received it is emitted, even if a stop request comes in just after.
    events.emit(kCallbackEvent, callback_payload(*callback));
  } else if (!stop.stop_requested()) {
    // A listener that ended without a callback and a wait that ran out give the same text; only a
    // stop request stays silent.
    std::string payload = R"({"error":)";
    core::json::append_string(payload, kCallbackTimeout);
    events.emit(kCallbackErrorEvent, payload + '}');
  }
}

core::Result<std::jthread> start_callback_waiter(std::shared_ptr<CallbackHandOver> hand_over,
                                                 std::chrono::milliseconds wait,
                                                 std::shared_ptr<const EventRelay> events) {
  // The body owns both pointers, so the references given to wait_for_callback stay valid for as
  // long as it runs.
  return spawn([hand_over = std::move(hand_over), wait, events = std::move(events)](std::stop_token stop) {
    wait_for_callback(*hand_over, wait, *events, std::move(stop));
  });
}

}  // namespace solvaro::auth
