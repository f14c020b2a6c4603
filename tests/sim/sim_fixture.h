// A fresh simulated runtime per test, a small directory tree mounted as C:, and the check
// that every simulated object has been released by the end.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/abi/datatransfer.h"
#include "platform/abi/launcher.h"
#include "platform/runtime_api.h"
#include "sim/classes/classes_control.h"
#include "sim/core/faults.h"
#include "sim/core/text.h"
#include "sim/runtime/control.h"
#include "tests/support/fake_object.h"

namespace quillon::simtest {

// An owned runtime string over UTF-16 text.
class Text {
 public:
  explicit Text(std::u16string_view text);
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  ~Text();
  abi::HSTRING Get() const { return string_; }

 private:
  abi::HSTRING string_ = nullptr;
};

// Takes over an out-parameter string.
std::u16string Take(abi::HSTRING string);

template <class Interface>
Interface* Factory(std::u16string_view className) {
  void* factory = nullptr;
  const HRESULT result = RoGetActivationFactory(Text(className).Get(), abi::IidOf<Interface>, &factory);
  EXPECT_EQ(result, S_OK);
  return static_cast<Interface*>(factory);
}

template <class Interface>
Interface* As(abi::IUnknown* object) {
  void* face = nullptr;
  if (abi::Failed(object->QueryInterface(abi::IidOf<Interface>, &face))) return nullptr;
  return static_cast<Interface*>(face);
}

// A completion handler that remembers each invocation.
template <class Result>
class RecordingHandler final : public test_support::FakeObject<abi::IAsyncOperationCompletedHandler<Result>> {
 public:
  using Operation = abi::IAsyncOperation<Result>;
  std::function<void(Operation*)> onInvoke;

  HRESULT QUILLON_STDCALL Invoke(Operation* operation, abi::AsyncStatus status) noexcept override {
    thread = std::this_thread::get_id();
    this->status = status;
    if (onInvoke) onInvoke(operation);
    invocations.fetch_add(1);
    return S_OK;
  }

  std::atomic<int> invocations{0};
  std::atomic<abi::AsyncStatus> status{abi::AsyncStatus::Started};
  std::thread::id thread;
};

class SimTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates a file (or, with a trailing '/', a folder) beneath the tree.
  void Create(const std::string& relative);
  abi::IStorageFolderStatics* Folders();
  abi::IStorageFileStatics* Files();

  // Looks a folder or file up inline and returns it, or null with the failure in *failure.
  abi::IStorageFolder* Folder(std::u16string_view path, HRESULT* failure = nullptr);
  abi::IStorageFile* File(std::u16string_view path, HRESULT* failure = nullptr);

  std::filesystem::path root_;

 private:
  abi::IStorageFolderStatics* folders_ = nullptr;
  abi::IStorageFileStatics* files_ = nullptr;
};

}  // namespace quillon::simtest
