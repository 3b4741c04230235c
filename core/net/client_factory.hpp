// Where every HTTP client of the program is made: Client has no other maker.
// The factory holds the program's quit, so a quit ends every transfer of
// every client at once, whichever module made it and however long its own
// time-outs are; nothing the window closes on waits for a slow service.
//
// Copies are the same factory: they hold the same quit. Tools and tests that
// never quit early use a default one.
#pragma once

#include <stop_token>
#include <utility>

#include "core/net/client.hpp"

namespace core::net {

class ClientFactory {
 public:
  ClientFactory() = default;
  explicit ClientFactory(std::stop_token quit) : quit_(std::move(quit)) {}

  // Fails with a Build error when libcurl cannot start.
  [[nodiscard]] HttpResult<Client> make(ClientSettings settings = {}) const {
    return Client::create(std::move(settings), quit_);
  }
  // Stopped when the program quits: for waits between requests too.
  [[nodiscard]] const std::stop_token& quit() const { return quit_; }

 private:
  std::stop_token quit_;
};

}  // namespace core::net
