#include "collection/storage_item_vector.h"

namespace collection {

// Not built yet: the vector comes with the collection.
HRESULT CreateStorageItemVector(abi::IVector<abi::IStorageItem*>** vector) noexcept {
  *vector = nullptr;
  return E_OUTOFMEMORY;
}

}  // namespace collection
