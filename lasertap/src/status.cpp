#include "lasertap/status.hpp"

namespace lasertap {

DistoStatus desktop_status() {
  return DistoStatus{.state = "unavailable",
                     .reason = "The Bluetooth laser works on iPhone, iPad and Mac for now."};
}

DistoStatus stopped_answering(const std::string& message) {
  return DistoStatus{.state = "unavailable", .reason = "The laser stopped answering: " + message};
}

}  // namespace lasertap
