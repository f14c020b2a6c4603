#include <gtest/gtest.h>

#include "platform/abi/storage.h"
#include "platform/handler.h"

namespace {

using FolderHandler = abi::IAsyncOperationCompletedHandler<abi::IStorageFolder*>;

abi::FolderOperation* seenOperation = nullptr;
abi::AsyncStatus seenStatus = abi::AsyncStatus::Started;

HRESULT OnFolder(abi::FolderOperation* operation, abi::AsyncStatus status) noexcept {
  seenOperation = operation;
  seenStatus = status;
  return S_OK;
}

TEST(HandlerObject, StartsWithOneReferenceAndInvokesItsFunction) {
  FolderHandler* handler = platform::CreateHandler<FolderHandler, &OnFolder>();
  ASSERT_NE(handler, nullptr);
  auto* operation = reinterpret_cast<abi::FolderOperation*>(0x1234);
  EXPECT_EQ(handler->Invoke(operation, abi::AsyncStatus::Error), S_OK);
  EXPECT_EQ(seenOperation, operation);
  EXPECT_EQ(seenStatus, abi::AsyncStatus::Error);
  EXPECT_EQ(handler->AddRef(), 2u);
  EXPECT_EQ(handler->Release(), 1u);
  EXPECT_EQ(handler->Release(), 0u);
}

TEST(HandlerObject, AnswersOnlyIUnknownAndItsOwnInterface) {
  FolderHandler* handler = platform::CreateHandler<FolderHandler, &OnFolder>();
  struct Case {
    const GUID& iid;
    bool answered;
  };
  const Case cases[] = {
      {abi::IidOf<abi::IUnknown>, true},
      {abi::IidOf<FolderHandler>, true},
      {abi::IidOf<abi::IAgileObject>, false},
      {abi::IidOf<abi::IMarshal>, false},
      {abi::IidOf<abi::IInspectable>, false},
      {abi::IidOf<abi::IAsyncOperationCompletedHandler<abi::IStorageFile*>>, false},
  };
  for (const Case& asked : cases) {
    void* face = reinterpret_cast<void*>(1);
    const HRESULT result = handler->QueryInterface(asked.iid, &face);
    if (asked.answered) {
      EXPECT_EQ(result, S_OK);
      EXPECT_EQ(face, handler);
      EXPECT_EQ(handler->Release(), 1u);
    } else {
      EXPECT_EQ(result, E_NOINTERFACE);
      EXPECT_EQ(face, nullptr);
    }
  }
  handler->Release();
}

}  // namespace
