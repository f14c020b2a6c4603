// What a share application hands the share sheet: items through an iterable that counts
// how they are read, and a data-request handler that fills the package.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/abi/datatransfer.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/fake_object.h"

namespace quillon::simtest {

using test_support::FakeObject;

// Plays the sharing application in a data request and shows a test how the sheet read its items.
// The handler puts a title, a description and an iterable of storage items into the package.
// Iterators made by that iterable add to counters that live in the iterable, so the counts outlast
// an iterator and add up over several. The counters are atomic because the sheet may read on
// another thread than the test's.
struct IteratorCalls {
  std::atomic<int> moveNext{0};
  std::atomic<int> getMany{0};
};

class FakeIterator final : public FakeObject<abi::IIterator<abi::IStorageItem*>> {
 public:
  // Takes references of its own, so the items stay alive for this iterator whatever the iterable
  // does with its own.
  FakeIterator(std::vector<abi::IStorageItem*> items, IteratorCalls& calls) : items_(std::move(items)), calls_(calls) {
    for (abi::IStorageItem* item : items_) item->AddRef();
  }
  ~FakeIterator() override {
    for (abi::IStorageItem* item : items_) item->Release();
  }
  HRESULT QUILLON_STDCALL get_Current(abi::IStorageItem** current) noexcept override {
    *current = nullptr;
    if (next_ >= items_.size()) return E_BOUNDS;
    *current = items_[next_];
    (*current)->AddRef();
    return S_OK;
  }
  HRESULT QUILLON_STDCALL get_HasCurrent(abi::boolean* has) noexcept override {
    *has = next_ < items_.size();
    return S_OK;
  }
  // At the end the position stays where it is and the answer is false with S_OK, so a further call
  // is no error.
  HRESULT QUILLON_STDCALL MoveNext(abi::boolean* has) noexcept override {
    ++calls_.moveNext;
    if (next_ < items_.size()) ++next_;
    *has = next_ < items_.size();
    return S_OK;
  }
  // Gives up to capacity items from the current position, each with a reference for the caller.
  // Five items read in twos come as 2, 2 and 1; a call at the end gives 0 and still S_OK.
  HRESULT QUILLON_STDCALL GetMany(UINT32 capacity, abi::IStorageItem** items, UINT32* actual) noexcept override {
    ++calls_.getMany;
    *actual = 0;
    while (*actual < capacity && next_ < items_.size()) {
      items[*actual] = items_[next_++];
      items[(*actual)++]->AddRef();
    }
    return S_OK;
  }

 private:
  std::vector<abi::IStorageItem*> items_;
  std::size_t next_ = 0;
  // Lives in the FakeIterable, which has to outlive the iterator.
  IteratorCalls& calls_;
};

class FakeIterable final : public FakeObject<abi::IIterable<abi::IStorageItem*>> {
 public:
  // Takes over the references passed in and adds none.
  explicit FakeIterable(std::vector<abi::IStorageItem*> items) : items_(std::move(items)) {}
  ~FakeIterable() override {
    for (abi::IStorageItem* item : items_) item->Release();
  }
  HRESULT QUILLON_STDCALL First(abi::IIterator<abi::IStorageItem*>** first) noexcept override {
    *first = new FakeIterator(items_, calls);
    return S_OK;
  }
  IteratorCalls calls;

 private:
  std::vector<abi::IStorageItem*> items_;  // owned references
};

// Fills the data package as a share application does.
class RequestHandler final : public FakeObject<abi::DataRequestedHandler> {
 public:
  // Without a value put_Title is not called; an empty string is set as such.
  std::optional<std::u16string> title;
  std::optional<std::u16string> description;
  abi::IIterable<abi::IStorageItem*>* items = nullptr;  // borrowed
  std::atomic<int> invocations{0};
  std::thread::id thread;
  HRESULT answer = S_OK;
  // Run inside the request, before it is answered.
  std::function<void()> during;

  HRESULT QUILLON_STDCALL Invoke(abi::IDataTransferManager*, abi::IDataRequestedEventArgs* args) noexcept override {
    thread = std::this_thread::get_id();
    ++invocations;
    if (during) during();
    if (abi::Failed(answer)) return answer;
    abi::IDataRequest* request = nullptr;
    // Answers S_OK all the same, which leaves the package without a title; a failure returned from
    // here would end the process.
    if (abi::Failed(args->get_Request(&request))) return S_OK;
    abi::IDataPackage* package = nullptr;
    request->get_Data(&package);
    abi::IDataPackagePropertySet* properties = nullptr;
    package->get_Properties(&properties);
    if (title) properties->put_Title(Text(*title).Get());
    if (description) properties->put_Description(Text(*description).Get());
    if (items != nullptr) package->SetStorageItemsReadOnly(items);
    properties->Release();
    package->Release();
    request->Release();
    return S_OK;
  }
};

}  // namespace quillon::simtest
