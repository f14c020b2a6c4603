// Storage items for the collection benchmarks, made in a file of their own: neither the
// library nor a baseline can see their type, so both reach AddRef and Release through the
// interface, as they do with the platform's items (a compiler that saw the type could call
// them directly). The least vector and iterator are in minimal_collection.cpp.
#pragma once

#include "platform/abi/storage.h"

namespace quillon::bench {

// A new item with one reference for the caller.
abi::IStorageItem* NewItem();

// The least any vector can do through the interface: Append takes a reference and stores,
// GetAt and GetMany hand out references, IndexOf searches, First hands out an iterator that
// reads the vector's items at each call, the last release releases every item; a
// std::vector underneath. One reference for the caller.
abi::IVector<abi::IStorageItem*>* NewMinimalVector();

}  // namespace quillon::bench
