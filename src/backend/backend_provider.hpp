// A company's back end as the rest of the program uses it. AppState holds the
// active one; its operations arrive with the back-end code.
#pragma once

namespace solvaro {

class BackendProvider {
 public:
  virtual ~BackendProvider() = default;
};

}  // namespace solvaro
