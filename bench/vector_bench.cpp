// The library's Vector of storage items against two baselines: the least any vector can do
// through the same interface (minimal_collection.cpp: a std::vector behind the calls, one
// AddRef per store and per read, a Release per drop, std::find for the search, an iterator
// from First that reads the vector as it is), which is the target; and, to show what the
// interface calls cost themselves, an inline std::vector loop with the same reference
// counting and no call at all. All three work on the same kind of small counted item
// (bench_items.cpp), each case on a set of its own made the same way.
#include <algorithm>
#include <memory>
#include <vector>

#include "bench/bench_items.h"
#include "bench/bench_registry.h"
#include "collection/storage_item_vector.h"
#include "platform/interface_holder.h"

namespace quillon::bench {

namespace {

using Item = abi::IStorageItem*;
using Vector = abi::IVector<Item>;

// Items that outlive every collection made of them.
class Items {
 public:
  explicit Items(long count) {
    for (long i = 0; i < count; ++i) items_.push_back(NewItem());
    absent_ = NewItem();
  }
  // Every collection made of them is gone by now: an item with a reference left was leaked.
  ~Items() {
    bool leaked = absent_->Release() != 0;
    for (Item item : items_) leaked |= item->Release() != 0;
    if (leaked) Fail("a collection kept a reference to an item");
  }
  const std::vector<Item>& All() const { return items_; }
  Item Absent() const { return absent_; }

 private:
  std::vector<Item> items_;
  Item absent_ = nullptr;
};

// The two subjects behind the same interface: the library's vector and the least one.
Vector* NewLibraryVector() {
  Vector* vector = nullptr;
  if (abi::Failed(collection::CreateStorageItemVector(&vector))) std::abort();
  return vector;
}

using NewVector = Vector* (*)();

platform::InterfaceHolder<Vector> Filled(const Items& items, NewVector make) {
  platform::InterfaceHolder<Vector> vector;
  vector.Attach(make());
  for (Item item : items.All()) vector->Append(item);
  return vector;
}

std::vector<Item> FilledBaseline(const Items& items) {
  std::vector<Item> vector;
  for (Item item : items.All()) {
    item->AddRef();
    vector.push_back(item);
  }
  return vector;
}

void ReleaseBaseline(std::vector<Item>& vector) {
  for (Item item : vector) item->Release();
  vector.clear();
  vector.shrink_to_fit();
}

// Each case below runs the library's vector and the least one through one function, kept
// out of line, so that both run the same machine code and only the calls' targets differ.

// Appends to an empty collection, then its release.
[[gnu::noinline]] void Append(benchmark::State& state, NewVector make) {
  const Items items(state.range(0));
  for (auto _ : state) {
    Vector* vector = make();
    for (Item item : items.All()) vector->Append(item);
    UINT32 size = 0;
    vector->get_Size(&size);
    if (size != items.All().size()) Fail("the vector did not take every item");
    vector->Release();
  }
}

void AppendLibrary(benchmark::State& state) { Append(state, NewLibraryVector); }
void AppendMinimal(benchmark::State& state) { Append(state, NewMinimalVector); }

void AppendBaseline(benchmark::State& state) {
  const Items items(state.range(0));
  for (auto _ : state) {
    std::vector<Item> vector = FilledBaseline(items);
    ReleaseBaseline(vector);
  }
}

// The walk through First, get_HasCurrent, get_Current and MoveNext.
[[gnu::noinline]] void Iterate(benchmark::State& state, NewVector make) {
  const Items items(state.range(0));
  const platform::InterfaceHolder<Vector> vector = Filled(items, make);
  for (auto _ : state) {
    platform::InterfaceHolder<abi::IIterable<Item>> iterable;
    vector->QueryInterface(abi::IidOf<abi::IIterable<Item>>, iterable.PutVoid());
    platform::InterfaceHolder<abi::IIterator<Item>> iterator;
    iterable->First(iterator.Put());
    abi::boolean hasCurrent = false;
    iterator->get_HasCurrent(&hasCurrent);
    std::size_t read = 0;
    while (hasCurrent) {
      Item item = nullptr;
      iterator->get_Current(&item);
      benchmark::DoNotOptimize(item);
      item->Release();
      ++read;
      iterator->MoveNext(&hasCurrent);
    }
    if (read != items.All().size()) Fail("the iterator did not read every item");
  }
}

void IterateLibrary(benchmark::State& state) { Iterate(state, NewLibraryVector); }
void IterateMinimal(benchmark::State& state) { Iterate(state, NewMinimalVector); }

void IterateBaseline(benchmark::State& state) {
  const Items items(state.range(0));
  std::vector<Item> vector = FilledBaseline(items);
  for (auto _ : state) {
    for (auto at = vector.begin(); at != vector.end(); ++at) {
      Item item = *at;
      item->AddRef();
      benchmark::DoNotOptimize(item);
      item->Release();
    }
  }
  ReleaseBaseline(vector);
}

constexpr UINT32 Block = 64;

[[gnu::noinline]] void GetMany(benchmark::State& state, NewVector make) {
  const Items items(state.range(0));
  const platform::InterfaceHolder<Vector> vector = Filled(items, make);
  for (auto _ : state) {
    Item block[Block];
    UINT32 start = 0;
    for (;;) {
      UINT32 actual = 0;
      vector->GetMany(start, Block, block, &actual);
      if (actual == 0) break;
      for (UINT32 i = 0; i < actual; ++i) block[i]->Release();
      start += actual;
    }
    if (start != items.All().size()) Fail("GetMany did not copy every item");
  }
}

void GetManyLibrary(benchmark::State& state) { GetMany(state, NewLibraryVector); }
void GetManyMinimal(benchmark::State& state) { GetMany(state, NewMinimalVector); }

void GetManyBaseline(benchmark::State& state) {
  const Items items(state.range(0));
  std::vector<Item> vector = FilledBaseline(items);
  for (auto _ : state) {
    Item block[Block];
    std::size_t start = 0;
    while (start < vector.size()) {
      const std::size_t actual = std::min<std::size_t>(Block, vector.size() - start);
      for (std::size_t i = 0; i < actual; ++i) {
        block[i] = vector[start + i];
        block[i]->AddRef();
      }
      benchmark::DoNotOptimize(block);
      for (std::size_t i = 0; i < actual; ++i) block[i]->Release();
      start += actual;
    }
    benchmark::DoNotOptimize(start);
  }
  ReleaseBaseline(vector);
}

[[gnu::noinline]] void GetAt(benchmark::State& state, NewVector make) {
  const Items items(state.range(0));
  const platform::InterfaceHolder<Vector> vector = Filled(items, make);
  const UINT32 size = static_cast<UINT32>(items.All().size());
  for (auto _ : state) {
    for (UINT32 i = 0; i < size; ++i) {
      Item item = nullptr;
      vector->GetAt(i, &item);
      benchmark::DoNotOptimize(item);
      item->Release();
    }
  }
}

void GetAtLibrary(benchmark::State& state) { GetAt(state, NewLibraryVector); }
void GetAtMinimal(benchmark::State& state) { GetAt(state, NewMinimalVector); }

void GetAtBaseline(benchmark::State& state) {
  const Items items(state.range(0));
  std::vector<Item> vector = FilledBaseline(items);
  for (auto _ : state) {
    for (std::size_t i = 0; i < vector.size(); ++i) {
      Item item = vector.at(i);
      item->AddRef();
      benchmark::DoNotOptimize(item);
      item->Release();
    }
  }
  ReleaseBaseline(vector);
}

[[gnu::noinline]] void IndexOf(benchmark::State& state, NewVector make) {
  const Items items(state.range(0));
  const platform::InterfaceHolder<Vector> vector = Filled(items, make);
  for (auto _ : state) {
    UINT32 index = 0;
    abi::boolean found = false;
    vector->IndexOf(items.Absent(), &index, &found);
    if (found) Fail("IndexOf found an absent item");
  }
}

void IndexOfLibrary(benchmark::State& state) { IndexOf(state, NewLibraryVector); }
void IndexOfMinimal(benchmark::State& state) { IndexOf(state, NewMinimalVector); }

void IndexOfBaseline(benchmark::State& state) {
  const Items items(state.range(0));
  std::vector<Item> vector = FilledBaseline(items);
  for (auto _ : state) {
    Item absent = items.Absent();
    benchmark::DoNotOptimize(absent);
    const bool found = std::find(vector.begin(), vector.end(), absent) != vector.end();
    benchmark::DoNotOptimize(found);
  }
  ReleaseBaseline(vector);
}

}  // namespace

void RegisterVectorBenchmarks(const Scale& scale) {
  const std::vector<long> sizes{100000};
  Register(scale, "vector_append_release/library", sizes, AppendLibrary, Timing::ThreadCpu);
  Register(scale, "vector_append_release/minimal", sizes, AppendMinimal, Timing::ThreadCpu);
  Register(scale, "vector_append_release/baseline", sizes, AppendBaseline, Timing::ThreadCpu);
  Register(scale, "vector_iterate/library", sizes, IterateLibrary, Timing::ThreadCpu);
  Register(scale, "vector_iterate/minimal", sizes, IterateMinimal, Timing::ThreadCpu);
  Register(scale, "vector_iterate/baseline", sizes, IterateBaseline, Timing::ThreadCpu);
  Register(scale, "vector_get_many/library", sizes, GetManyLibrary, Timing::ThreadCpu);
  Register(scale, "vector_get_many/minimal", sizes, GetManyMinimal, Timing::ThreadCpu);
  Register(scale, "vector_get_many/baseline", sizes, GetManyBaseline, Timing::ThreadCpu);
  Register(scale, "vector_get_at/library", sizes, GetAtLibrary, Timing::ThreadCpu);
  Register(scale, "vector_get_at/minimal", sizes, GetAtMinimal, Timing::ThreadCpu);
  Register(scale, "vector_get_at/baseline", sizes, GetAtBaseline, Timing::ThreadCpu);
  Register(scale, "vector_index_of/library", sizes, IndexOfLibrary, Timing::ThreadCpu);
  Register(scale, "vector_index_of/minimal", sizes, IndexOfMinimal, Timing::ThreadCpu);
  Register(scale, "vector_index_of/baseline", sizes, IndexOfBaseline, Timing::ThreadCpu);
}

}  // namespace quillon::bench
