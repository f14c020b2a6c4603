// The share pipeline's collection of storage items.
#pragma once

#include "platform/abi/storage.h"

namespace quillon::collection {

// A new, empty vector with the caller's one reference; E_OUTOFMEMORY and null on failure.
HRESULT CreateStorageItemVector(abi::IVector<abi::IStorageItem*>** vector) noexcept;
// The same, with room for expected items, so that filling it up to there needs no further
// memory; E_OUTOFMEMORY and null when that room cannot be allocated either.
HRESULT CreateStorageItemVector(abi::IVector<abi::IStorageItem*>** vector, UINT32 expected) noexcept;

}  // namespace quillon::collection
