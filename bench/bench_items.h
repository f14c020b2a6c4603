// Storage items for the collection benchmarks, made in a file of their own: neither the
// library nor a baseline can see their type, so both reach AddRef and Release through the
// interface, as they do with the platform's items.
#pragma once

#include "platform/abi/storage.h"

namespace quillon::bench {

// A new item with one reference for the caller.
abi::IStorageItem* NewItem();

}  // namespace quillon::bench
