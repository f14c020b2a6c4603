/*
 * Checks the completed-handler objects that CreateHandler builds around a plain function: how they
 * count references, forward Invoke and answer QueryInterface. The function is bound as a template
 * argument and has no context of its own, so OnFolder leaves what it was given in two file-level
 * variables, which the first test reads back after Invoke. Each test owns the one reference its
 * handler starts with and must give it back.
 */
#include <gtest/gtest.h>

#include "platform/abi/storage.h"
#include "platform/handler.h"

namespace {

using FolderHandler = quillon::abi::IAsyncOperationCompletedHandler<quillon::abi::IStorageFolder*>;

quillon::abi::FolderOperation* seenOperation = nullptr;
quillon::abi::AsyncStatus seenStatus = quillon::abi::AsyncStatus::Started;

HRESULT OnFolder(quillon::abi::FolderOperation* operation, quillon::abi::AsyncStatus status) noexcept {
  seenOperation = operation;
  seenStatus = status;
  return S_OK;
}

TEST(HandlerObject, StartsWithOneReferenceAndInvokesItsFunction) {
  FolderHandler* handler = quillon::platform::CreateHandler<FolderHandler, &OnFolder>();
  ASSERT_NE(handler, nullptr);
  // OnFolder stores this made-up address without dereferencing it, so comparing pointers is
  // enough.
  auto* operation = reinterpret_cast<quillon::abi::FolderOperation*>(0x1234);
  EXPECT_EQ(handler->Invoke(operation, quillon::abi::AsyncStatus::Error), S_OK);
  EXPECT_EQ(seenOperation, operation);
  EXPECT_EQ(seenStatus, quillon::abi::AsyncStatus::Error);
  EXPECT_EQ(handler->AddRef(), 2u);
  EXPECT_EQ(handler->Release(), 1u);
  EXPECT_EQ(handler->Release(), 0u);
}

TEST(HandlerObject, AnswersOnlyIUnknownAndItsOwnInterface) {
  FolderHandler* handler = quillon::platform::CreateHandler<FolderHandler, &OnFolder>();
  struct Case {
    const GUID& iid;
    bool answered;
  };
  const Case cases[] = {
      {quillon::abi::IidOf<quillon::abi::IUnknown>, true},
      {quillon::abi::IidOf<FolderHandler>, true},
      {quillon::abi::IidOf<quillon::abi::IAgileObject>, false},
      {quillon::abi::IidOf<quillon::abi::IMarshal>, false},
      {quillon::abi::IidOf<quillon::abi::IInspectable>, false},
      {quillon::abi::IidOf<quillon::abi::IAsyncOperationCompletedHandler<quillon::abi::IStorageFile*>>, false},
  };
  for (const Case& asked : cases) {
    // Starts non-null, so a null after a refusal must have been written by QueryInterface.
    void* face = reinterpret_cast<void*>(1);
    const HRESULT result = handler->QueryInterface(asked.iid, &face);
    if (asked.answered) {
      EXPECT_EQ(result, S_OK);
      EXPECT_EQ(face, handler);
      // The granted query took the count from 1 to 2; this returns it to 1 for the next case.
      EXPECT_EQ(handler->Release(), 1u);
    } else {
      EXPECT_EQ(result, E_NOINTERFACE);
      EXPECT_EQ(face, nullptr);
    }
  }
  handler->Release();
}

}  // namespace
