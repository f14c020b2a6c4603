// QueryInterface over a list of faces, for the objects of the library and of the
// simulation alike.
#pragma once

#include "platform/abi/base.h"

namespace quillon::platform {

// The face of object among Faces whose IID is riid; null when none is.
template <class... Faces, class Object>
void* FindListedFace([[maybe_unused]] Object* object, [[maybe_unused]] REFIID riid) noexcept {
  void* face = nullptr;
  static_cast<void>(((abi::SameIid(riid, abi::IidOf<Faces>) && (face = static_cast<Faces*>(object))) || ...));
  return face;
}

}  // namespace quillon::platform
