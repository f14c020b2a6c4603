// The share pipeline's collection of storage items.
#pragma once

#include "platform/abi/storage.h"

namespace quillon::collection {

// A new, empty vector with the caller's one reference; E_OUTOFMEMORY and null on failure.
HRESULT CreateStorageItemVector(abi::IVector<abi::IStorageItem*>** vector) noexcept;

}  // namespace quillon::collection
