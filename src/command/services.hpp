// The services a command body may ask for, found by type: a store, a client,
// the tray. The program provides each once at start-up; a body names the
// narrow ones it needs and never sees the rest.
#pragma once

#include <vector>

namespace solvaro::command {

class Services {
 public:
  // `service` outlives every call that finds it.
  template <class S>
  Services& provide(S& service) {
    entries_.push_back(Entry{key<S>(), &service});
    return *this;
  }
  // The service of type S, or null when none was provided.
  template <class S>
  [[nodiscard]] S* find() const {
    for (const Entry& entry : entries_) {
      if (entry.key == key<S>()) return static_cast<S*>(entry.service);
    }
    return nullptr;
  }

 private:
  struct Entry {
    const void* key;
    void* service;
  };
  // One address per type, without run-time type information. The tag is
  // writable: identical read-only constants may be folded into one by the
  // compiler or linker, and two types would then share a key.
  template <class S>
  static const void* key() {
    static char tag = 0;
    return &tag;
  }
  std::vector<Entry> entries_;
};

}  // namespace solvaro::command
