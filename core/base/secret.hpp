// A credential (an access, ID or refresh token, a password) as it travels
// between the program's parts. It has no stream operator, no fmt formatter
// and no conversion to text, so it cannot end up in a log line, a message or
// a test report by accident: the one road to its characters is `reveal()`,
// called where the credential goes on the wire. The characters live on the
// heap, so a byte dump of the object (a test framework's fallback printer)
// shows a pointer, never the text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace core {

class Secret {
 public:
  Secret() = default;
  explicit Secret(std::string_view text) : text_(std::make_shared<const std::string>(text)) {}

  // The characters, for the request that sends them.
  [[nodiscard]] std::string_view reveal() const {
    return text_ ? std::string_view(*text_) : std::string_view();
  }
  [[nodiscard]] bool empty() const { return reveal().empty(); }

  friend bool operator==(const Secret& a, const Secret& b) { return a.reveal() == b.reveal(); }

 private:
  std::shared_ptr<const std::string> text_;
};

}  // namespace core
