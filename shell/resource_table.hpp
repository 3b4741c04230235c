// The objects a web view's commands keep between calls, under 32-bit ids
// that go back to the page: a command adds one, a later command names the id
// and the type it expects. One table per web view, guarded by its own lock;
// the lock is held only for a lookup, an insertion or a closing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>
#include <utility>

#include "core/base/result.hpp"

namespace shell {

using ResourceId = std::uint32_t;

class ResourceTable {
 public:
  template <class T>
  ResourceId add(std::shared_ptr<T> resource) {
    return insert(std::type_index(typeid(T)), std::static_pointer_cast<const void>(std::move(resource)));
  }

  // The resource under `id`; "The resource id {id} is invalid." when there is
  // none or it holds another type.
  template <class T>
  core::Result<std::shared_ptr<T>> get(ResourceId id) const {
    std::shared_ptr<const void> found = TRY(find(id, std::type_index(typeid(T))));
    return std::const_pointer_cast<T>(std::static_pointer_cast<const T>(std::move(found)));
  }

  // Forgets the resource under `id`; holders of it keep their share.
  core::Result<void> close(ResourceId id);

 private:
  struct Entry {
    std::type_index type;
    std::shared_ptr<const void> object;
  };
  ResourceId insert(std::type_index type, std::shared_ptr<const void> object);
  core::Result<std::shared_ptr<const void>> find(ResourceId id, std::type_index type) const;

  mutable std::mutex lock_;
  ResourceId last_ = 0;
  std::map<ResourceId, Entry> entries_;
};

}  // namespace shell
