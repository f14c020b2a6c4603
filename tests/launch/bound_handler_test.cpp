// Handler objects bound to a context, as each launch chain's handlers hold their chain: the
// context reaches the function and lives as long as the handler, and the handler answers
// IUnknown and its own interface only.
#include <gtest/gtest.h>

#include "platform/abi/async.h"
#include "platform/abi/storage.h"
#include "platform/handler.h"

namespace quillon::platform {
namespace {

struct Context {
  std::atomic<ULONG> count{1};
  int invocations = 0;
  ULONG AddRef() { return ++count; }
  ULONG Release() { return --count; }
};

using Handler = abi::IAsyncOperationCompletedHandler<abi::IStorageFile*>;

HRESULT Invoked(Context* context, abi::FileOperation* operation, abi::AsyncStatus status) noexcept {
  ++context->invocations;
  return operation == nullptr && status == abi::AsyncStatus::Error ? S_OK : E_FAIL;
}

TEST(BoundHandler, PassesItsContextAndHoldsItUntilTheLastRelease) {
  Context context;
  Handler* handler = CreateBoundHandler<Handler, Invoked>(&context);
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(context.count.load(), 2u);
  EXPECT_EQ(handler->Invoke(nullptr, abi::AsyncStatus::Error), S_OK);
  EXPECT_EQ(context.invocations, 1);

  void* face = nullptr;
  EXPECT_EQ(handler->QueryInterface(abi::IidOf<Handler>, &face), S_OK);
  EXPECT_EQ(face, handler);
  EXPECT_EQ(handler->QueryInterface(abi::IidOf<abi::IUnknown>, &face), S_OK);
  EXPECT_EQ(face, handler);
  for (const GUID& refused : {abi::IidOf<abi::IInspectable>, abi::IidOf<abi::IAgileObject>, abi::IidOf<abi::IMarshal>,
                              abi::IidOf<abi::IAsyncOperationCompletedHandler<abi::IStorageFolder*>>}) {
    face = handler;
    EXPECT_EQ(handler->QueryInterface(refused, &face), E_NOINTERFACE);
    EXPECT_EQ(face, nullptr);
  }
  EXPECT_EQ(handler->Release(), 2u);
  EXPECT_EQ(handler->Release(), 1u);
  EXPECT_EQ(context.count.load(), 2u);
  EXPECT_EQ(handler->Release(), 0u);
  EXPECT_EQ(context.count.load(), 1u);
}

}  // namespace
}  // namespace quillon::platform
