// The page's HTTP plugin ("plugin:http|…"): requests the page may not make
// itself, held to the HTTP scope. Every address is checked before it is
// requested, every redirect again before it is followed.
//
// fetch {clientConfig: {method, url, headers: [[name, value]], data?: bytes,
//        connectTimeout?: ms, maxRedirections?}} → request id
//   (the body may instead come as the call's raw bytes, `invoke_with_body`:
//   a file then crosses without becoming a list of numbers)
// fetch_send {rid} → {status, statusText, url, headers, rid: body id}, once
//   the whole body is in (the body id is the request's)
// fetch_read_body {rid} → raw bytes only: those that arrived since the last
//   read, waiting for some when none are there; empty once all were read.
//   Reads may begin before fetch_send answers, so the page takes the body
//   in while it downloads; a failed transfer fails a waiting read too.
// fetch_cancel {rid}, fetch_cancel_body {rid} → null (a request cancelled
//   before its send never goes out: its waiting read is told at once, and
//   the send when it comes)
// Requests and bodies go with the page that made them.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json/command_args.hpp"
#include "core/net/client_factory.hpp"
#include "shell/acl/permission_tables.hpp"
#include "shell/bridge.hpp"
#include "shell/task_threads.hpp"

namespace shell::plugins {

struct HttpRequestConfig {
  std::string method;
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::vector<std::uint8_t>> data;
  std::optional<std::uint64_t> connect_timeout;  // ms
  std::optional<std::uint32_t> max_redirections;
};

inline constexpr std::string_view kUnknownRequest = "the request id is not known";

struct HttpLimits {
  std::chrono::milliseconds connect_timeout{30'000};   // when the page sets none
  std::chrono::milliseconds request_timeout{300'000};  // one whole request, each redirect included
  std::uint32_t max_redirections = 20;
  // A response body is buffered until the page reads it: larger ones end the
  // transfer, and one the page never reads is dropped after a while.
  std::size_t max_body_bytes = 64u << 20;
  std::chrono::milliseconds unread_body_lifetime{120'000};
  // The memory of every body held at once: responses kept or still
  // arriving, and uploads from fetch until their request ends. Past it a
  // new request fails until the page reads, sends or drops one, so bodies
  // cannot pile up to many times the cap above.
  std::size_t max_held_bytes = 256u << 20;
  // The most one read answers: what is left waits for the next, so reading
  // goes on beside the download rather than after it.
  std::size_t read_piece_bytes = 4u << 20;
};

// The scopes of "plugin:http|<command>"; the permission tables by default.
using HttpScopes = std::function<core::Result<acl::CallScopes>(std::string_view command)>;

// Bytes the plugin's bodies take in memory, uploads and responses; any thread.
class BodyBudget {
 public:
  explicit BodyBudget(std::size_t limit) : limit_(limit) {}
  bool take(std::size_t bytes);  // false, and nothing taken, when it would pass the limit
  void give(std::size_t bytes);
  [[nodiscard]] bool spent() const;
  [[nodiscard]] std::size_t limit() const { return limit_; }

 private:
  std::size_t limit_;
  std::atomic<std::size_t> held_{0};
};

// Why a piece of a response body was not kept: none when it was.
enum class PieceRefusal { none, too_large, over_budget, gone };

class HttpPlugin final : public CommandHandler {
 public:
  // Each transfer runs on a thread of `spawn`'s making, joined at the latest
  // when the plugin is destroyed (transfers still going are cancelled first).
  // `http`'s quit ends every transfer too.
  explicit HttpPlugin(HttpLimits limits = {}, HttpScopes scopes = {},
                      TaskThreads::Spawn spawn = TaskThreads::spawn_thread, const core::net::ClientFactory& http = {});
  ~HttpPlugin() override;

  void invoke(std::string_view command, std::string args_json, Reply reply) override;
  // "fetch" only: the request's body is `body`.
  void invoke_with_body(std::string_view command, std::string args_json, std::string body, Reply reply) override;
  // "fetch_read_body" only.
  void invoke_for_bytes(std::string_view command, std::string args_json, Reply reply) override;
  // Cancels the page's transfers and drops its requests and unread bodies.
  void page_left() override;

 private:
  struct Request;
  struct Body {
    // Arrived, not yet read: each chunk at most a read piece, handed out
    // whole, its allocation its share of the budget.
    std::deque<std::string> chunks;
    std::size_t length = 0;   // every byte that arrived
    bool over = false;        // the transfer ended with all of it
    Reply reader;             // a read waiting for bytes
    std::chrono::steady_clock::time_point kept_since;  // since it was over or last read
  };
  using Bodies = std::map<std::uint64_t, Body>;
  // A reply owed, given once the lock is let go.
  struct Answer {
    Reply reply;
    Outcome outcome;
    void operator()() {
      if (reply) reply(std::move(outcome));
    }
  };
  core::Result<std::string> fetch(std::string_view command, const core::json::Payload& args,
                                  std::optional<std::string> body);
  void send(std::uint64_t rid, Reply reply);
  // A request that never went out: gone, its body's waiting read and the send told `failure`.
  void fail_unsent(std::uint64_t rid, std::string failure, const Reply& reply);
  void transfer(std::uint64_t rid, const std::shared_ptr<Request>& request, const Reply& reply);
  // Keeps a piece of the body under `rid` for its reader.
  PieceRefusal take_piece(std::uint64_t rid, std::string_view piece);
  // Under lock_: `piece` after the body's chunks; false when the budget has
  // no room, the body then to be dropped.
  bool keep(Body& body, std::string_view piece);
  // Under lock_: room in `chunk` for `bytes` in all, taken from the budget;
  // false, the chunk as it was, when there is none.
  bool make_room(std::string& chunk, std::size_t bytes, bool behind);
  // Its upload and the upload's share of the budget given back: under lock_
  // before it is sent, by its transfer after.
  void release_upload(Request& request);
  std::uint64_t next_id();    // under lock_
  void drop_stale_bodies();  // under lock_
  // Under lock_: the next read's answer (its first chunk, moved out) and
  // the chunk's share of the budget given back.
  Outcome next_piece(Bodies::iterator body);
  // Under lock_: its waiting reader's answer, if bytes or the end are there.
  std::optional<Answer> answer_reader(Bodies::iterator body);
  // Under lock_: drops it, its waiting reader told `why`.
  std::optional<Answer> drop_body(Bodies::iterator body, std::string why = "Request cancelled");
  std::vector<Answer> drop_every_body();  // under lock_

  HttpLimits limits_;
  HttpScopes scopes_;
  core::net::HttpResult<core::net::Client> client_;  // one connection cache for every transfer
  std::mutex lock_;
  std::uint64_t last_id_ = 0;
  std::uint64_t page_ = 0;  // counts the pages gone
  std::map<std::uint64_t, std::shared_ptr<Request>> requests_;
  Bodies bodies_;  // under the request's id, from fetch on
  BodyBudget held_;
  TaskThreads transfers_;  // last: joined before the members above go
};

}  // namespace shell::plugins
