/*
 * Instantiates the vector template for storage items, so callers need only the plain functions.
 */
#include "collection/storage_item_vector.h"

#include "collection/vector.h"

namespace quillon::collection {

HRESULT CreateStorageItemVector(abi::IVector<abi::IStorageItem*>** vector) noexcept {
  return Vector<abi::IStorageItem*>::Create(vector);
}

HRESULT CreateStorageItemVector(abi::IVector<abi::IStorageItem*>** vector, UINT32 expected) noexcept {
  // With expected 10, an eleventh item grows the room to 20.
  return Vector<abi::IStorageItem*>::Create(vector, expected);
}

}  // namespace quillon::collection
